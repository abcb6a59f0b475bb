#include "tests/support/qt/QtTests.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <cstdlib>

#include "windows/qt/MessageBoxes.h"
#include "windows/qt/WindowApp.h"

namespace test_support {

int RunTestsInQtApplication(int& argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  windows::qt::PrepareApplication();
  windows::qt::InstallQtBackends();
  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  windows::qt::RemoveQtBackends();
  return status;
}

int RunMessageLoop(const std::function<void()>& start) {
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(kLoopHung); });
  guard.start(120000);
  QTimer::singleShot(0, &guard, start);
  return QApplication::exec();
}

}  // namespace test_support
