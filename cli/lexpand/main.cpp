// lexpand: the window when started without arguments, the batch run with them.
#include "Batch.h"
#include "platform/SignalCleanup.h"
#include "yo/Translate.h"

#ifdef YO_WITH_WINDOW
#include "windows/ConverterWindow.h"
#endif

int main(int argc, char** argv) {
  // An interrupted conversion leaves no half-written output beside the finished ones.
  platform::RemoveListedFilesOnSignals();
  yo::StartTranslations();
#ifdef YO_WITH_WINDOW
  if (argc <= 1) return converter::RunWindowApp(argc, argv);
  constexpr bool kWindowAvailable = true;
#else
  constexpr bool kWindowAvailable = false;
#endif
  return converter::BatchMain(argc, argv, kWindowAvailable);
}
