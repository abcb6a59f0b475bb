#pragma once
// The tokenizer of a large text file in pieces on several threads: it hands out the same
// tokens, and reports the same messages at the same points between them, as a Tokenizer
// over the same file, in text order, on the caller's thread.
//
// The file is cut after line ends into pieces. Each piece is read, decoded and tokenized
// by a worker thread, by the same line rules and mark-up machine as the Tokenizer's, on
// the guess that the text before it ends between words, outside any bracket or "©" ...
// "®" span (as almost every line of a text does); the messages it would report are kept
// with the tokens. When the pieces are handed out, the guess of each is checked against
// the state the piece before ended in; a piece whose guess was wrong is tokenized again,
// on the caller's thread, from the right state. Line numbers and byte offsets in messages
// are made whole once the pieces before are known.
//
// Only a plain file is read this way (Suits); the worker threads never report.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "textlib/TokenizerTally.h"
#include "yo/Reporter.h"

namespace textlib {

// What the worker threads do with the tokens themselves when the caller wants no token
// handed out (PieceSettings::sinks): each token goes to Token on the thread that reads its
// piece, and what Token reports is shown among the reading's messages, at the token's
// place. A piece read on a wrong guess is read again on the caller's thread: its tokens of
// the wrong reading go to TakeBack, the right reading's to Token.
class PieceSinks {
 public:
  virtual ~PieceSinks() = default;
  // thread: 0 .. threads - 1 for the worker threads, `threads` for the caller's thread.
  virtual void Token(unsigned thread, std::u16string& token, yo::Reporter& reporter) = 0;
  virtual void TakeBack(std::u16string& token) = 0;
};

struct PieceSettings {
  // A piece is about this long: it is read whole, and a few of them are in memory at once.
  std::size_t pieceBytes = std::size_t{128} << 10;
  unsigned threads = 4;  // worker threads (at least 1)
  // Which tokens are handed out; the others are dropped by the workers. Null: all.
  bool (*keep)(std::u16string_view token) = nullptr;
  // Null: the tokens are handed out by NextToken. Else they go to the sinks, which must
  // outlive the tokenizer, and NextToken only shows the messages and gives false at the end.
  PieceSinks* sinks = nullptr;
};

class PieceTokenizer {
 public:
  // Whether the file is a plain file of at least two pieces, worth reading this way.
  static bool Suits(const std::string& path, const PieceSettings& settings);

  // Opens the file and starts the workers. Throws platform::IoError when it cannot be
  // opened. The messages go to reporter, on the caller's thread; it must outlive the
  // tokenizer.
  PieceTokenizer(const std::string& path, PieceSettings settings, yo::Reporter& reporter);
  ~PieceTokenizer();  // stops the workers; the file is closed without reporting
  PieceTokenizer(const PieceTokenizer&) = delete;
  PieceTokenizer& operator=(const PieceTokenizer&) = delete;

  // The next token that settings.keep lets through into token, after the messages that
  // come before it; false, with token empty, once the text is exhausted (and on every later
  // call). Throws yo::Halted where the Tokenizer would, after the same messages; raises
  // an input/output error of the file after the tokens that come before it.
  bool NextToken(std::u16string& token);

  // Stops the workers and ends the reading; NextToken gives no further token.
  void Close();

  // What has been read, as Tokenizer::Tally gives it: valid once NextToken has given false
  // or halted.
  TokenizerTally Tally() const;

 private:
  struct Run;
  std::unique_ptr<Run> run_;
};

}  // namespace textlib
