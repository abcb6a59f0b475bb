#include "windows/qt/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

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

bool AskYesNo(const std::u16string& question, bool yesIsDefault) {
  QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(), ToQString(question),
                  QMessageBox::Yes | QMessageBox::No);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(yesIsDefault ? QMessageBox::Yes : QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

int AskChoice(const std::u16string& question, const QStringList& captions) {
  QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(), ToQString(question),
                  QMessageBox::NoButton);
  box.setTextFormat(Qt::PlainText);
  QList<QAbstractButton*> buttons;
  for (qsizetype k = 0; k < captions.size(); ++k)
    buttons.push_back(
        box.addButton(captions[k], k + 1 == captions.size() ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
  if (!buttons.isEmpty()) {
    box.setDefaultButton(qobject_cast<QPushButton*>(buttons.front()));
    box.setEscapeButton(buttons.back());
  }
  box.exec();
  const qsizetype pressed = buttons.indexOf(box.clickedButton());
  return pressed < 0 ? static_cast<int>(captions.size()) - 1 : static_cast<int>(pressed);
}

void ShowHelpBox(const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void InstallQtBackends() { platform::SetMessageBackend(ShowMessageBox); }

void RemoveQtBackends() { platform::SetMessageBackend(nullptr); }

}  // namespace windows::qt
