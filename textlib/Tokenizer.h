#pragma once
// The tokenizer: cuts the text lines of its text reader into word tokens. Punctuation is
// dropped inside and around words, deletions "[...]" are skipped (also across lines),
// insertions "{...}" are read as text, caret codes are dropped, words inside a "©" ... "®"
// span get a leading "~", and lemma annotations "«...»" are copied into the token (the
// mark-up is explained in Chars.h). SplitToken takes a token apart into word, lemma and
// extra part.
//
// A tokenizer reads one text once: make it, call NextToken until it gives the empty
// token, then Close. Tokenizers share nothing, so several may run at once.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace textlib {

struct TokenizerState;  // defined with the tokenizer's steps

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
  int32_t bracketDepth = 0;     // as BracketDepth()
  bool spanOpen = false;        // inside a "©" ... "®" span
};

class Tokenizer {
 public:
  // Opens the text at path, read in encoding (empty: UTF-8; see TextReader). Throws
  // platform::IoError when it cannot be opened.
  explicit Tokenizer(const std::string& path, const std::string& encoding = {});
  ~Tokenizer();  // closes the text without reporting
  Tokenizer(const Tokenizer&) = delete;
  Tokenizer& operator=(const Tokenizer&) = delete;

  // The next token into `token`; the empty text once the text is exhausted, and on every
  // later call. Halts the program (message, then platform::ProgramHalt(1)) on a "«" without
  // "»" on its line and on a caret code "^[" that would open a deletion.
  void NextToken(std::u16string& token);

  // Closes the text (an input/output error on closing goes to the caller).
  void Close();

  // Deletion/insertion depth: below 0 inside a deletion, above 0 inside an insertion, 0
  // when no bracket is open. The reader sets it to 0 at every new text of the file.
  int32_t BracketDepth() const;
  // How far the reading has come: the byte offset of the line read last (TextReader).
  int64_t LineOffset() const;

  // What has been read so far; the counts stay valid after a halt and after Close.
  TokenizerTally Tally() const;

  // Where the last token's first character stands: its line in the file (from 1, every
  // line counted) and its index in UTF-16 code units within that line (from 0, a leading
  // byte-order mark not counted). The token is the text's characters from there on only
  // when nothing inside it was dropped by the mark-up; callers that need the place of each
  // letter check the token against the text.
  struct Place {
    int64_t line = 0;
    std::size_t unit = 0;
  };
  Place TokenPlace() const;

 private:
  std::unique_ptr<TokenizerState> state_;  // the line being cut, the reader, the mark-up state
};

// Splits a token: "ª...º" wrapping is taken off and put back on word and lemma, the part
// after the first "‰" becomes `extra`, and a final "«...»" becomes `lemma`. A "«" in a
// token that does not end in "»" gives the illformed-token warning and an empty lemma.
void SplitToken(std::u16string& token, std::u16string& lemma, std::u16string& extra);

}  // namespace textlib
