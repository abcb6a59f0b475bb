// UTF-8 <-> UTF-16, with the replacement of invalid sequences.
#include <gtest/gtest.h>

#include "platform/Utf.h"

namespace {

TEST(Utf, RoundTripsValidText) {
  const std::u16string text = u"ёлка Ёж ß \U0001F600 \u20B5";
  EXPECT_EQ(platform::Utf8ToUtf16(platform::Utf16ToUtf8(text)), text);
  EXPECT_EQ(platform::Utf16ToUtf8(u"всё"), "\xD0\xB2\xD1\x81\xD1\x91");
}

TEST(Utf, DecodesEachInvalidSequenceToOneReplacement) {
  struct Case {
    std::string bytes;
    std::u16string expected;
  };
  const Case cases[] = {
      {"a\xFF" "b", u"a\uFFFDb"},             // a byte that never starts a sequence
      {"\xD0", u"\uFFFD"},                     // truncated at the end
      {"\xD0" "a", u"\uFFFDa"},                // truncated before an ASCII byte
      {"\xC0\xAF", u"\uFFFD\uFFFD"},           // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // an encoded surrogate
      {"\xE2\x82", u"\uFFFD"},                 // truncated three-byte sequence
      {std::string("\0x", 2), std::u16string(u"\0x", 2)},  // NUL is valid text
  };
  for (const auto& c : cases) EXPECT_EQ(platform::Utf8ToUtf16(c.bytes), c.expected);
}

TEST(Utf, EncodesAnUnpairedSurrogateAsReplacement) {
  EXPECT_EQ(platform::Utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
}

}  // namespace
