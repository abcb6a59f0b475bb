#pragma once
// The line rules of the corpus reading: which lines of a text the tokenizer reads, and how
// a line is finished for it. Both readings of a text, on one thread (TextReader,
// Tokenizer) and in pieces (PieceTokenizer), take their lines through a CorpusLineReader.
//
// Empty lines are passed over, lines starting with "<" are reference lines (never
// tokenized), every other line is a text line. Every U+0000 of a line becomes a space, with
// a warning each, before the line is looked at.
//
// A reference line is "<", a reference letter, then its value: from the third character
// on, leading spaces skipped, up to but not including the first ">" (warned about when
// there is none). The letter N starts a new text of the file: a deletion or insertion the
// text before left open is reported and the depth set to 0 again, and its value becomes
// the text's identifier. B, C, G, L, M and U describe the text in other ways the checker
// does not use, so their value is read and dropped. Any other letter is warned about, with
// its line.
//
// A text line is finished for the tokenizer: a "|" comment is cut off (and what stands
// before it runs on into the next line); otherwise a space is appended unless the line
// ends (trailing "}" ignored) in a hyphen that continues a word on the next line. A line
// finished to nothing is passed over.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "textlib/ReadingNotices.h"

namespace textlib {

// The raw lines of a text, in file order, decoded from UTF-8 (an invalid sequence as
// U+FFFD). Lines end at LF, CR LF or a lone CR; a UTF-8 byte-order mark at the start of the
// file is not part of the first line.
class RawLines {
 public:
  virtual ~RawLines() = default;
  // The next line, without its ending, into line; rawBytes is its length in the file,
  // hasZeroByte whether those bytes hold a 0x00. False at the end of the lines. An
  // input/output error of the file is raised after the lines before it.
  virtual bool Next(std::u16string& line, std::size_t& rawBytes, bool& hasZeroByte) = 0;
};

// Appends a raw line's bytes decoded as RawLines gives them (platform/Utf.h): a well-formed
// line, nearly every line of a text, by the decoder that needs no checks.
void AppendRawLineAsUtf16(std::string_view bytes, std::u16string& out);

class CorpusLineReader {
 public:
  // Where the lines stand in their file.
  struct Start {
    // The offset given to the first line: 3 as if the file began with a byte-order mark
    // (the offsets of messages count so), 0 for a piece whose place is not yet known.
    int64_t lineOffset = 3;
    // The identifier of the text the first line belongs to.
    std::u16string textId;
    // Whether the end of the lines is the end of the file, where a deletion or insertion
    // left open is reported.
    bool endsFile = true;
  };

  // Reads lines, and tells listener what the rules say; both must outlive the reader.
  CorpusLineReader(RawLines& lines, ReadingListener& listener, Start start);

  // The next finished text line (never empty) into line; false, with line empty, when the
  // lines have no further text line, and on every call after that or after Stop.
  // bracketDepth is the caller's depth of open deletions and insertions (Chars.h): an N
  // line reports one left open and sets it to 0; so does the end of the file.
  bool NextTextLine(std::u16string& line, int32_t& bracketDepth);

  // No further line is given, and nothing more reported.
  void Stop() { exhausted_ = true; }

  // Lines read so far, of every kind; the first is line 1.
  int64_t LineNumber() const { return lineNumber_; }
  // Offset of the line read last, counted from Start::lineOffset as if every line ended
  // with CR LF.
  int64_t LineOffset() const { return lineOffset_; }
  // Offset just after the line read last: where the line after it would start.
  int64_t EndOffset() const { return lineOffset_ + previousLineLength_; }
  // Value of the last reference line with letter N; Start::textId before the first.
  const std::u16string& TextId() const { return textId_; }
  // Whether an N line of these lines set the identifier.
  bool TextIdSet() const { return textIdSet_; }
  // Whether the end of the lines is the end of the file (Start::endsFile).
  bool EndsFile() const { return endsFile_; }
  // Whether the identifier given at the start went into a message.
  bool StartTextIdUsed() const { return startTextIdUsed_; }

 private:
  void ReplaceZeros(std::u16string& line);
  void ReadReferenceLine(const std::u16string& line, int32_t& bracketDepth);
  std::u16string ReadReferenceValue(const std::u16string& line);
  void ReportBracketDepth(int32_t bracketDepth);

  RawLines& lines_;
  ReadingListener& listener_;
  int64_t lineNumber_ = 0;
  int64_t lineOffset_;
  int64_t previousLineLength_ = 0;
  std::u16string textId_;
  bool endsFile_;
  bool textIdSet_ = false;
  bool startTextIdUsed_ = false;
  bool exhausted_ = false;
};

}  // namespace textlib
