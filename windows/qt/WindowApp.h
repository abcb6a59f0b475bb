#pragma once
// The start and stop of a one-window program, shared by both programs. The caller starts its
// services (the collation service) before and stops them after; in between this makes the
// application object, shows message boxes and pumps events through Qt, creates the main
// window once and runs the message loop. When it returns, every Qt object it made is gone.
#include <QLocale>
#include <QTranslator>
#include <QWidget>

#include <functional>
#include <memory>

namespace windows::qt {

// Makes the program's main window; called once, after the application object exists.
using WindowMaker = std::function<std::unique_ptr<QWidget>()>;

// Makes the application, shows the window from makeWindow and runs the message loop; then the
// window, the Qt backends of the platform and the application are destroyed in that order.
// start runs before the application exists, stop after every Qt object is gone, also when
// the loop ends with an error. Returns the status the loop ended with (QCoreApplication::exit),
// or 2 without running anything when there is no display to show the window on (the
// message says so on standard error).
int RunMainWindowWithin(void (*start)(), void (*stop)(), int& argc, char** argv, const WindowMaker& makeWindow);

// What RunMainWindowWithin sets on the application (and a test's own application the same):
// the program ends when its window asks for it
// (QCoreApplication::quit or exit), not when its last window closes, so a message box during
// a run whose window has been closed neither ends the program nor is cut short. Numbers and
// collation go back to the C locale, which QApplication has replaced by the user's.
void PrepareApplication();

// Loads Qt's own translation (qtbase) for locale from Qt's translations folder; false when Qt
// has none for it (English, or the translations are not installed), and Qt stays in English.
bool LoadQtTranslation(QTranslator& translator, const QLocale& locale = QLocale::system());

}  // namespace windows::qt
