#pragma once
// What a check found in a document, as the editor shows it: each place of a hit word
// with its kind, its bytes in the document and the letters a fix changes.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/Positions.h"
#include "yo/Check.h"

namespace lsp {

enum class FindingKind {
  kSure,          // a hit without homograph: "ё" is meant
  kHomograph,     // the text may mean the word with "е"
  kAbbreviation,  // followed by "." and in the list of abbreviations: left alone
};

// The diagnostic code of a kind: "yo-sure", "yo-homograph", "yo-abbreviation".
const char* CodeOf(FindingKind kind);

// One letter "е"/"Е" that becomes "ё"/"Ё": the two bytes at offset, and their replacement.
struct LetterFix {
  std::size_t offset = 0;
  std::string yo;
};

struct Finding {
  FindingKind kind = FindingKind::kSure;
  std::size_t begin = 0;  // the word's bytes in the document
  std::size_t end = 0;
  std::string word;              // as the document has it (UTF-8)
  std::string yoWord;            // its spelling with "ё"; the word itself when none is known
  std::string message;           // "елка → ёлка (no homograph)", as `yofind --where` words a place
  std::string yoLine;            // the ё-form list's line: forms and lemmas, then the homographs
  std::vector<LetterFix> fixes;  // empty when the word cannot be given its "ё" here
  // A homograph whose sentence reads it as the word with "ё" (the message says why): its
  // fix is the one to prefer, though the user still decides it.
  bool readAsYo = false;
};

// The findings of result, a check of checked: the document's bytes with its non-prose
// blanked (the same size and lines as document). Places without a line (the corpus
// mark-up built the word) are left out. In text order.
std::vector<Finding> FindingsOf(std::string_view document, std::string_view checked, const LineIndex& lines,
                                const yo::CheckResult& result);

// The byte offset of a place's line (from 1) and column (code points from 1) in text, as the
// checker counts them (a byte-order mark does not count); npos when the text has no such place.
std::size_t OffsetOfPlace(std::string_view text, const LineIndex& lines, int64_t line, int64_t column);

}  // namespace lsp
