#pragma once
// Texts and file names between the system's strings and Qt's, for the files of the Qt
// layer: a message for a box, a confirmed file name for the file layer.
#include <QFile>
#include <QString>

#include <string>
#include <string_view>

#include "yo/Translate.h"

namespace windows::qt {

inline QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The catalogue's text for a text of the window (UTF-8), as Qt shows it.
inline QString TrQ(const char* text) { return QString::fromUtf8(yo::Tr(text)); }
inline QString TrQIn(const char* context, const char* text) { return QString::fromUtf8(yo::TrIn(context, text)); }

// A file name as the file layer takes it (bytes for the file system, UTF-8 here).
inline std::string ToFilePath(const QString& name) { return QFile::encodeName(name).toStdString(); }

}  // namespace windows::qt
