// lexpand: the window when started without arguments (from a module loaded only then), the
// batch run with them.
#include "Batch.h"
#include "platform/SignalCleanup.h"

#ifdef YO_WITH_WINDOW
#include "WindowModule.h"
#endif

int main(int argc, char** argv) {
  // An interrupted conversion leaves no half-written output beside the finished ones.
  platform::RemoveListedFilesOnSignals();
#ifdef YO_WITH_WINDOW
  if (argc <= 1) return cli::RunWindowModule("lexpand-window.so", argc, argv);
  constexpr bool kWindowAvailable = true;
#else
  constexpr bool kWindowAvailable = false;
#endif
  return converter::BatchMain(argc, argv, kWindowAvailable);
}
