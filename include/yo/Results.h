#pragma once
// The results of a finished check, for the editor to look at and fix: one row per hit word,
// with a tick that says whether the corrected copy gives it its "ё", and the places of each
// word in the text. Plain C++, so that a window only shows it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "yo/Check.h"

namespace yo {

// One hit word.
struct ResultRow {
  std::u16string word;        // as the hits file has it
  int64_t count = 0;          // its count in the hits file
  std::u16string yoWord;      // the word with its "ё" in the word's case (the ё line's form
                              // when the two do not line up)
  std::u16string homographs;  // the near-homographs, ", " between them; "another ё form"
                              // when nothing names one; empty when there is none
  bool homograph = false;
  // Why the row is ticked or not: "always ё"; "also a word with е: все (весь)", each
  // homograph with its lemmas; "another ё form" when nothing names one.
  std::u16string why;
  bool ticked = false;
  std::size_t places = 0;  // occurrences found in the text
};

// One place of a word, as a line of text to show.
struct PlaceLine {
  int64_t line = 0;  // 0: the word has no place in the text
  int64_t column = 0;
  // The line the word stands on (from the line of its first letter to the line of its
  // last one, "↵" for each line end between), without its indent, cut to some characters
  // either side of the word with "…" where it is cut; for a word without a place, the
  // word alone.
  std::u16string text;
  std::size_t markBegin = 0;  // the word in text: [markBegin, markEnd) in code units
  std::size_t markEnd = 0;
};

class Results {
 public:
  // The results of a check whose places are found (FindPlaces, PlaceListedHits).
  explicit Results(CheckResult checked);
  Results(const Results&) = delete;
  Results& operator=(const Results&) = delete;

  const CheckResult& Checked() const { return checked_; }
  // The hits file the check wrote beside the text.
  std::string HitsPath() const;
  std::size_t RowCount() const { return rows_.size(); }
  const ResultRow& Row(std::size_t row) const { return rows_.at(row).shown; }
  // A row is ticked at first when its hit has no homograph.
  void SetTicked(std::size_t row, bool ticked);
  std::size_t TickedCount() const;
  std::size_t PlaceCount() const { return checked_.places.size(); }

  // The places of a row's word in text order, at most `most` of them.
  std::vector<PlaceLine> Places(std::size_t row, std::size_t most) const;

  // The text's bytes with "ё" put back in the ticked words, as --restore-from does with
  // a hits file of the ticked rows: abbreviations are left alone unless listed with their
  // dot. Raises yo::Error when the text's encoding does not allow it.
  std::string CorrectedCopy() const;
  // The number of letters the corrected copy changes.
  std::size_t CorrectedLetterCount() const;
  // A hits file of the ticked rows: the header and the hit lines of the check's hits.
  std::string TickedHitsFile() const;
  // The name proposed for the corrected copy: the text's base name and "_yo.txt".
  std::string ProposedCopyPath() const;

 private:
  struct Entry {
    ResultRow shown;
    std::vector<std::u16string> lines;  // its hit lines
    std::vector<std::size_t> places;    // indexes into checked_.places
  };
  std::function<bool(const Hit&)> Ticked() const;

  CheckResult checked_;
  std::vector<Entry> rows_;  // one per hit, in the same order
};

}  // namespace yo
