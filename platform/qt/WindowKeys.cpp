#include "platform/qt/WindowKeys.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QMessageBox>
#include <QShortcut>

namespace platform::qt {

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

bool AskCancelToClose(QWidget* window) {
  const auto answer = QMessageBox::question(
      window, QGuiApplication::applicationDisplayName(),
      QStringLiteral("A run is still working. Cancel it and quit?"), QMessageBox::Yes | QMessageBox::No,
      QMessageBox::No);
  return answer == QMessageBox::Yes;
}

void ShowRunPanel(QWidget& window, QWidget& panel, int designHeight) {
  panel.move(0, designHeight);
  if (window.height() < designHeight + panel.height()) window.resize(window.width(), designHeight + panel.height());
  panel.show();
}

}  // namespace platform::qt
