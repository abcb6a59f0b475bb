#pragma once
// One check of a text: its word list is built, merged with the ё-form list into the hits,
// and the word list file, if the check writes one, is removed. What the caller does with
// the hits (the hits file, the places, a corrected copy) is its own: the check writes
// nothing else.
#include <memory>
#include <string>
#include <vector>

#include "checker/CheckOptions.h"
#include "checker/WordList.h"

namespace platform {
class ListedForRemoval;
}

namespace checker {

// The word list file of a check, in its work folder; removed when the hits are merged.
inline constexpr char kWordListName[] = "workfile0.txt";

// The full path up to, not including, the first "." of the file's own name: a "." in a
// folder does not cut it, and a name without "." gives the whole path.
// /home/u/my.texts/story.txt gives /home/u/my.texts/story; /home/u/story stays as it is.
std::string BaseNameOf(const std::string& path);

// The name of the hits file of a text with this base name.
inline std::string HitsFileOf(const std::string& baseName) { return baseName + "_hits.txt"; }

class YoList;

class Check {
 public:
  // With a shared list, the merge uses it (read once for many checks); else the check reads
  // options.yoListPath itself, ahead while the text is read.
  explicit Check(CheckOptions options, const YoList* sharedYoList = nullptr);
  ~Check();  // a word list file of a check read but not merged is removed
  Check(const Check&) = delete;
  Check& operator=(const Check&) = delete;

  // Reads the text at textPath up to the merge. What can be refused before the text is read
  // is refused first, in the order the work would meet it: a text that is not there ("File
  // does not exist."), a "TEMPWORK.TMP" in the work folder, a ё-form list that cannot be
  // opened, a hits file that exists (or whose folder cannot take it) when
  // options.refuseExistingHitsFile. Errors escape to
  // the caller: platform::RunError (the check failed), platform::EndProgramError (a refusal),
  // yo::Halted (the reading stopped; its message and the corpus reading's hint have been
  // reported), yo::Cancelled.
  // With namedAs, the text read from textPath is known by that name: its base name, its
  // hits file and its messages are the name's.
  void ReadText(const std::string& textPath, const std::string* namedAs = nullptr);

  // The merge, once: the hit lines (Hits.h) of the text's words, kept in HitLines(). The
  // word list file, if one was written, is removed however the merge ends.
  void Merge();

  // Writes the hits file HitsFileOf(BaseName()) from the merged hit lines, or hands it over
  // (CheckOptions::handOverHitsFile). Refuses as Hits.h's WriteHitsFile does. A check
  // cancelled while it was written takes the file away again and raises yo::Cancelled.
  void WriteHitsFile();

  // The chosen text's path up to the first "." of its file name (BaseNameOf), the path as
  // given, and the encoding it was read in (empty for UTF-8); set by ReadText.
  const std::string& BaseName() const { return baseName_; }
  const std::string& TextPath() const { return textPath_; }
  const std::string& EncodingReadIn() const { return wordList_.EncodingReadIn(); }

  // The counted words of the text (WordListBuilder::CountedWords), once read.
  const std::vector<CountedWord>& CountedWords() const { return wordList_.CountedWords(); }
  // The hit lines of the merge, once merged.
  const std::vector<std::u16string>& HitLines() const { return hitLines_; }
  // The corpus reading's hint for the user (CorpusHints.h), once read; empty when there is
  // none, and after a plain reading. It belongs after the hits file.
  std::u16string Hint() const;

  // Once merged: the hit lines of the words the text writes with "ё" and without "е" that
  // a ё form matches but that are not written like it (a "ё" in the wrong place: Бёрёза for
  // берёза), found by reading the text again for its words with "ё", its messages left out.
  // They are no part of the hits file.
  std::vector<std::u16string> MisplacedYoHitLines() const;

 private:
  bool BuildWordList(const std::string& textPath, const std::string& wordListPath);

  CheckOptions options_;
  const YoList* sharedYoList_;
  std::unique_ptr<YoList> ownYoList_;  // when no list is shared
  std::string baseName_;
  std::string textPath_;
  std::string readPath_;  // the file read: textPath_'s own, or a copy of the text
  // Between the steps: the word list file's path, whether the text gave words and whether
  // their file is written (and not yet removed).
  std::string wordListPath_;
  bool built_ = false;
  bool wordListFileWritten_ = false;
  std::unique_ptr<platform::ListedForRemoval> wordListListed_;  // while it is written
  // Holds the counted words of the text until the check ends.
  WordListBuilder wordList_;
  std::vector<std::u16string> hitLines_;
};

}  // namespace checker
