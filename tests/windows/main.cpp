// The window tests run headless on Qt's offscreen platform, inside one application object made
// here, with the Qt backends of the platform installed as the programs install them.
//
// Started with YO_WINDOWS_CHILD=lexpand or =yofind in its environment, this executable is
// instead the child of a shut-down test: it runs that program's own RunWindowApp, whole, while
// a driver installed at the application's start clicks "Go", answers the dialogs and clicks
// "Finished". The parent checks the exit status and what the child printed.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ChildRuns.h"
#include "collation/Collation.h"
#include "tests/support/qt/QtTests.h"

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (const char* child = std::getenv(windows_test::kChildVariable))
    return windows_test::RunChild(child, argc, argv);  // the parent's settings folder is inherited
  // The windows' settings (QSettings) go to a folder of this test run, never the user's.
  std::string settings = (std::filesystem::temp_directory_path() / "yo-window-settings-XXXXXX").string();
  if (mkdtemp(settings.data()) == nullptr) return 3;
  setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
  collation::StartCollation();
  const int status = test_support::RunTestsInQtApplication(argc, argv);
  std::error_code ignored;
  std::filesystem::remove_all(settings, ignored);
  return status;
}
