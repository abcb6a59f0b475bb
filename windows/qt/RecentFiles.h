#pragma once
// The files a window opened last, the latest first, kept in its settings: one list for a
// "recent" menu, shared by the checker's texts and the converter's dictionaries.
#include <QMenu>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <functional>

namespace windows::qt {

// How many files a recent list keeps.
inline constexpr int kMostRecentFiles = 8;

// Puts path (absolute) first in the list under key, once, and keeps at most
// kMostRecentFiles of them.
void RememberRecentFile(QSettings& settings, const QString& key, const QString& path);

// Fills menu with the list under key, each entry opening its file through open; when the
// list is empty, with the disabled entry none.
void FillRecentFilesMenu(QMenu& menu, const QSettings& settings, const QString& key, const QString& none,
                         const std::function<void(const QString&)>& open);

}  // namespace windows::qt
