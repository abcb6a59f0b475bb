#pragma once
// The text source reader: reads a UTF-8 text file line by line and hands out one finished
// text line at a time, by the line rules of the corpus reading (CorpusLines.h). Lines end
// at LF, CR LF or a lone CR; a leading UTF-8 byte-order mark is skipped; invalid UTF-8
// reads as U+FFFD. Every message is a warning, given to the reporter; reading then goes on.
#include <cstdint>
#include <memory>
#include <string>

#include "yo/Reporter.h"

namespace textlib {

class TextReader {
 public:
  // Opens the file. Throws platform::IoError when it cannot be opened. encoding: empty or
  // UTF-8 for the file as it stands; any other name ICU knows, and the file's bytes are
  // turned into UTF-8 as they are read (platform/Encodings.h), everything above the same.
  // The messages go to reporter, which must outlive the reader.
  TextReader(const std::string& path, yo::Reporter& reporter, const std::string& encoding = {});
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
  int64_t LineNumber() const;
  // Byte offset of the line read last, counted as if the file began with a 3-byte
  // byte-order mark and every line ended with CR LF.
  int64_t LineOffset() const;
  // Value of the last reference line with letter N; empty before the first.
  const std::u16string& TextId() const;

 private:
  struct Parts;  // the lines read ahead, the line rules and where their messages go
  std::unique_ptr<Parts> parts_;
};

}  // namespace textlib
