#pragma once
// The corpus mark-up within and across text lines, cut into word tokens: the one grammar
// of both readings of a text, on one thread (Tokenizer) and in pieces (PieceTokenizer).
//
// Punctuation is dropped inside and around words, and so are skip marks; separators end a
// word. Deletions "[...]" are skipped (also across lines; they nest), insertions "{...}"
// are read as text without their brackets, caret codes are dropped, words that start inside
// a "©" ... "®" span get a leading "~", and lemma annotations "«...»" are copied into the
// token. The characters and their classes are in Chars.h.
//
// Two mark-ups halt the reading: a caret code "^[" that would open a deletion, and a "«"
// without "»" on its line. The machine then tells the listener why (a notice that halts)
// and throws yo::Halted.
#include <cstdint>
#include <string>

#include "textlib/CorpusLines.h"
#include "textlib/TokenizerTally.h"

namespace textlib {

// Where the reading of the mark-up stands between two characters: all that runs on from
// one line to the next, besides the line reader's own state.
struct MarkupState {
  enum class Mode : uint8_t {
    kGap,           // between words
    kWord,          // reading a word
    kDeletionGap,   // inside a deletion met between words
    kDeletionWord,  // inside a deletion met inside a word, which goes on after it
  };
  Mode mode = Mode::kGap;
  std::u16string word;  // in kWord and kDeletionWord, the word read when a piece's lines ran out
  int32_t bracketDepth = 0;
  bool spanOpen = false;  // inside a "©" ... "®" span

  // Between words, outside any bracket or span: as every text begins.
  bool IsNeutral() const { return mode == Mode::kGap && bracketDepth == 0 && !spanOpen; }
  bool InWord() const { return mode == Mode::kWord || mode == Mode::kDeletionWord; }
};

class MarkupMachine {
 public:
  // Reads the text lines of lines on from start, telling listener what it meets; both must
  // outlive the machine, and listener is the one the lines report to.
  MarkupMachine(CorpusLineReader& lines, ReadingListener& listener, MarkupState start = {});

  // Reads on to the end of the next token: true, with it in token. False, with token
  // empty, when the lines run out first, and on every call after that. A word that runs
  // into the end of the file is the last token; a word that the lines of a piece run out
  // in is kept in the state, for the lines that go on with it (CorpusLineReader::Start).
  // Halts as said above.
  bool NextToken(std::u16string& token);

  const MarkupState& State() const { return state_; }
  MarkupState& State() { return state_; }

  // What has been read so far, lines counted as the line reader counts them; valid after a
  // halt too.
  TokenizerTally Tally() const;

  // The place of the first word character of the last token (a lemma annotation that starts
  // a token does not set it).
  TextPlace LastTokenPlace() const { return tokenPlace_; }

 private:
  bool TakeChar(char16_t& ch);
  bool FetchUntilChar();
  // The steps of NextToken; word is the token being read.
  bool SkipGap(std::u16string& word);
  bool ReadWord(std::u16string& word);
  bool SkipDeletion();
  void SkipCaretCode();
  void ReadLemma(std::u16string& word);
  bool LinesRunOutInWord(std::u16string& token);  // what NextToken then gives
  [[noreturn]] void Halt(ReadingNotice notice);

  CorpusLineReader& lines_;
  ReadingListener& listener_;
  MarkupState state_;
  std::u16string line_;     // the text line being cut
  std::u16string fetched_;  // receives the next line, so line_ stays if there is none
  std::size_t pos_ = 0;     // index of the next character of line_
  TokenizerTally tally_;    // the counts; line, depth and span are filled in by Tally()
  TextPlace tokenPlace_;
};

}  // namespace textlib
