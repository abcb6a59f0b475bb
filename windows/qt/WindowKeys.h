#pragma once
// What both main windows do at the keyboard: the focus on "Go", which is the default button,
// and Escape or Ctrl+Q for "Quit" whenever no run works.
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

#include <functional>

namespace windows::qt {

class RunPanel;

// go gets the focus and becomes the default button; Escape and Ctrl+Q call quit unless
// running() says a run works.
void SetUpWindowKeys(QWidget& window, QPushButton& go, const std::function<bool()>& running,
                     const std::function<void()>& quit);

// Closing a window: with no run working, it closes and the program quits. During a run the
// window stays; the user is asked whether to cancel the run (once), and on Yes the panel's
// run is cancelled and quitAfterRun set, so the window quits when the run has stopped.
void CloseOrCancelRun(QWidget* window, QCloseEvent* event, RunPanel& panel, bool& quitAfterRun);

// Enter (either key) presses go while it is enabled; true when the key was taken.
bool PressGoOnEnter(const QKeyEvent* event, QPushButton& go);

// Grows a window of the design's client height by the run panel below it, once.
void ShowRunPanel(QWidget& window, QWidget& panel, int designHeight);

}  // namespace windows::qt
