#pragma once
// One check of a text: the text is chosen, its word list is built, merged with the ё-form
// list into the hits file next to the text, and the word list file is removed.
#include <memory>
#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "checker/CheckOptions.h"
#include "checker/WordList.h"

namespace checker {

// The word list file of a check, in its work folder; removed when the hits are written.
inline constexpr char kWordListName[] = "workfile0.txt";

// The full path up to, not including, the first "." of the file's own name: a "." in a
// folder does not cut it, and a name without "." gives the whole path.
// /home/u/my.texts/story.txt gives /home/u/my.texts/story; /home/u/story stays as it is.
std::string BaseNameOf(const std::string& path);

class SharedYoList;
class YoListPreload;

class Check {
 public:
  // With a shared list, the merge uses it (read once for many checks) and no list is read.
  explicit Check(CheckOptions options, const SharedYoList* sharedYoList = nullptr);
  ~Check();  // a word list file of a check read but not finished is removed
  Check(const Check&) = delete;
  Check& operator=(const Check&) = delete;

  // One check: asks the dialog for the text ("File containing text"), builds the word
  // list file, writes the hits file BaseName() + "_hits.txt" and deletes the word list
  // file; the caller sets its buttons before and after. What can be refused before the
  // text is read is refused first: a "TEMPWORK.TMP" in the work folder, a ё-form list that
  // cannot be opened, a hits file that exists. A word list file the check wrote is removed
  // however the check ends. Returns true when finished; false
  // when the user cancelled the open dialog (nothing is written). Errors escape to the
  // caller: platform::RunError (shown in an error box, the check failed),
  // platform::EndProgramError (a refusal: shown, then the program ends),
  // yo::Halted (the reading stopped, its message already shown; the program ends).
  bool Run(platform::FileDialogs& dialogs);

  // Run in two steps, for a run over many texts that reads texts while its shared list is
  // still being read: ReadText does everything up to the merge (false: cancelled), and
  // WriteHitsFile, once, the rest. Each raises what Run would raise at that point.
  bool ReadText(platform::FileDialogs& dialogs);
  void WriteHitsFile();

  // The chosen text's path up to the first "." of its file name (BaseNameOf); set by Run.
  const std::string& BaseName() const { return baseName_; }
  // The chosen text's path as the dialog gave it, and the encoding it was read in (empty
  // for UTF-8); set by Run.
  const std::string& TextPath() const { return textPath_; }
  const std::string& EncodingReadIn() const { return wordList_.EncodingReadIn(); }

  // The counted words of the text (WordListBuilder::CountedWords), once Run has built them.
  const std::vector<std::u16string>& CountedWords() const { return wordList_.CountedWords(); }

 private:
  bool BuildWordList(const std::string& textPath, const std::string& wordListPath);
  std::string HitsName() const { return baseName_ + "_hits.txt"; }

  CheckOptions options_;
  const SharedYoList* sharedYoList_;
  std::string baseName_;
  std::string textPath_;
  // Between the two steps: the word list file's path, whether the text gave words, whether
  // their file is written (and not yet removed), and the list read ahead for the merge.
  std::string wordListPath_;
  bool built_ = false;
  bool wordListFileWritten_ = false;
  std::unique_ptr<YoListPreload> preload_;
  // Holds the counted words of the text until the check ends.
  WordListBuilder wordList_;
};

}  // namespace checker
