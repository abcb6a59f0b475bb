// lexpand: the window when started without arguments (or with --window [DICTIONARY]), the
// batch run with them.
#include <cstring>
#include <optional>
#include <string>

#include "Batch.h"
#include "platform/SignalCleanup.h"

#ifdef YO_WITH_WINDOW
#include "windows/ConverterWindow.h"
#endif

int main(int argc, char** argv) {
  // An interrupted conversion leaves no half-written output beside the finished ones.
  platform::RemoveListedFilesOnSignals();
#ifdef YO_WITH_WINDOW
  if (argc <= 1) return converter::RunWindowApp(argc, argv);
  if ((argc == 2 || argc == 3) && std::strcmp(argv[1], "--window") == 0) {
    // The desktop's "%f" gives the dictionary, or nothing when the menu starts the program.
    const std::optional<std::string> dictionary = argc == 3 ? std::optional<std::string>(argv[2]) : std::nullopt;
    int windowArgc = 1;
    return converter::RunWindowApp(windowArgc, argv, dictionary);
  }
  constexpr bool kWindowAvailable = true;
#else
  constexpr bool kWindowAvailable = false;
#endif
  return converter::BatchMain(argc, argv, kWindowAvailable);
}
