#pragma once
// One run of the checker: the text is chosen, its word list is built, merged with the
// ё-form list into the hits file next to the text, and the word list file is removed.
#include <string>

#include "platform/Dialogs.h"

namespace yofind {

// The ё-form list read by the matcher: "kelmora_forms_e.txt" in the working folder unless set.
extern std::string YoListPath;

// The chosen text's path up to the first "." of its file name; the hits file is
// BaseName + "_hits.txt". Set by RunCheck.
extern std::string BaseName;

// The full path up to, not including, the first "." of the file's own name: a "." in a
// folder does not cut it, and a name without "." gives the whole path.
// /home/u/my.texts/story.txt gives /home/u/my.texts/story; /home/u/story stays as it is.
std::string BaseNameOf(const std::string& path);

// One check: GoButtonClick's steps 2 to 7 (the caller disables the buttons before and sets
// them after). Returns true when finished; false when the user cancelled the open dialog
// (the run ends as a failed run, nothing written). Errors escape to the caller:
// platform::RunError (shown in an error box, run failed), platform::EndProgramError (a refusal:
// shown, then the program ends), platform::ProgramHalt (message already shown; end now).
bool RunCheck(platform::FileDialogs& dialogs);

}  // namespace yofind
