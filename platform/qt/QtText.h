#pragma once
// Texts and file names between the system's strings and Qt's.
#include <QFile>
#include <QString>

#include <string>
#include <string_view>

namespace platform::qt {

inline QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::u16string ToU16(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                        static_cast<std::size_t>(text.size()));
}

// A file name as the file layer takes it (bytes for the file system, UTF-8 here).
inline std::string ToFilePath(const QString& name) { return QFile::encodeName(name).toStdString(); }

inline QString FromFilePath(const std::string& path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

}  // namespace platform::qt
