#pragma once
// What both main windows do at the keyboard: the focus on "Go", which is the default button,
// and Escape or Ctrl+Q for "Quit" whenever no run works.
#include <QPushButton>
#include <QWidget>

#include <functional>

namespace platform::qt {

// go gets the focus and becomes the default button; Escape and Ctrl+Q call quit unless
// running() says a run works.
void SetUpWindowKeys(QWidget& window, QPushButton& go, const std::function<bool()>& running,
                     const std::function<void()>& quit);

// Closing a window during a run: asks whether to cancel the run. True when the user agrees.
bool AskCancelToClose(QWidget* window);

// Grows a window of the design's client height by the run panel below it, once.
void ShowRunPanel(QWidget& window, QWidget& panel, int designHeight);

}  // namespace platform::qt
