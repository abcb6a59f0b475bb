#include "windows/qt/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/Messages.h"
#include "windows/qt/QtText.h"

namespace windows::qt {
namespace {

void ShowBox(QMessageBox::Icon icon, const std::u16string& text) {
  // No parent: the box is application modal and stays usable even when the main window has
  // been closed while a run goes on.
  QMessageBox box(icon, QGuiApplication::applicationDisplayName(), ToQString(text), QMessageBox::Ok);
  // Texts come from data files: "<" or "&" must show as they are, never as mark-up.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace

void ShowMessageBox(const std::u16string& text) { ShowBox(QMessageBox::NoIcon, text); }

void ShowErrorBox(const std::u16string& message) { ShowBox(QMessageBox::Critical, message); }

void InstallQtBackends() { platform::SetMessageBackend(ShowMessageBox); }

void RemoveQtBackends() { platform::SetMessageBackend(nullptr); }

}  // namespace windows::qt
