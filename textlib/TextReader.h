#pragma once
// The text source reader: reads a UTF-8 text file line by line and hands the tokenizer
// one finished text line at a time. Empty lines are passed over, lines starting with "<"
// are reference lines (never tokenized), every other line is a text line. Lines end at
// LF, CR LF or a lone CR; a leading UTF-8 byte-order mark is skipped; invalid UTF-8 reads
// as U+FFFD. All messages are warnings shown through platform::ShowMessage; reading then
// goes on.
//
// A reference line is "<", a reference letter, then its value: from the third character
// on, leading spaces skipped, up to but not including the first ">". The letter N starts a
// new text of the file, and its value becomes the text's identifier (TextId); B, C, G, L,
// M and U describe the text in other ways the checker does not use, so their value is read
// and dropped. Any other letter is warned about.
//
// A text line is finished for the tokenizer: a "|" comment is cut off (and what stands
// before it runs on into the next line); otherwise a space is appended unless the line
// ends (trailing "}" ignored) in a hyphen that continues a word on the next line.
#include <cstdint>
#include <memory>
#include <string>

namespace textlib {

class LineAhead;

class TextReader {
 public:
  // Opens the file. Throws platform::IoError when it cannot be opened. encoding: empty or
  // UTF-8 for the file as it stands; any other name ICU knows, and the file's bytes are
  // turned into UTF-8 as they are read (platform/Encodings.h), everything above the same.
  explicit TextReader(const std::string& path, const std::string& encoding = {});
  ~TextReader();  // closes the file without reporting
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // The next finished text line (never empty) into `line`; false, with `line` empty, when
  // the file has no further text line, and on every call after that. bracketDepth is the
  // caller's depth of open deletions and insertions: an N line reports one left open by
  // the text before and sets it to 0 again; at the end of the file one left open is
  // reported.
  bool NextTextLine(std::u16string& line, int32_t& bracketDepth);

  // Closes the file (an input/output error on closing goes to the caller); NextTextLine
  // gives no further line.
  void Close();

  // Lines read so far, of every kind.
  int64_t LineNumber() const { return lineNumber_; }
  // Byte offset of the line read last, counted as if the file began with a 3-byte
  // byte-order mark and every line ended with CR LF.
  int64_t LineOffset() const { return lineOffset_; }
  // Value of the last reference line with letter N; empty before the first.
  const std::u16string& TextId() const { return textId_; }

 private:
  std::unique_ptr<LineAhead> source_;  // reads and decodes the lines ahead, on a second thread
  int64_t lineNumber_ = 0;
  int64_t lineOffset_ = 3;
  int64_t previousLineLength_ = 0;
  std::u16string textId_;
  bool exhausted_ = false;
};

}  // namespace textlib
