#pragma once
// The ё-dictionaries: lists of words written with "ё", one entry a line, in the notation
//
//   берёз(|а|ам|ами)     the stem, then each ending in the brackets: берёз, берёза, берёзам, берёзами
//   ещё                  a line without brackets is one word
//   _берёзник(ам|и)      "_" first: the words apply to this spelling only (берёзникам, not Берёзникам)
//   Алён(ой|ою)          a capitalised entry is a name: it applies to capitalised words only
//   # ...                "#" starts a comment, to the end of the line
//
// A lower-case entry (no "_") applies to both cases: ёж speaks for Ёж as well. A conversion
// reads each ё-dictionary as sure (its words are always written with "ё") or as unsure (each
// may also be written with "е", as another word).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "yo/Convert.h"
#include "yo/Reporter.h"

namespace converter {

// The words of one line of a ё-dictionary.
struct YoEntry {
  std::vector<std::string> words;
  bool ownSpellingOnly = false;  // the entry began with "_"
};

// Expands line (its line end removed) into entry; a blank or comment line gives no words.
// Returns false for a faulty line, with fault the message after "<file>, line <N>: ": bytes
// that are not UTF-8, brackets that are not one group "(…|…)" closing the entry, a word that
// holds a blank, "," or "_" (only the entry's first character may be "_"), or a word without
// "ё" or "Ё" (an empty one too).
bool ExpandYoEntry(std::string_view line, YoEntry& entry, std::string& fault);

// What the ё-dictionaries of a conversion say of one spelling.
struct YoVerdict {
  bool sure = false;    // a sure ё-dictionary lists it
  bool unsure = false;  // an unsure ё-dictionary lists it
  bool rare = false;    // a rare ё-dictionary lists it: it has no ё line, whatever else says
  bool Known() const { return sure || unsure; }
};

// The words of all the ё-dictionaries of a conversion, with what each says of them.
class YoWords {
 public:
  // Adds the words of entry, from a dictionary of the given certainty.
  void Add(const YoEntry& entry, yo::YoCertainty certainty);

  // What the entries say of form (UTF-8): the entries of this very spelling, and, when its
  // first letter is a capital, the lower-case entries of the spelling with that letter in
  // lower case, unless they carry "_".
  YoVerdict Of(std::string_view form) const;

  // The word as the entries hold it (a view that lives as long as this), or empty when no
  // entry gives that very spelling.
  std::string_view Find(std::string_view word) const;

  // Each word that an entry of a sure or unsure ё-dictionary gives, once, in the order first
  // given (a rare ё-dictionary's words join no list).
  const std::vector<std::string_view>& Words() const { return words_; }
  bool empty() const { return words_.empty(); }

 private:
  // Looked up by a view, with no string made for it.
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::unordered_map<std::string, std::uint8_t, Hash, std::equal_to<>> marks_;  // a word's entries, as bits
  std::vector<std::string_view> words_;                                         // the keys of marks_, which stay put
};

// Reads the ё-dictionary at path (UTF-8; a byte-order mark is passed over; LF, CR LF or CR
// ends a line) into words. Polls reporter's cancel at every line. Throws
// yo::FileSubjectError ("File does not exist.", naming path) when there is no such file,
// platform::RunError "<path>, line <N>: <fault>" for a faulty line (ExpandYoEntry), and
// platform::IoError when it cannot be read.
void ReadYoDictionary(const std::string& path, yo::YoCertainty certainty, YoWords& words, yo::Reporter& reporter);

// The form with each "ё" made "е" and each "Ё" made "Е".
std::string ESpelling(std::string_view form);
// The number of letters "ё" and "Ё" in form.
std::size_t YoLetters(std::string_view form);
// Whether form holds "ё" or "Ё".
inline bool HasYoLetter(std::string_view form) {
  return form.find("\u0451") != std::string_view::npos || form.find("\u0401") != std::string_view::npos;
}

}  // namespace converter
