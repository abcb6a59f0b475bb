// Positions as the protocol counts them against the byte offsets of the document.
#include "lsp/Positions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lsp::LineIndex;
using lsp::Position;
using lsp::PositionEncoding;

TEST(Positions, LinesEndAtLineFeedCarriageReturnAndBoth) {
  struct Case {
    std::string text;
    std::vector<std::size_t> starts;
  };
  const std::vector<Case> cases = {
      {"", {0}},           {"a", {0}},
      {"a\n", {0, 2}},     {"a\r\nb\rc\nd", {0, 3, 5, 7}},
      {"\n\n", {0, 1, 2}}, {"\r\r\n\r", {0, 1, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const LineIndex lines(c.text);
    ASSERT_EQ(lines.LineCount(), c.starts.size());
    for (std::size_t k = 0; k < c.starts.size(); ++k) EXPECT_EQ(lines.Start(k), c.starts[k]) << k;
  }
  const std::string text = "ab\r\ncd\n";
  const LineIndex lines(text);
  EXPECT_EQ(lines.End(text, 0), 2u);
  EXPECT_EQ(lines.End(text, 1), 6u);
  EXPECT_EQ(lines.LineOf(3), 0u);
  EXPECT_EQ(lines.LineOf(4), 1u);
}

TEST(Positions, EachEncodingCountsItsOwnUnits) {
  // "я" two bytes, "€" three, "😀" four (two UTF-16 units).
  const std::string text = "x\nя€😀z\n";
  const LineIndex lines(text);
  struct Case {
    PositionEncoding encoding;
    std::vector<int64_t> characters;  // of the offsets 2 ("я"), 4 ("€"), 7 ("😀"), 11 ("z"), 12 (end)
  };
  const std::vector<std::size_t> offsets = {2, 4, 7, 11, 12};
  const std::vector<Case> cases = {
      {PositionEncoding::kUtf8, {0, 2, 5, 9, 10}},
      {PositionEncoding::kUtf16, {0, 1, 2, 4, 5}},
      {PositionEncoding::kUtf32, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(lsp::EncodingName(c.encoding));
    for (std::size_t k = 0; k < offsets.size(); ++k) {
      const Position position = lsp::PositionOf(text, lines, offsets[k], c.encoding);
      EXPECT_EQ(position, (Position{1, c.characters[k]})) << offsets[k];
      EXPECT_EQ(lsp::OffsetOf(text, lines, position, c.encoding), offsets[k]);
    }
    // The cursor gives the same positions, in order and again after going back.
    lsp::PositionCursor cursor(text, lines, c.encoding);
    for (std::size_t k = 0; k < offsets.size(); ++k) EXPECT_EQ(cursor.At(offsets[k]).character, c.characters[k]);
    EXPECT_EQ(cursor.At(4).character, c.characters[1]);
    EXPECT_EQ(cursor.At(0), (Position{0, 0}));
  }
}

TEST(Positions, PositionsOutsideTheTextAreClamped) {
  const std::string text = "ab\n😀c\n";
  const LineIndex lines(text);
  struct Case {
    Position position;
    PositionEncoding encoding;
    std::size_t offset;
  };
  const std::vector<Case> cases = {
      {{0, 9}, PositionEncoding::kUtf16, 2},  // past the line's end: its end
      {{1, 1}, PositionEncoding::kUtf16, 3},  // inside the surrogate pair: the emoji's start
      {{1, 2}, PositionEncoding::kUtf16, 7},  // after it
      {{1, 2}, PositionEncoding::kUtf8, 3},   // inside its UTF-8 sequence
      {{1, 4}, PositionEncoding::kUtf8, 7},
      {{7, 0}, PositionEncoding::kUtf16, 9},  // past the last line: the text's end
      {{-1, 0}, PositionEncoding::kUtf16, 0},
      {{1, -3}, PositionEncoding::kUtf16, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lsp::OffsetOf(text, lines, c.position, c.encoding), c.offset)
        << c.position.line << ":" << c.position.character << " " << lsp::EncodingName(c.encoding);
}

TEST(Positions, EncodingNamesAreTheProtocols) {
  for (const PositionEncoding encoding :
       {PositionEncoding::kUtf8, PositionEncoding::kUtf16, PositionEncoding::kUtf32}) {
    PositionEncoding read = PositionEncoding::kUtf16;
    ASSERT_TRUE(lsp::EncodingOfName(lsp::EncodingName(encoding), read));
    EXPECT_EQ(read, encoding);
  }
  PositionEncoding read;
  EXPECT_FALSE(lsp::EncodingOfName("UTF-16", read));
  EXPECT_FALSE(lsp::EncodingOfName("utf16", read));
}

}  // namespace
