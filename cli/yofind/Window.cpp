// yofind's window as a module (cli/WindowModule.h): Qt is loaded with it.
#include "windows/CheckerWindow.h"

extern "C" __attribute__((visibility("default"))) int yo_window_main(int argc, char** argv) {
  return checker::RunWindowApp(argc, argv);
}
