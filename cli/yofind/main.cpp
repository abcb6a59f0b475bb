// yofind: with arguments the batch run, without them the window (when it is built).
#include <cstdio>

#include "Batch.h"
#include "yo/Translate.h"
#ifdef YO_WITH_WINDOW
#include "windows/CheckerWindow.h"
#endif

int main(int argc, char** argv) {
  yo::StartTranslations();
  if (argc > 1) return checker::BatchMain(argc, argv);
#ifdef YO_WITH_WINDOW
  return checker::RunWindowApp(argc, argv);
#else
  std::fputs(yo::Tr("yofind was built without its window; give it a TEXT to check.\n"), stderr);
  std::fputs("\n", stderr);
  std::fputs(checker::UsageText(), stderr);
  return 2;
#endif
}
