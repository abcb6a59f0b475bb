#pragma once
// Where each hit stands in its text, and which of its letters take "ё".
//
// The hits come from a hits file (Hits.h): the one a check has just written, or the
// user's copy of it with the lines of the words to leave alone deleted. The text is read
// a second time, after the check, in the reading the check used, and every occurrence of
// a hit word is given its place: the line (from 1) and column (code points from 1) of its
// first letter in the file, and the place of each of its letters, for the corrected copy.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "checker/CheckOptions.h"
#include "context/Decide.h"
#include "yo/Check.h"
#include "checker/HitsFile.h"
#include "checker/Restore.h"

namespace checker {

// A hit word of a hits file with what its ё lines say (yo/Check.h): its word, ё spelling,
// homographs and dot; the table keys it by its word without the dot.
using HitWord = yo::Hit;

using HitTable = std::unordered_map<std::u16string, HitWord>;

// The hits of the hits file at path (UTF-8, with or without the byte-order mark). A line
// is a hit when it has a word, then ": " and a ё line further on; the header and any other
// line are passed over. A word listed twice with ё forms that disagree is a homograph.
HitTable ReadHitsFile(const std::string& path);

// The hits of these hit lines, as ReadHitsFile makes them from a file that holds them.
HitTable HitTableOf(const std::vector<std::u16string>& hitLines);

// word with "е"/"Е" made "ё"/"Ё" wherever the ё form yoForm has "ё" at the letter that
// lines up with it (case, stress marks, soft hyphens and other marks disregarded); empty
// when the two do not line up letter for letter.
std::u16string YoSpelling(std::u16string_view word, std::u16string_view yoForm);

// One occurrence of a hit word in the text.
struct Occurrence {
  const HitWord* hit = nullptr;
  std::u16string text;               // the word as the text has it
  int64_t line = 0;                  // 0: the word has no place (the mark-up built it from pieces
  int64_t column = 0;                //    the text does not have side by side)
  std::vector<std::size_t> letters;  // offset in the image's UTF-8 of each code unit of text
  bool abbreviation = false;         // followed by "." and in the list of abbreviations
  // For a homograph, its reading here from the words around it (DecideByContext).
  context::Decision decision;
};

// Decides every placed occurrence of a homograph hit from the words around it in image
// (context/Decide.h); the others stay undecided.
void DecideByContext(const TextImage& image, std::vector<Occurrence>& occurrences);

// Every occurrence of a hit word in the text, in text order. The text is read as the check
// read it: textPath with options (the plain or the corpus reading, split at hyphens or
// not) in `encoding` (the converter name the check used; empty for UTF-8); image is the
// same file read whole. The reading's messages go to the options' reporter, or, quiet,
// nowhere.
std::vector<Occurrence> FindOccurrences(const std::string& textPath, const std::string& encoding,
                                        const CheckOptions& options, const TextImage& image, const HitTable& hits,
                                        bool quiet);

// Which occurrences the corrected copy changes.
enum class RestoreChoice {
  kCertain,  // every hit without a homograph, and every homograph the context decided "ё";
             // abbreviations left alone
  kListed,   // every hit of the hits file, abbreviations only when listed with their dot
};
bool IsRestored(const Occurrence& occurrence, RestoreChoice choice);

// The offsets in the image's UTF-8 of the letters that change in the occurrences restored
// by choice: each "е" that becomes "ё", and each "ё" that stands where the ё form has "е"
// (a "ё" in the wrong place) and becomes "е".
std::vector<std::size_t> YoLetters(const std::vector<Occurrence>& occurrences, RestoreChoice choice);
// The same for the occurrences of the hits that chosen accepts only.
std::vector<std::size_t> YoLetters(const std::vector<Occurrence>& occurrences, RestoreChoice choice,
                                   const std::function<bool(const HitWord&)>& chosen);
// The same for exactly the occurrences (by their index) that chosen accepts, whatever their
// hit or reading: a user's choice place by place.
std::vector<std::size_t> YoLettersAt(const std::vector<Occurrence>& occurrences,
                                     const std::function<bool(std::size_t occurrence)>& chosen);

// The line of an occurrence for an editor's list of places:
// "PATH:LINE:COLUMN: WORD → ЁWORD", then " (homograph: актер)" for a hit with
// near-homographs and " (abbreviation, left alone)" for an abbreviation; a word without a
// place is "PATH: WORD → ЁWORD (no place: ...)".
std::string WhereLine(const std::string& path, const Occurrence& occurrence);
// The same line from a hit and the parts of its place.
std::string WhereLine(const std::string& path, const HitWord& hit, std::u16string_view text, bool placed, int64_t line,
                      int64_t column, bool abbreviation, const context::Decision& decision = {});

}  // namespace checker
