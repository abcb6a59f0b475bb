// Whole text files as lists of lines, in the encoding the byte-order mark names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/StringList.h"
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
