#pragma once
// The ё-hit matcher: merges the text's word list with the ё-form list in one forward pass
// over both (both are in collation order) into the hits: one hit line for each word that
// a ё form matches when "е" and "ё", case, stress marks and punctuation are disregarded
// (sensitivity 3) but that is not yet written like it (sensitivity 2), or whose ё line
// carries the homograph mark; a name's line (a capital first letter) matches capitalised
// words only. The hits file, the printer of those lines, is HitsFile.h.
//
// The ё-form list, made by lexpand: one ё line per form with "ё", in collation order; the
// line is the form, ", " and its lemmas, then " — " and each of its near-homographs the
// same way. The hits file: the header, an empty line, then each hit as the whole
// word-list line, ": " and the whole ё line; UTF-8 with the byte-order mark and CR LF
// after every line.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "yolist/YoListFormat.h"

namespace platform {
class PendingCommit;
}

namespace checker {

// The ё line's format is the ё-form list's own (yolist/YoListFormat.h).
using yolist::FormOfYoLine;
using yolist::HasHomographMark;

struct CountedWord;
struct PreloadedYoList;  // defined with the merge

// Takes a hits file written in full, to be committed later (see CheckOptions).
using HitsHandOver = std::function<void(std::unique_ptr<platform::PendingCommit>)>;

// The ё-form list, read once on a thread of its own while texts are read, and the sort keys
// of its forms made, for any number of merges, one after the other or at once.
class YoList {
 public:
  enum class Opening {
    // A list that cannot be opened, or is a folder, is refused here at once with the error
    // its reading would raise; any other file is read on a thread from now on.
    kRefusedAtOnce,
    // Nothing is refused here: a file is read ahead and a failure kept for the merge, where
    // it would come without the thread. A pipe or a device is not read ahead (reading one
    // could wait for ever after a run that ended early): the first merge reads it.
    kTriedAtTheMerge,
  };
  YoList(const std::string& path, Opening opening);
  ~YoList();  // waits for the reading
  YoList(const YoList&) = delete;
  YoList& operator=(const YoList&) = delete;

  // Waits until the list is read (reading it now if it is not read ahead), and raises the
  // reading's IoError. Any number of threads may wait at once.
  void AwaitLoaded() const;
  // The same without raising: false when the reading failed.
  bool Loaded() const;
  // Whether the reading has ended (AwaitLoaded then returns, or raises, at once).
  bool ReadingEnded() const;

 private:
  friend std::vector<std::u16string> MergeHits(const std::string&, const YoList&);
  friend std::vector<std::u16string> MergeHits(const std::vector<CountedWord>&, const YoList&);
  std::unique_ptr<PreloadedYoList> loaded_;
};

// The hit lines of a word list merged with the ё-form list, in the word list's order: for
// each word that a ё form matches, the word's word-list line, ": " and the whole ё line.
// From the word list file at wordListPath (opened before the list is awaited), or from
// counted words in memory (WordListBuilder::CountedWords), which give the same hits as
// their file. Raises the list's reading error and every input/output error.
std::vector<std::u16string> MergeHits(const std::string& wordListPath, const YoList& yoList);
std::vector<std::u16string> MergeHits(const std::vector<CountedWord>& countedWords, const YoList& yoList);

// Writes at keysPath (the list's path and ".keys") the keys image of the ё-form list at
// listPath: the sort keys of its forms, with what they were made from (the list's size and
// time, the collator's version). A list read with a matching image takes its keys from it
// instead of making them; any other is read as before. Raises every input/output error.
void WriteYoListKeys(const std::string& listPath, const std::string& keysPath);

// Raises, without reading it, the error that reading the ё-form list at path would begin
// with: it cannot be opened, or it is a folder. A pipe is opened without waiting for a writer.
void CheckYoListOpens(const std::string& path);

}  // namespace checker
