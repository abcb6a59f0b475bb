#pragma once
// The tokenizer: cuts the text lines of a corpus text into word tokens by the mark-up of
// MarkupMachine.h, the lines taken by the rules of CorpusLines.h. SplitToken takes a token
// apart into word, lemma and extra part.
//
// A tokenizer reads one text once: make it, call NextToken until it gives the empty
// token, then Close. Tokenizers share nothing, so several may run at once, each with its
// own reporter.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "textlib/TokenizerTally.h"
#include "yo/Reporter.h"

namespace textlib {

struct TokenizerState;  // the reading's parts, defined with the tokenizer

class Tokenizer {
 public:
  // Opens the text at path, read in encoding (empty: UTF-8; see TextReader). Throws
  // platform::IoError when it cannot be opened. Every message of the reading goes to
  // reporter, which must outlive the tokenizer.
  Tokenizer(const std::string& path, yo::Reporter& reporter, const std::string& encoding = {});
  ~Tokenizer();  // closes the text without reporting
  Tokenizer(const Tokenizer&) = delete;
  Tokenizer& operator=(const Tokenizer&) = delete;

  // The next token into `token`; the empty text once the text is exhausted, and on every
  // later call. Halts on a "«" without "»" on its line and on a caret code "^[" that would
  // open a deletion: the message is reported, then yo::Halted is thrown.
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

  // Where the last token's first character stands (TokenizerTally.h). The token is the
  // text's characters from there on only when nothing inside it was dropped by the
  // mark-up; callers that need the place of each letter check the token against the text.
  using Place = TextPlace;
  Place TokenPlace() const;

 private:
  std::unique_ptr<TokenizerState> state_;  // the lines, their reader and the mark-up machine
};

// Splits a token: "ª...º" wrapping is taken off and put back on word and lemma, the part
// after the first "‰" becomes `extra`, and a final "«...»" becomes `lemma`. A "«" in a
// token that does not end in "»" gives the illformed-token warning (to reporter) and an
// empty lemma.
void SplitToken(std::u16string& token, std::u16string& lemma, std::u16string& extra, yo::Reporter& reporter);

}  // namespace textlib
