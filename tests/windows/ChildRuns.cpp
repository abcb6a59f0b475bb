/*
 * Runs one of two whole window programs in this process and plays its user through one complete
 * run. RunChild registers a starter as a Qt pre-routine and then enters the program. The starter
 * queues a zero timer, whose callback finds the main window and hands its two buttons and the
 * scripted dialog answers to DriveOneRun. The verdict leaves as text on standard error and as the
 * exit status.
 */
#include "ChildRuns.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>

#include "Fixtures.h"
#include "ModalDriver.h"
#include "windows/ConverterWindow.h"
#include "windows/CheckerWindow.h"

namespace windows_test {
namespace {

// The program's one main window, once RunWindowApp has made it.
template <class Window>
Window& TheWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = dynamic_cast<Window*>(widget)) return *window;
  std::fprintf(stderr, "child run: the program made no main window\n");
  // There is no window to return a reference to, so the process ends here.
  std::abort();
}

QString InWorkingFolder(const char* name) { return QDir::current().filePath(QString::fromLatin1(name)); }

std::deque<Step> LexpandSteps() {
  return {FileDialog(kOpenDictionaryTitle, InWorkingFolder("kelmora.txt")),
          FileDialog(kSaveFormsTitle, InWorkingFolder("kelmora_forms.txt")),
          FileDialog(kSaveYoTitle, InWorkingFolder("yo_forms.txt"))};
}

std::deque<Step> YofindSteps() { return {FileDialog(kOpenTextTitle, InWorkingFolder("story.txt"))}; }

// Clicks "Go" with the driver answering every modal window, then "Finished". Anything
// unexpected ends the loop with a status that fails the parent's test.
void DriveOneRun(QPushButton* go, QPushButton* quit, std::deque<Step> steps) {
  bool asExpected = false;
  {
    ModalDriver driver(std::move(steps));
    QTest::mouseClick(go, Qt::LeftButton);
    // Judged straight after the click, so the whole run has to take place inside mouseClick.
    asExpected = driver.done();
    for (const Seen& seen : driver.seen()) asExpected = asExpected && seen.asExpected;
    std::fprintf(stderr, "%s", driver.report().toUtf8().constData());
  }
  if (!asExpected || !quit->isEnabled() || quit->text() != QStringLiteral("&Finished")) {
    std::fprintf(stderr, "child run: not as expected\n");
    // Makes the message loop return 3; the return below then skips both the success line and the
    // click that ends the program normally.
    QCoreApplication::exit(3);
    return;
  }
  std::fprintf(stderr, "%s\n", kChildRunOk);
  QTest::mouseClick(quit, Qt::LeftButton);
}

// Called by the application's constructor: the first round of the message loop drives the run.
void StartLexpandDriver() {
  // The main window does not exist yet while the application is being constructed, so the lookup
  // waits for the loop.
  QTimer::singleShot(0, qApp, [] {
    auto& window = TheWindow<converter::ConverterWindow>();
    DriveOneRun(window.GoButton, window.QuitButton, LexpandSteps());
  });
}

void StartYofindDriver() {
  QTimer::singleShot(0, qApp, [] {
    auto& window = TheWindow<checker::CheckerWindow>();
    DriveOneRun(window.GoButton, window.QuitButton, YofindSteps());
  });
}

}  // namespace

int RunChild(const char* which, int& argc, char** argv) {
  if (std::strcmp(which, kChildLexpand) == 0) {
    // Must come before RunWindowApp, since Qt calls pre-routines while it constructs the
    // application.
    qAddPreRoutine(StartLexpandDriver);
    return converter::RunWindowApp(argc, argv);
  }
  if (std::strcmp(which, kChildYofind) == 0) {
    qAddPreRoutine(StartYofindDriver);
    return checker::RunWindowApp(argc, argv);
  }
  std::fprintf(stderr, "unknown child %s\n", which);
  // Differs from the 3 of a run that went wrong.
  return 2;
}

}  // namespace windows_test
