#pragma once
// Positions in a document as the protocol counts them: a line from 0 and a character
// offset in the negotiated unit (UTF-16 code units unless the client offered another), and
// the byte offsets of the document's UTF-8 that the server works with. A line ends at "\n",
// "\r\n" or "\r", as the protocol and the checker both end lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lsp {

enum class PositionEncoding { kUtf8, kUtf16, kUtf32 };

// "utf-8", "utf-16", "utf-32".
const char* EncodingName(PositionEncoding encoding);
// The encoding of a name the protocol uses; false for any other name.
bool EncodingOfName(std::string_view name, PositionEncoding& encoding);

struct Position {
  int64_t line = 0;
  int64_t character = 0;
  bool operator==(const Position&) const = default;
};

struct Range {
  Position start;
  Position end;
  bool operator==(const Range&) const = default;
};

// The byte offset at which each line of a text starts; line k is [Start(k), End(k)),
// without its line end.
class LineIndex {
 public:
  explicit LineIndex(std::string_view text);
  std::size_t LineCount() const { return starts_.size(); }
  std::size_t Start(std::size_t line) const { return starts_.at(line); }
  // One past the line's last byte, before its line end.
  std::size_t End(std::string_view text, std::size_t line) const;
  // The line (from 0) that holds the byte offset.
  std::size_t LineOf(std::size_t offset) const;

 private:
  std::vector<std::size_t> starts_;
};

// The number of units that the UTF-8 bytes count in encoding. An invalid byte counts as one
// code point (U+FFFD), as the readers decode it.
int64_t UnitsOf(std::string_view utf8, PositionEncoding encoding);

// The byte offset of a position. A line past the last one is the end of the text; a
// character past the end of its line is the line's end; a character inside a code point
// (inside a surrogate pair, inside a UTF-8 sequence) is that code point's start.
std::size_t OffsetOf(std::string_view text, const LineIndex& lines, Position position, PositionEncoding encoding);

// The position of a byte offset (at most the text's size).
Position PositionOf(std::string_view text, const LineIndex& lines, std::size_t offset, PositionEncoding encoding);

// PositionOf for many offsets in ascending order: each one counts on from the one before
// when both lie on one line, so a long line is not counted again for every offset.
class PositionCursor {
 public:
  PositionCursor(std::string_view text, const LineIndex& lines, PositionEncoding encoding)
      : text_(text), lines_(lines), encoding_(encoding) {}
  Position At(std::size_t offset);

 private:
  std::string_view text_;
  const LineIndex& lines_;
  PositionEncoding encoding_;
  std::size_t line_ = 0;
  std::size_t offset_ = 0;  // of the last position given, on line_
  int64_t units_ = 0;
};

// The length in bytes of the UTF-8 sequence that starts with lead (1 for an invalid lead),
// and the code point at offset of text with the bytes it takes.
std::size_t SequenceLength(unsigned char lead);
char32_t CodePointAt(std::string_view text, std::size_t offset, std::size_t& length);

}  // namespace lsp
