// yofind: with arguments the batch run, without them (or with --window [TEXT]) the window,
// when it is built, from a module loaded only then.
#include <cstdio>
#include <cstring>

#include "Batch.h"
#include "platform/SignalCleanup.h"
#include "yo/Translate.h"
#ifdef YO_WITH_WINDOW
#include "WindowModule.h"
#endif

int main(int argc, char** argv) {
  // An interrupted check leaves no temporary file, no copy of standard input and no
  // half-written output behind.
  platform::RemoveListedFilesOnSignals();
  yo::StartTranslations();
  const bool window = argc == 1 || ((argc == 2 || argc == 3) && std::strcmp(argv[1], "--window") == 0);
  if (!window) return checker::BatchMain(argc, argv);
#ifdef YO_WITH_WINDOW
  return cli::RunWindowModule("yofind-window.so", argc, argv);
#else
  std::fputs(yo::Tr("yofind was built without its window; give it a TEXT to check.\n"), stderr);
  std::fputs("\n", stderr);
  std::fputs(checker::UsageText(), stderr);
  return 2;
#endif
}
