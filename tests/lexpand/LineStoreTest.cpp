// Whole files of lines held in one buffer: loaded as a string list loads them.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "lexpand/LineStore.h"
#include "platform/Errors.h"
#include "platform/Utf.h"
#include "tests/lexpand/TestSupport.h"

namespace {

using lexpand_test::WriteBytes;

struct LoadCase {
  const char* what;
  std::string bytes;
  std::vector<std::u16string> lines;
};

class LoadLineStore : public lexpand_test::InScratchDir {};

TEST_F(LoadLineStore, ReadsTheEncodingFromTheMarkAndBreaksAtAnyLineEnd) {
  const std::vector<LoadCase> cases = {
      {"empty", "", {}},
      {"mark only", "\xEF\xBB\xBF", {}},
      {"UTF-8 with mark", "\xEF\xBB\xBF" "ёж, ёж\r\nдом\rкот\nлес", {u"ёж, ёж", u"дом", u"кот", u"лес"}},
      {"UTF-8 without mark", "ёж\r\n\r\nдом\r\n", {u"ёж", u"", u"дом"}},
      {"invalid UTF-8", "д\xFFм\r\n", {u"д\uFFFDм"}},
      {"UTF-16 LE", std::string("\xFF\xFE\x51\x04\x36\x04\x0D\x00\x0A\x00\x34\x04", 12), {u"ёж", u"д"}},
      {"UTF-16 BE", std::string("\xFE\xFF\x04\x51\x04\x36\x00\x0A\x04\x34", 10), {u"ёж", u"д"}},
  };
  for (const auto& c : cases) {
    WriteBytes("list.txt", c.bytes);
    const lexpand::LineStore store = lexpand::LoadLineStore("list.txt");
    std::vector<std::u16string> got;
    for (std::size_t i = 0; i < store.size(); ++i) got.push_back(store.Text(i));
    EXPECT_EQ(got, c.lines) << c.what;
  }
}

TEST_F(LoadLineStore, KeepsBytesOfValidLinesAndReplacesInvalidOnes) {
  lexpand::LineStore store;
  store.AddUtf8("ёж, ёж");
  store.AddUtf8("\xC3");
  store.Add(u"кот");
  ASSERT_EQ(store.size(), 3u);
  EXPECT_EQ(store.Utf8(0), "ёж, ёж");
  EXPECT_EQ(store.Utf8(1), "\xEF\xBF\xBD");
  EXPECT_EQ(store.Utf8(2), "кот");
}

TEST(IsValidUtf8, AgreesWithDecodingAndEncodingAgain) {
  // Random byte strings, rich in lead and continuation bytes and the edges of their ranges.
  const unsigned char kBytes[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1,
                                  0xC2, 0xD1, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1,
                                  0xF3, 0xF4, 0xF5, 0xFF};
  std::mt19937 random(11);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kBytes) - 1), length(0, 8);
  int valid = 0, invalid = 0;
  for (int n = 0; n < 200000; ++n) {
    std::string bytes;
    for (std::size_t k = length(random); k > 0; --k) bytes += static_cast<char>(kBytes[pick(random)]);
    const bool roundTrips = platform::Utf16ToUtf8(platform::Utf8ToUtf16(bytes)) == bytes;
    ASSERT_EQ(lexpand::IsValidUtf8(bytes), roundTrips) << testing::PrintToString(bytes);
    ++(roundTrips ? valid : invalid);
    std::string scratch;
    ASSERT_EQ(std::string(lexpand::AsValidUtf8(bytes, scratch)),
              platform::Utf16ToUtf8(platform::Utf8ToUtf16(bytes)));
  }
  EXPECT_GT(valid, 10000);
  EXPECT_GT(invalid, 10000);
}

TEST_F(LoadLineStore, MissingFileFails) {
  EXPECT_THROW(lexpand::LoadLineStore("absent.txt"), platform::IoError);
}

}  // namespace
