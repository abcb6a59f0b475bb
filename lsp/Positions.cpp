#include "lsp/Positions.h"

#include <algorithm>
#include <cstring>

namespace lsp {
namespace {

bool IsLineEnd(char b) { return b == '\n' || b == '\r'; }

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

int64_t UnitsOfCodePoint(char32_t ch, std::size_t bytes, PositionEncoding encoding) {
  switch (encoding) {
    case PositionEncoding::kUtf8: return static_cast<int64_t>(bytes);
    case PositionEncoding::kUtf16: return ch > 0xFFFF ? 2 : 1;
    case PositionEncoding::kUtf32: return 1;
  }
  return 1;
}

}  // namespace

const char* EncodingName(PositionEncoding encoding) {
  switch (encoding) {
    case PositionEncoding::kUtf8: return "utf-8";
    case PositionEncoding::kUtf16: return "utf-16";
    case PositionEncoding::kUtf32: return "utf-32";
  }
  return "utf-16";
}

bool EncodingOfName(std::string_view name, PositionEncoding& encoding) {
  for (const PositionEncoding e : {PositionEncoding::kUtf8, PositionEncoding::kUtf16, PositionEncoding::kUtf32})
    if (name == EncodingName(e)) {
      encoding = e;
      return true;
    }
  return false;
}

LineIndex::LineIndex(std::string_view text) {
  starts_.push_back(0);
  for (std::size_t pos = 0; pos < text.size();) {
    const void* found = std::memchr(text.data() + pos, '\n', text.size() - pos);
    // A lone "\r" ends a line too: look for one before the next "\n".
    const std::size_t newline = found ? static_cast<const char*>(found) - text.data() : text.size();
    const void* cr = std::memchr(text.data() + pos, '\r', newline - pos);
    if (cr != nullptr) {
      const std::size_t at = static_cast<const char*>(cr) - text.data();
      pos = at + 1 < text.size() && text[at + 1] == '\n' ? at + 2 : at + 1;
    } else if (found != nullptr) {
      pos = newline + 1;
    } else {
      break;
    }
    starts_.push_back(pos);
  }
}

std::size_t LineIndex::End(std::string_view text, std::size_t line) const {
  std::size_t end = line + 1 < starts_.size() ? starts_[line + 1] : text.size();
  while (end > starts_.at(line) && IsLineEnd(text[end - 1])) --end;
  return end;
}

std::size_t LineIndex::LineOf(std::size_t offset) const {
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
  return static_cast<std::size_t>(after - starts_.begin()) - 1;
}

std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead < 0xE0) return 2;
  if (lead >= 0xE0 && lead < 0xF0) return 3;
  if (lead >= 0xF0 && lead < 0xF5) return 4;
  return 1;
}

char32_t CodePointAt(std::string_view text, std::size_t offset, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(text[offset]);
  length = SequenceLength(lead);
  if (length == 1) return lead < 0x80 ? lead : 0xFFFD;
  if (offset + length > text.size()) {
    length = 1;
    return 0xFFFD;
  }
  char32_t ch = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(text[offset + k]);
    if (!IsContinuation(b)) {
      length = 1;
      return 0xFFFD;
    }
    ch = (ch << 6) | (b & 0x3F);
  }
  return ch;
}

int64_t UnitsOf(std::string_view utf8, PositionEncoding encoding) {
  if (encoding == PositionEncoding::kUtf8) return static_cast<int64_t>(utf8.size());
  int64_t units = 0;
  for (std::size_t pos = 0, length = 0; pos < utf8.size(); pos += length)
    units += UnitsOfCodePoint(CodePointAt(utf8, pos, length), length, encoding);
  return units;
}

std::size_t OffsetOf(std::string_view text, const LineIndex& lines, Position position, PositionEncoding encoding) {
  if (position.line < 0) return 0;
  if (static_cast<uint64_t>(position.line) >= lines.LineCount()) return text.size();
  const auto line = static_cast<std::size_t>(position.line);
  const std::size_t end = lines.End(text, line);
  std::size_t pos = lines.Start(line);
  for (int64_t units = 0; pos < end;) {
    std::size_t length = 0;
    const char32_t ch = CodePointAt(text, pos, length);
    units += UnitsOfCodePoint(ch, length, encoding);
    if (units > position.character) break;
    pos += length;
  }
  return pos;
}

Position PositionOf(std::string_view text, const LineIndex& lines, std::size_t offset, PositionEncoding encoding) {
  offset = std::min(offset, text.size());
  const std::size_t line = lines.LineOf(offset);
  const std::size_t start = lines.Start(line);
  return Position{static_cast<int64_t>(line), UnitsOf(text.substr(start, offset - start), encoding)};
}

Position PositionCursor::At(std::size_t offset) {
  offset = std::min(offset, text_.size());
  const std::size_t line = lines_.LineOf(offset);
  if (line != line_ || offset < offset_) {
    line_ = line;
    offset_ = lines_.Start(line);
    units_ = 0;
  }
  units_ += UnitsOf(text_.substr(offset_, offset - offset_), encoding_);
  offset_ = offset;
  return Position{static_cast<int64_t>(line), units_};
}

}  // namespace lsp
