#include "windows/qt/WindowApp.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QFile>
#include <QIcon>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "windows/qt/MessageBoxes.h"
#include "windows/qt/QtText.h"

namespace windows::qt {

void PrepareApplication() {
  QGuiApplication::setQuitOnLastWindowClosed(false);
  // QApplication takes every locale category from the environment; numbers (the context
  // model's figures, read with std::stod) and collation stay the C locale's, as in a batch
  // run, whatever the user's language.
  std::setlocale(LC_NUMERIC, "C");
  std::setlocale(LC_COLLATE, "C");
}

bool LoadQtTranslation(QTranslator& translator, const QLocale& locale) {
  return translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

namespace {

// The program's icon, named as the program: from the icon theme, else from the files an
// install puts in the data folder beside the programs' folder (YO_DATA_FROM_BIN).
QIcon ProgramIcon() {
  const QString name = QCoreApplication::applicationName();
  const QString apps = QCoreApplication::applicationDirPath() + QStringLiteral("/" YO_DATA_FROM_BIN "/icons/hicolor/");
  QIcon installed;
  for (const QString& file : {apps + QStringLiteral("48x48/apps/") + name + QStringLiteral(".png"),
                              apps + QStringLiteral("scalable/apps/") + name + QStringLiteral(".svg")})
    if (QFile::exists(file)) installed.addFile(file);
  return QIcon::fromTheme(name, installed);
}

// The application, the window and the message loop; then the window, the backends and the
// application are destroyed in that order.
int RunMainWindow(int& argc, char** argv, const WindowMaker& makeWindow) {
  int status = 0;
  {
    QApplication application(argc, argv);
    PrepareApplication();
    QApplication::setWindowIcon(ProgramIcon());
    // Qt's own dialogs and buttons in the desktop's language, where Qt has a translation.
    QTranslator qtTranslator;
    if (LoadQtTranslation(qtTranslator)) QCoreApplication::installTranslator(&qtTranslator);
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

// Qt aborts when it finds no display to open a window on; a user at a plain terminal gets a
// sentence and the way to run without a window instead.
bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}
}  // namespace

int RunMainWindowWithin(void (*start)(), void (*stop)(), int& argc, char** argv, const WindowMaker& makeWindow) {
  if (!HasDisplay()) {
    const char* program = argc > 0 && argv[0] ? std::strrchr(argv[0], '/') : nullptr;
    program = program ? program + 1 : (argc > 0 && argv[0] ? argv[0] : "program");
    std::fprintf(stderr,
                 yo::Tr("%s: there is no display to show the window on (DISPLAY, WAYLAND_DISPLAY and "
                        "QT_QPA_PLATFORM are not set). To run without a window, see %s --help.\n"),
                 program, program);
    return 2;
  }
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

}  // namespace windows::qt
