// yofind: with arguments the batch run, without them the window (when it is built).
#include <cstdio>

#include "Batch.h"
#include "platform/SignalCleanup.h"
#ifdef YO_WITH_WINDOW
#include "windows/CheckerWindow.h"
#endif

int main(int argc, char** argv) {
  // An interrupted check leaves no temporary file, no copy of standard input and no
  // half-written output behind.
  platform::RemoveListedFilesOnSignals();
  if (argc > 1) return checker::BatchMain(argc, argv);
#ifdef YO_WITH_WINDOW
  return checker::RunWindowApp(argc, argv);
#else
  std::fputs("yofind was built without its window; give it a TEXT to check.\n\n", stderr);
  std::fputs(checker::UsageText(), stderr);
  return 2;
#endif
}
