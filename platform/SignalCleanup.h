#pragma once
// Temporary files that must not outlive a program ended by SIGINT, SIGTERM, SIGHUP or
// SIGPIPE (its output read by a program that stopped reading, as `| head` does).
// A writer lists its temporary file for as long as it exists; a program that wants the
// cleanup installs the handlers once. The handler removes the listed files and then ends
// the program by the same signal, so that the shell reports the usual status 128+N.
#include <string>

namespace platform {

// Installs the handlers for SIGINT, SIGTERM, SIGHUP and SIGPIPE (a signal ignored at start,
// as under nohup, stays ignored). Call once, before the run starts.
void RemoveListedFilesOnSignals();

// Lists path for removal on a signal while the object lives. A path longer than the
// list's room is not listed (the system could not have created it anyway).
class ListedForRemoval {
 public:
  ListedForRemoval() = default;
  explicit ListedForRemoval(const std::string& path);
  ~ListedForRemoval();
  ListedForRemoval(const ListedForRemoval&) = delete;
  ListedForRemoval& operator=(const ListedForRemoval&) = delete;
  void Drop();  // the file is gone or in place: no longer removed on a signal

 private:
  int slot_ = -1;
};

// Holds those signals back while it lives, for steps that must not be cut in
// two (the moves that put two finished outputs in place). A signal that arrives meanwhile
// takes effect when the object ends. Only one may live at a time.
class SignalsHeldBack {
 public:
  SignalsHeldBack();
  ~SignalsHeldBack();
  SignalsHeldBack(const SignalsHeldBack&) = delete;
  SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;
};

}  // namespace platform
