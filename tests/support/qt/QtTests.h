#pragma once
// What the tests of Qt code share: the whole test program inside one application object,
// made as the programs make theirs, and a message loop that cannot hang a test.
#include <functional>

namespace test_support {

// Runs every test (InitGoogleTest, RUN_ALL_TESTS) inside one QApplication, headless on Qt's
// offscreen platform unless QT_QPA_PLATFORM says otherwise, with the Qt backends of the
// platform installed as the programs install them. Returns RUN_ALL_TESTS's status.
int RunTestsInQtApplication(int& argc, char** argv);

// Calls start from inside the application's message loop and returns the status the loop
// ended with; if it has not ended after a generous while, ends it with kLoopHung.
inline constexpr int kLoopHung = 99;
int RunMessageLoop(const std::function<void()>& start);

}  // namespace test_support
