#pragma once
// The ё-hit matcher: merges the text's word list with the ё-form list in one forward pass
// over both (both are in collation order) and writes the hits file next to the text, one
// hit line for each word that a ё form matches when "е" and "ё", case, stress marks and
// punctuation are disregarded (sensitivity 3) but that is not yet written like it
// (sensitivity 2), or whose ё line carries the homograph mark.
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

namespace platform {
class PendingCommit;
}

namespace checker {

class YoListPreload;
struct CountedWord;

// Writes baseName + "_hits.txt" from the word list file at wordListPath and the ё-form
// list at yoListPath, taking over what preload read ahead if it read that path (either
// way the preload is used up). Refuses (platform::EndProgramError) if the hits file
// exists, before writing or when it appears while the file is written; raises every
// input/output error.
void WriteHits(const std::string& baseName, const std::string& wordListPath, const std::string& yoListPath,
               YoListPreload* preload = nullptr);

// The same for a text that gave no word: the hits file holds its header and the empty
// line only. The ё-form list is still loaded, so a missing one is reported the same way.
void WriteHitsWithoutWords(const std::string& baseName, const std::string& yoListPath,
                           YoListPreload* preload = nullptr);

struct PreloadedYoList;  // defined with the merge

// Takes a hits file written in full, to be committed later (see CheckOptions).
using HitsHandOver = std::function<void(std::unique_ptr<platform::PendingCommit>)>;

// The ё-form list read once, and the sort keys of its forms made, for any number of merges,
// one after the other or at once: what a run over many texts shares.
class SharedYoList {
 public:
  // Starts reading the list at path and keying its forms, on threads of its own, so that
  // texts can be read meanwhile. A list that cannot be opened, or is a folder, is refused
  // here at once with the error its reading would raise. A failure to key the forms is
  // kept for each merge, where it would come.
  explicit SharedYoList(const std::string& path);
  ~SharedYoList();  // waits for the reading
  SharedYoList(const SharedYoList&) = delete;
  SharedYoList& operator=(const SharedYoList&) = delete;

  // Waits until the list is read, and raises the reading's IoError. Any number of threads
  // may wait at once; every merge with the list waits so before it begins.
  void AwaitLoaded() const;
  // The same without raising: false when the reading failed.
  bool Loaded() const;
  // Whether the reading has ended (AwaitLoaded then returns, or raises, at once).
  bool ReadingEnded() const;

 private:
  friend void WriteHitsFrom(const std::string&, const std::string&, const std::string&, const SharedYoList&);
  friend void WriteHitsFrom(const std::string&, const std::string&, const std::vector<CountedWord>&,
                            const SharedYoList&, const HitsHandOver&);
  std::unique_ptr<PreloadedYoList> loaded_;
};

// Writes the hits file hitsName, headed by HitsHeader(headerName), from the word list file
// at wordListPath and the shared list. Refuses (platform::EndProgramError) if the hits file
// exists, as WriteHits does.
void WriteHitsFrom(const std::string& hitsName, const std::string& headerName, const std::string& wordListPath,
                   const SharedYoList& yoList);

// The same from counted words in memory (WordListBuilder::CountedWords, in the word list's
// order): the hits file is byte for byte the one their word list file would give. No word:
// the header and the empty line only. With handOver, the finished file goes there instead
// of into place, and its refusal when the name was taken meanwhile is the taker's to make.
void WriteHitsFrom(const std::string& hitsName, const std::string& headerName,
                   const std::vector<CountedWord>& countedWords, const SharedYoList& yoList,
                   const HitsHandOver& handOver = {});

// Raises, without reading it, the error that reading the ё-form list at path would begin
// with: it cannot be opened, or it is a folder. A pipe is opened without waiting for a writer.
void CheckYoListOpens(const std::string& path);

// The ё-form list read, and the sort keys of its forms made, in a second thread while the
// word list is built, for the merge to take over. What the reading raises is kept and
// raised by the merge, where it would have come without the second thread.
class YoListPreload {
 public:
  // Starts reading the list at path. A pipe or a device is not read ahead: reading one
  // could wait for ever after a run that ended early. A missing file or a folder is tried
  // all the same, and its error kept for the merge.
  explicit YoListPreload(const std::string& path);
  ~YoListPreload();  // waits for the reading to end
  YoListPreload(const YoListPreload&) = delete;
  YoListPreload& operator=(const YoListPreload&) = delete;

 private:
  friend void WriteHits(const std::string&, const std::string&, const std::string&, YoListPreload*);
  friend void WriteHitsWithoutWords(const std::string&, const std::string&, YoListPreload*);
  std::unique_ptr<PreloadedYoList> loaded_;  // null when nothing is read ahead
};

// "Words in " + baseName + " with near-homographs in “ё”"; bytes of the path that are not
// UTF-8 show as U+FFFD.
std::u16string HitsHeader(const std::string& baseName);

// The bytes of a hits file with this header and these hit lines, written as the check
// writes its hits file: the mark, the header, an empty line, the hit lines, CR LF after each.
std::string HitsFileBytes(std::u16string_view header, const std::vector<std::u16string>& hitLines);

// The form of a ё-form list line: the text before its first ",".
std::u16string_view FormOfYoLine(std::u16string_view line);

// A ё line marked as a homograph carries U+2013 EN DASH anywhere; its every match is a hit.
bool HasHomographMark(std::u16string_view line);

}  // namespace checker
