// The check for well-formed UTF-8, on one thread or several, and the decoding of text known
// to be well-formed, which the converter uses on every file and line it reads: they agree
// with ICU's decoding and encoding.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "platform/Utf.h"

namespace {

TEST(IsValidUtf8, AgreesWithDecodingAndEncodingAgain) {
  // Random byte strings, rich in lead and continuation bytes and the edges of their ranges.
  const unsigned char kBytes[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xD1,
                                  0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
  std::mt19937 random(11);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kBytes) - 1), length(0, 8);
  int valid = 0, invalid = 0;
  for (int n = 0; n < 200000; ++n) {
    std::string bytes;
    for (std::size_t k = length(random); k > 0; --k) bytes += static_cast<char>(kBytes[pick(random)]);
    const bool roundTrips = platform::Utf16ToUtf8(platform::Utf8ToUtf16(bytes)) == bytes;
    ASSERT_EQ(platform::IsValidUtf8(bytes), roundTrips) << testing::PrintToString(bytes);
    ++(roundTrips ? valid : invalid);
    std::string scratch;
    ASSERT_EQ(std::string(platform::AsValidUtf8(bytes, scratch)), platform::Utf16ToUtf8(platform::Utf8ToUtf16(bytes)));
  }
  EXPECT_GT(valid, 10000);
  EXPECT_GT(invalid, 10000);
}

// A big text with one fault, wherever it lies, gets the answer of one thread.
TEST(IsValidUtf8InParallel, FindsAFaultAnywhere) {
  std::string text;
  while (text.size() < (12u << 20)) text += "ёж, ежа\r\n\xE2\x80\x94x";
  ASSERT_TRUE(platform::IsValidUtf8InParallel(text));
  const std::string kFaults[] = {"\xD1", "\x80", "\x80\x80\x80\x80", "\xE2\x80", "\xF0\x9F\x98", "\xC0\x80"};
  std::mt19937 random(23);
  int invalid = 0;
  for (int n = 0; n < 40; ++n) {
    // Near the places where the text is cut into pieces, for any count of pieces, or anywhere.
    const std::size_t pieces = 2 + random() % 15;
    std::size_t at = n % 2 ? text.size() * (1 + random() % (pieces - 1)) / pieces - 3 + random() % 7
                           : random() % text.size();
    at = std::min(at, text.size() - 1);
    std::string faulty = text;
    const std::string& fault = kFaults[random() % std::size(kFaults)];
    faulty.replace(at, std::min(fault.size(), faulty.size() - at), fault);
    const bool valid = platform::IsValidUtf8(faulty);
    EXPECT_EQ(platform::IsValidUtf8InParallel(faulty), valid) << "at " << at;
    invalid += !valid;
  }
  EXPECT_GT(invalid, 30);
}

// Longer texts, mostly letters of one and two bytes with a few other sequences and stray
// bytes among them, so that the check of sixteen bytes at once meets every kind of block;
// the valid ones are decoded too.
TEST(IsValidUtf8, AgreesWithDecodingAndEncodingAgainOnLongTexts) {
  const std::string kPieces[] = {"ж",
                                 "ё",
                                 "x",
                                 ", ",
                                 "\r\n",
                                 "Ѐ",
                                 "\xDF\xBF",
                                 "\xC2\x80",
                                 "—",
                                 "\xF4\x8F\xBF\xBF",
                                 "\xED\x9F\xBF",
                                 "\xD1",
                                 "\x91",
                                 "\xC1\xBF",
                                 "\xE0\x9F\xBF",
                                 "\xED\xA0\x80",
                                 "\xF4\x90\x80\x80",
                                 "\xFF"};
  std::mt19937 random(29);
  int valid = 0, invalid = 0;
  for (int n = 0; n < 100000; ++n) {
    std::string bytes;
    const std::size_t length = random() % 90;
    const bool clean = random() % 2;  // only the well-formed pieces
    while (bytes.size() < length) {
      const std::size_t pick = random() % 16 ? random() % 5 : random() % std::size(kPieces);
      if (clean && pick >= 11) continue;
      bytes += kPieces[pick];
    }
    const bool roundTrips = platform::Utf16ToUtf8(platform::Utf8ToUtf16(bytes)) == bytes;
    ASSERT_EQ(platform::IsValidUtf8(bytes), roundTrips) << testing::PrintToString(bytes);
    ++(roundTrips ? valid : invalid);
    if (roundTrips) {  // the decoder of valid text decodes it as the checking one does
      std::u16string text = u"x";
      platform::AppendValidUtf8AsUtf16(bytes, text);
      ASSERT_EQ(text, u"x" + platform::Utf8ToUtf16(bytes)) << testing::PrintToString(bytes);
    }
  }
  EXPECT_GT(valid, 30000);
  EXPECT_GT(invalid, 20000);
}

}  // namespace
