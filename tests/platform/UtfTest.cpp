// UTF-8 <-> UTF-16, with the replacement of invalid sequences.
#include <gtest/gtest.h>

#include <unicode/ustring.h>

#include <cstdint>
#include <random>
#include <string>

#include "platform/Utf.h"

namespace {

TEST(Utf, RoundTripsValidText) {
  const std::u16string text = u"ёлка Ёж ß \U0001F600 \u20B5";
  EXPECT_EQ(platform::Utf8ToUtf16(platform::Utf16ToUtf8(text)), text);
  EXPECT_EQ(platform::Utf16ToUtf8(u"всё"), "\xD0\xB2\xD1\x81\xD1\x91");
}

TEST(Utf, ACutNeverSplitsASequence) {
  struct Case {
    std::string bytes;
    std::size_t at, expected;
  };
  const Case cases[] = {
      {"abc", 1, 1},
      {"abc", 3, 3},                // the end
      {"abc", 7, 7},                // past it: nothing to step back over
      {"\xD1\x91\xD0\xB6", 1, 0},   // inside "ё"
      {"\xD1\x91\xD0\xB6", 2, 2},   // between "ё" and "ж"
      {"a\xE2\x82\xB5", 3, 1},      // the last byte of a 3-byte sequence
      {"a\xF0\x9F\x98\x80", 2, 1},  // each byte of a 4-byte one
      {"a\xF0\x9F\x98\x80", 3, 1},
      {"a\xF0\x9F\x98\x80", 4, 1},
      {"a\xF0\x9F\x98\x80"
       "b",
       5, 5},
      {"\x80\x80\x80\x80\x80", 4, 1},  // no lead byte: at most three steps
      {"\x80\x80", 1, 0},
      {"", 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::Utf8SequenceStart(c.bytes, c.at), c.expected) << c.at << " in " << c.bytes.size() << " bytes";
}

TEST(Utf, DecodesEachInvalidSequenceToOneReplacement) {
  struct Case {
    std::string bytes;
    std::u16string expected;
  };
  const Case cases[] = {
      {"a\xFF"
       "b",
       u"a\uFFFDb"},        // a byte that never starts a sequence
      {"\xD0", u"\uFFFD"},  // truncated at the end
      {"\xD0"
       "a",
       u"\uFFFDa"},                                        // truncated before an ASCII byte
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                       // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},             // an encoded surrogate
      {"\xE2\x82", u"\uFFFD"},                             // truncated three-byte sequence
      {std::string("\0x", 2), std::u16string(u"\0x", 2)},  // NUL is valid text
  };
  for (const auto& c : cases) EXPECT_EQ(platform::Utf8ToUtf16(c.bytes), c.expected);
}

TEST(Utf, EncodesAnUnpairedSurrogateAsReplacement) {
  EXPECT_EQ(platform::Utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
}

// What ICU itself gives for the whole text, the reference for the direct encoder.
std::string IcuUtf16ToUtf8(const std::u16string& text) {
  std::string out(text.size() * 3, '\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                     static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  EXPECT_FALSE(U_FAILURE(status));
  out.resize(static_cast<std::size_t>(length));
  return out;
}

TEST(Utf, EncodesEveryCodePointAsIcuAndBack) {
  std::u16string text;
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    if (cp < 0x10000) {
      text += static_cast<char16_t>(cp);
    } else {
      text += static_cast<char16_t>(0xD7C0 + (cp >> 10));
      text += static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
    }
  }
  const std::string bytes = platform::Utf16ToUtf8(text);
  EXPECT_EQ(bytes, IcuUtf16ToUtf8(text));
  EXPECT_EQ(platform::Utf8ToUtf16(bytes), text);
}

TEST(Utf, EncodesExactlyAsIcuOnRandomUnitsAndLoneSurrogates) {
  std::mt19937 rng(6);
  static const char16_t kUnits[] = {0x0000, 0x0041, 0x007F, 0x0080, 0x07FF, 0x0800, 0x0435,
                                    0xD7FF, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFFFF};
  for (int round = 0; round < 20000; ++round) {
    std::u16string text;
    const std::size_t length = rng() % 24;
    for (std::size_t k = 0; k < length; ++k)
      text += rng() % 2 ? kUnits[rng() % (sizeof kUnits / sizeof kUnits[0])] : static_cast<char16_t>(rng() % 0x10000);
    ASSERT_EQ(platform::Utf16ToUtf8(text), IcuUtf16ToUtf8(text)) << "round " << round;
  }
}

}  // namespace
