#include "windows/qt/WindowKeys.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMessageBox>
#include <QShortcut>

#include "windows/qt/RunPanel.h"
#include "windows/qt/QtText.h"

namespace windows::qt {

void SetUpWindowKeys(QWidget& window, QPushButton& go, const std::function<bool()>& running,
                     const std::function<void()>& quit) {
  go.setDefault(true);
  go.setFocus(Qt::OtherFocusReason);
  for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_Q)}) {
    auto* shortcut = new QShortcut(keys, &window);
    QObject::connect(shortcut, &QShortcut::activated, &window, [running, quit] {
      if (!running()) quit();
    });
  }
}

void CloseOrCancelRun(QWidget* window, QCloseEvent* event, RunPanel& panel, bool& quitAfterRun) {
  if (!panel.Running()) {
    event->accept();
    QCoreApplication::quit();
    return;
  }
  event->ignore();  // the window stays until the run has stopped
  if (quitAfterRun) return;
  const auto answer = QMessageBox::question(window, QGuiApplication::applicationDisplayName(),
                                            TrQ("A run is still working. Cancel it and quit?"),
                                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  if (answer != QMessageBox::Yes) return;
  quitAfterRun = true;
  panel.Cancel();
}

bool PressGoOnEnter(const QKeyEvent* event, QPushButton& go) {
  if ((event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) || !go.isEnabled()) return false;
  go.click();
  return true;
}

void ShowRunPanel(QWidget& window, QWidget& panel, int designHeight) {
  panel.move(0, designHeight);
  if (window.height() < designHeight + panel.height()) window.resize(window.width(), designHeight + panel.height());
  panel.show();
}

}  // namespace windows::qt
