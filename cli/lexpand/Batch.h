#pragma once
// The converter without its window: lexpand DICTIONARY FORMS_LIST YO_LIST.
namespace converter {

// Handles the command line and returns the exit status: --help and --version print and
// return 0; three paths run one conversion with them in place of the three dialogs,
// messages going to standard error, and return 0, or 1 after printing the error that ended
// the run; anything else prints the usage and returns 2. windowAvailable only changes what
// the usage says about a start without arguments.
int BatchMain(int argc, char** argv, bool windowAvailable);

}  // namespace converter
