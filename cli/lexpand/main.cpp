// lexpand: the window when started without arguments (or with --window [DICTIONARY]), from
// a module loaded only then; the batch run with them.
#include <cstring>

#include "Batch.h"
#include "platform/SignalCleanup.h"
#include "yo/Translate.h"

#ifdef YO_WITH_WINDOW
#include "WindowModule.h"
#endif

int main(int argc, char** argv) {
  // An interrupted conversion leaves no half-written output beside the finished ones.
  platform::RemoveListedFilesOnSignals();
  yo::StartTranslations();
#ifdef YO_WITH_WINDOW
  const bool window = argc <= 1 || ((argc == 2 || argc == 3) && std::strcmp(argv[1], "--window") == 0);
  if (window) return cli::RunWindowModule("lexpand-window.so", argc, argv);
  constexpr bool kWindowAvailable = true;
#else
  constexpr bool kWindowAvailable = false;
#endif
  return converter::BatchMain(argc, argv, kWindowAvailable);
}
