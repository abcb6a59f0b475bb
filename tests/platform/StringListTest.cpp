// Whole text files as lists of lines, in the encoding the byte-order mark names.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/StringList.h"
#include "platform/Utf.h"
#include "tests/support/ScratchFolder.h"

namespace {

class StringListTest : public test_support::InScratchFolder {};

TEST_F(StringListTest, TakesTheEncodingFromTheMark) {
  struct Case {
    std::string bytes;
    std::vector<std::u16string> expected;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBF"
       "a\r\nb\rc\nd\r\n",
       {u"a", u"b", u"c", u"d"}},
      {"\xEF\xBB\xBF", {}},
      {"", {}},
      {"\xD1\x91\n\n", {u"ё", u""}},                                   // no mark: UTF-8
      {std::string("\xFF\xFE\x51\x04\r\0\n\0x\0", 10), {u"ё", u"x"}},  // UTF-16 LE
      {std::string("\xFE\xFF\x04\x51\0\n", 6), {u"ё"}},                // UTF-16 BE
      {std::string("\xFF\xFE"
                   "a",
                   3),
       {u"\uFFFD"}},  // odd byte
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::LoadStringList(Write("l.txt", c.bytes)), c.expected) << ::testing::PrintToString(c.bytes);
}

}  // namespace

namespace {

// A large UTF-8 list is decoded in stretches on several threads: every kind of line end,
// invalid bytes and many-byte letters near the cuts, and a last line without its end, give
// the lines of the whole text decoded and split at once.
TEST_F(StringListTest, ALargeListReadInStretchesGivesTheLinesOfTheWhole) {
  const std::vector<std::string> bits = {"ёлка", "a",      "\r\n",        "\n",       "\r",
                                         "\n\n", "\r\r\n", "\xFF",        "\xE2\x82", "\xF0\x9F\x98\x80",
                                         "\xD0", " ",      "\xEF\xBB\xBF"};
  std::mt19937 random(28);
  for (const bool mark : {false, true}) {
    std::string bytes = mark ? "\xEF\xBB\xBF" : "";
    while (bytes.size() < (std::size_t{5} << 20)) bytes += bits[random() % bits.size()];
    bytes += "end";
    std::u16string whole = platform::Utf8ToUtf16(std::string_view(bytes).substr(mark ? 3 : 0));
    std::vector<std::u16string> expected;
    std::size_t start = 0;
    for (std::size_t i = 0; i < whole.size(); ++i) {
      if (whole[i] != u'\r' && whole[i] != u'\n') continue;
      expected.push_back(whole.substr(start, i - start));
      if (whole[i] == u'\r' && i + 1 < whole.size() && whole[i + 1] == u'\n') ++i;
      start = i + 1;
    }
    expected.push_back(whole.substr(start));
    EXPECT_EQ(platform::LoadStringList(Write("big.txt", bytes)), expected) << mark;
  }
}

}  // namespace
