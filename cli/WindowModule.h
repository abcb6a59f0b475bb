#pragma once
// A program's window lives in a module of its own (PROGRAM-window.so), loaded only when the
// program is started without arguments: a batch run loads no Qt library. The module lies
// beside the program in a build tree, and in LIBDIR/yotools when installed.

namespace cli {

// Loads the module `name` (yofind-window.so, lexpand-window.so) and runs the window it
// holds with the program's arguments; its exit status. A module that cannot be loaded is
// a message on standard error and status 2.
int RunWindowModule(const char* name, int argc, char** argv);

}  // namespace cli
