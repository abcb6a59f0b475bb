#pragma once
// One check of a text: the text is chosen, its word list is built, merged with the ё-form
// list into the hits file next to the text, and the word list file is removed.
#include <string>

#include "platform/Dialogs.h"
#include "yofind/CheckOptions.h"
#include "yofind/WordList.h"

namespace yofind {

// The word list file of a check, in its work folder; removed when the hits are written.
inline constexpr char kWordListName[] = "workfile0.txt";

// The full path up to, not including, the first "." of the file's own name: a "." in a
// folder does not cut it, and a name without "." gives the whole path.
// /home/u/my.texts/story.txt gives /home/u/my.texts/story; /home/u/story stays as it is.
std::string BaseNameOf(const std::string& path);

class Check {
 public:
  explicit Check(CheckOptions options);
  Check(const Check&) = delete;
  Check& operator=(const Check&) = delete;

  // One check: asks the dialog for the text ("File containing text"), builds the word
  // list file, writes the hits file BaseName() + "_hits.txt" and deletes the word list
  // file; the caller sets its buttons before and after. Returns true when finished; false
  // when the user cancelled the open dialog (nothing is written). Errors escape to the
  // caller: platform::RunError (shown in an error box, the check failed),
  // platform::EndProgramError (a refusal: shown, then the program ends),
  // platform::ProgramHalt (message already shown; end now).
  bool Run(platform::FileDialogs& dialogs);

  // The chosen text's path up to the first "." of its file name (BaseNameOf); set by Run.
  const std::string& BaseName() const { return baseName_; }
  // The chosen text's path as the dialog gave it, and the encoding it was read in (empty
  // for UTF-8); set by Run.
  const std::string& TextPath() const { return textPath_; }
  const std::string& EncodingReadIn() const { return wordList_.EncodingReadIn(); }

 private:
  CheckOptions options_;
  std::string baseName_;
  std::string textPath_;
  // Holds the counted words of the text until the check ends.
  WordListBuilder wordList_;
};

}  // namespace yofind
