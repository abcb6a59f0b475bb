#include "windows/qt/RecentFiles.h"

#include <QAction>

namespace windows::qt {

void RememberRecentFile(QSettings& settings, const QString& key, const QString& path) {
  QStringList recent = settings.value(key).toStringList();
  recent.removeAll(path);
  recent.prepend(path);
  while (recent.size() > kMostRecentFiles) recent.removeLast();
  settings.setValue(key, recent);
}

void FillRecentFilesMenu(QMenu& menu, const QSettings& settings, const QString& key, const QString& none,
                         const std::function<void(const QString&)>& open) {
  menu.clear();
  const QStringList recent = settings.value(key).toStringList();
  for (const QString& path : recent) {
    QAction* action = menu.addAction(path);
    QObject::connect(action, &QAction::triggered, &menu, [open, path] { open(path); });
  }
  if (recent.isEmpty()) menu.addAction(none)->setEnabled(false);
}

}  // namespace windows::qt
