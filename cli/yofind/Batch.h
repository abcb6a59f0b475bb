#pragma once
// The checker without its window: yofind [--keep-hyphenated] [--yo-list FILE] TEXT...
// Each text is checked in turn as one run. Every message-box text becomes one line on
// standard error and the run goes on; an error or a refusal prints its message and ends
// the program with status 1; success gives 0.

namespace checker {

// Parses the command line, starts and stops the collation service around the runs and
// returns the exit status (2 for a command line that cannot be used).
int BatchMain(int argc, char** argv);

// The usage text of --help.
const char* UsageText();

}  // namespace checker
