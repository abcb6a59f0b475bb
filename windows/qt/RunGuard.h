#pragma once
// How a window's "Go" runs its job: an error that escapes the run is shown in the error box
// and never reaches Qt's event loop, and the window learns how the run ended.
#include <functional>

namespace windows::qt {

enum class RunEnd {
  Finished,    // the run returned true
  Stopped,     // the run returned false (a dialog was cancelled) or an error ended it
  EndProgram,  // the program must end now, with RunResult::exitCode
};

struct RunResult {
  RunEnd end = RunEnd::Stopped;
  int exitCode = 0;
};

// Calls run and sorts out its end:
// - yo::Halted (the reading of the text stopped): its message has been shown; EndProgram, 1.
// - platform::EndProgramError (a refusal): its message in the error box, then EndProgram, 0.
// - platform::RunCancelled (the user cancelled the run): no box; Stopped.
// - any other error: its message in the error box; Stopped.
RunResult GuardedRun(const std::function<bool()>& run);

// Ends the message loop with exitCode when result says the program must end; the program then
// shuts down in order. Returns whether it did.
bool EndProgramIfAsked(const RunResult& result);

}  // namespace windows::qt
