// lexpand's window as a module (cli/WindowModule.h): Qt is loaded with it.
#include <optional>
#include <string>

#include "platform/SignalCleanup.h"
#include "windows/ConverterWindow.h"

// argv: the program alone, or with "--window" and maybe the dictionary to convert (the
// desktop's "%f"; nothing when the menu starts the program).
extern "C" __attribute__((visibility("default"))) int yo_window_main(int argc, char** argv) {
  // The module has its own list of files to remove on a signal: its handlers serve it.
  platform::RemoveListedFilesOnSignals();
  const std::optional<std::string> dictionary = argc == 3 ? std::optional<std::string>(argv[2]) : std::nullopt;
  int windowArgc = 1;
  return converter::RunWindowApp(windowArgc, argv, dictionary);
}
