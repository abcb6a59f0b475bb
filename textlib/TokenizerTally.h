#pragma once
// What the corpus reading tells about how it read a text, besides its tokens.
#include <cstddef>
#include <cstdint>

namespace textlib {

// How much of its text a tokenizer has read, and how: for telling the user when the
// mark-up has hidden much of a text (a text that is not in the corpus format at all).
struct TokenizerTally {
  int64_t unitsRead = 0;        // UTF-16 code units of the finished text lines taken
  int64_t unitsDeleted = 0;     // of them, passed over in deletions: after "[", up to and with "]"
  int64_t unitsNonLexical = 0;  // of them, in words that start inside a "©" ... "®" span
  int64_t line = 0;             // the number of the line being read (TextReader::LineNumber)
  // Where the open deletion or insertion, or the open "©" span, started: the last line
  // at whose start none was open (0 before the first line).
  int64_t bracketFromLine = 0;
  int64_t spanFromLine = 0;
  int32_t bracketDepth = 0;  // as Tokenizer::BracketDepth()
  bool spanOpen = false;     // inside a "©" ... "®" span
};

// Where a character of a text stands: its line in the file (from 1, every line
// counted) and its index in UTF-16 code units within that line (from 0, a leading
// byte-order mark not counted).
struct TextPlace {
  int64_t line = 0;
  std::size_t unit = 0;
};

}  // namespace textlib
