// lexpand's window as a module (cli/WindowModule.h): Qt is loaded with it.
#include "platform/SignalCleanup.h"
#include "windows/ConverterWindow.h"

extern "C" __attribute__((visibility("default"))) int yo_window_main(int argc, char** argv) {
  // The module has its own list of files to remove on a signal: its handlers serve it.
  platform::RemoveListedFilesOnSignals();
  return converter::RunWindowApp(argc, argv);
}
