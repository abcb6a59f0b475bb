#pragma once
// One conversion from the dictionary to the forms list and the ё-form list.
#include <cstdint>
#include <string>

#include "platform/Dialogs.h"
#include "platform/RunProgress.h"

namespace converter {

// Where a conversion keeps its two work files, which stay there after the run: the work
// lines as the dictionary gives them ("form, lemma"), and the same lines sorted. By
// default both lie in the current folder under the names they have always had.
struct WorkFiles {
  std::string expanded = "workfile1.txt";
  std::string sorted = "workfile2.txt";
};

// What a finished conversion wrote, for the window to tell the user.
struct ConversionSummary {
  std::string formsListPath;
  uint64_t formsListBytes = 0;
  std::size_t forms = 0;  // lines of the forms list: one per form
  std::string yoListPath;
  uint64_t yoListBytes = 0;
  std::size_t yoForms = 0;  // lines of the ё-form list: one per form with "ё"
};

// What a window adds to a run: where it follows the run and cancels it, and where it learns
// what was written. Both may be null, as for a batch run.
struct RunWatch {
  platform::RunProgress* progress = nullptr;
  ConversionSummary* summary = nullptr;
};

// One conversion, after the caller has disabled "Go": asks for the dictionary (an error if
// it does not exist), expands it into workFiles.expanded, sorts that into workFiles.sorted,
// asks where the forms list goes and writes it, collects the ё lines from it, asks where
// the ё-form list goes and writes it. Returns true when finished, and the caller shows it;
// false when the user cancelled a dialog: the run ends there, and no file is written in
// the name of the cancelled dialog or of one still to come.
// Errors (platform::RunError and kin) escape to the caller, which shows them.
// dictionaryEncoding: the dictionary's encoding, any name ICU knows. Empty: UTF-8, or
// UTF-16 for a dictionary with a UTF-16 byte-order mark; a dictionary that is plainly not
// UTF-8 is refused (platform::NotUtf8Error) before anything is written.
// A run cancelled through watch.progress ends at the next line with platform::RunCancelled:
// the list being written replaces nothing, and the work files it wrote are removed (a list
// finished before the cancel stays).
bool RunConversion(platform::FileDialogs& dialogs, const WorkFiles& workFiles = WorkFiles(),
                   const std::string& dictionaryEncoding = {}, const RunWatch& watch = RunWatch());

}  // namespace converter
