#include "platform/qt/WindowApp.h"

#include <QApplication>

#include "platform/qt/MessageBoxes.h"

namespace platform::qt {

void PrepareApplication() { QGuiApplication::setQuitOnLastWindowClosed(false); }

int RunMainWindow(int& argc, char** argv, const WindowMaker& makeWindow) {
  int status = 0;
  {
    QApplication application(argc, argv);
    PrepareApplication();
    InstallQtBackends();
    // The backends show boxes and pump events through the application: not past its end.
    try {
      const std::unique_ptr<QWidget> window = makeWindow();
      window->show();
      status = QApplication::exec();
    } catch (...) {
      RemoveQtBackends();
      throw;
    }
    RemoveQtBackends();
  }
  return status;
}

int RunMainWindowWithin(void (*start)(), void (*stop)(), int& argc, char** argv,
                        const WindowMaker& makeWindow) {
  start();
  int status = 0;
  try {
    status = RunMainWindow(argc, argv, makeWindow);
  } catch (...) {
    stop();
    throw;
  }
  stop();
  return status;
}

}  // namespace platform::qt
