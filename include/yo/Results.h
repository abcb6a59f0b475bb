#pragma once
// The results of a finished check, for the editor to look at and fix: one row per hit word,
// with a tick that says whether the corrected copy gives it its "ё", and the places of each
// word in the text, each with a tick of its own. Plain C++, so that a window only shows it.
//
// The rows come from the check at once; the places come later, from a second reading of the
// text (FindPlaces), which a window does on a thread of its own while the rows are shown.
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
  // Every place ticked (a row without places: the row's own tick); tickedPlaces of them.
  bool ticked = false;
  std::size_t places = 0;  // occurrences found in the text
  std::size_t tickedPlaces = 0;
};

// How much of a row is ticked: none of its places, some, or all.
enum class RowTick { kNone, kSome, kAll };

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
  bool ticked = false;        // the corrected copy gives this place its "ё"
  bool abbreviation = false;  // followed by "." and an abbreviation: left alone
  // For a homograph: its reading from the words around it, and why (empty when undecided).
  bool homograph = false;
  ContextReading context = ContextReading::kUndecided;
  std::u16string reason;
};

class Results {
 public:
  // The results of a check: with its places when they are found (FindPlaces,
  // PlaceListedHits), else its rows only, until AttachPlaces.
  explicit Results(CheckResult checked);
  Results(const Results&) = delete;
  Results& operator=(const Results&) = delete;

  const CheckResult& Checked() const { return checked_; }
  // The hits file the check wrote: beside the text, unless SetHitsPath named another.
  std::string HitsPath() const;
  void SetHitsPath(std::string path) { hitsPath_ = std::move(path); }
  std::size_t RowCount() const { return rows_.size(); }
  const ResultRow& Row(std::size_t row) const { return rows_.at(row).shown; }
  RowTick TickOf(std::size_t row) const;

  // Whether the places are there; until then a row has no places and no corrected copy
  // can be made.
  bool PlacesFound() const { return placesFound_; }
  // The places of the check's text, found by FindPlaces for the same check (its hits are
  // the rows, in the same order). A place starts ticked when its word has no homograph,
  // or when its context reads it "ё"; a row the user ticked or unticked before gives all
  // its places its tick.
  void AttachPlaces(CheckResult placed);

  // Ticks every place of the row, or takes every tick away. A row is ticked at first when
  // its hit has no homograph.
  void SetTicked(std::size_t row, bool ticked);
  // Ticks place `place` (from 0, in the order of Places) of the row alone, or takes its tick.
  void SetPlaceTicked(std::size_t row, std::size_t place, bool ticked);
  // Every row, or none.
  void SetAllTicked(bool ticked);
  // Ticks the rows whose word the hits file at path lists, and no other: the user's file of
  // the words to restore. Returns how many rows it ticked. Raises yo::Error when it cannot
  // be read.
  std::size_t TickListedIn(const std::string& path);
  // Takes back the last change of the ticks; false when there is none.
  bool UndoTicks();
  bool CanUndo() const { return !undo_.empty(); }
  // Whether the ticks changed since the results were made or last saved (MarkSaved).
  bool Unsaved() const { return unsaved_; }
  void MarkSaved() { unsaved_ = false; }

  // Rows with every place ticked; rows with at least one.
  std::size_t TickedCount() const;
  std::size_t TouchedCount() const;
  std::size_t PlaceCount() const { return checked_.places.size(); }

  // The places of a row's word in text order, at most `most` of them.
  std::vector<PlaceLine> Places(std::size_t row, std::size_t most) const;

  // The text's bytes with "ё" put back at the ticked places, as --restore-from does with a
  // hits file of the ticked rows: an abbreviation is left alone unless listed with its dot.
  // Raises yo::Error when the text's encoding does not allow it, std::logic_error before the
  // places are found.
  std::string CorrectedCopy() const;
  // The number of letters the corrected copy changes.
  std::size_t CorrectedLetterCount() const;
  // A hits file of the rows with a tick (all or some of their places): the header and the
  // hit lines of the check's hits.
  std::string TickedHitsFile() const;
  // The name proposed for the corrected copy: the text's base name and "_yo.txt".
  std::string ProposedCopyPath() const;

 private:
  struct Entry {
    ResultRow shown;
    std::vector<std::u16string> lines;  // its hit lines
    std::vector<std::size_t> places;    // indexes into checked_.places
    bool touched = false;               // ticked or unticked by the user before the places came
  };
  struct Ticks {
    std::vector<char> rows;    // each row's own tick
    std::vector<char> places;  // each place's tick, by its index in checked_.places
  };
  Ticks Snapshot() const;
  void Restore(const Ticks& ticks);
  void Changing();  // keeps the ticks for UndoTicks, before they change
  void SetRowTick(std::size_t row, bool ticked);
  bool PlaceTicked(std::size_t place) const { return placeTicks_.at(place) != 0; }
  bool Restored(std::size_t place) const;  // ticked, and not an abbreviation left alone

  CheckResult checked_;
  std::vector<Entry> rows_;  // one per hit, in the same order
  std::vector<char> placeTicks_;
  std::vector<Ticks> undo_;
  bool placesFound_ = false;
  bool unsaved_ = false;
  std::string hitsPath_;
};

}  // namespace yo
