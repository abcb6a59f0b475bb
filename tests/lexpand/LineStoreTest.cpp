// Whole files of lines held in one buffer: loaded as a string list loads them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "lexpand/LineStore.h"
#include "platform/Errors.h"
#include "platform/StringList.h"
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
      {"invalid UTF-8 after the mark", "\xEF\xBB\xBFа\r\n\xD0\r\nб", {u"а", u"\uFFFD", u"б"}},
      {"only line ends", "\n\r\r\n\r", {u"", u"", u"", u""}},
      {"CR before CR LF", "а\r\r\nб\r", {u"а", u"", u"б"}},
      {"a mark that is not first", "а\xEF\xBB\xBF", {u"а\uFEFF"}},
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

// Random files of letters, line ends, marks and stray bytes load as the string list loads
// them; big ones too, whose check for valid UTF-8 runs in pieces on several threads.
TEST_F(LoadLineStore, AgreesWithTheStringList) {
  const std::string kPieces[] = {"а", "ё", "x", ", ", "\r", "\n", "\r\n", "\xEF\xBB\xBF", "\xD1", "\x91",
                                 "\xE2\x80\x94", "\xF0\x9F\x98\x80"};
  std::mt19937 random(17);
  for (const std::size_t size : {10, 100, 1000, 9000000}) {
    for (int round = 0; round < (size > 100000 ? 3 : 200); ++round) {
      std::string bytes = random() % 2 ? "\xEF\xBB\xBF" : "";
      // Big files: long lines of letters and marks, and no stray byte or one at a random place.
      const bool big = size > 100000;
      std::size_t stray = big && round > 0 ? random() % size : SIZE_MAX;
      while (bytes.size() < size) {
        const std::size_t pick = big ? (random() % 32 ? random() % 4 : 4 + random() % 4)
                                     : random() % std::size(kPieces);
        const std::string& piece = kPieces[pick];
        bytes += piece;
        if (bytes.size() >= stray) {
          bytes += round == 1 ? "\xC3" : "\x80\x80\x80\x80";
          stray = SIZE_MAX;
        }
      }
      WriteBytes("list.txt", bytes);
      const lexpand::LineStore store = lexpand::LoadLineStore("list.txt");
      const std::vector<std::u16string> expected = platform::LoadStringList("list.txt");
      std::vector<std::u16string> got;
      bool valid = true;
      for (std::size_t i = 0; i < store.size(); ++i) {
        got.push_back(store.Text(i));
        valid = valid && lexpand::IsValidUtf8(store.Utf8(i));
      }
      ASSERT_TRUE(got == expected) << size << " bytes, round " << round;
      ASSERT_TRUE(valid) << size << " bytes, round " << round;
    }
  }
}

// A big text with one fault, wherever it lies, gets the answer of one thread.
TEST(IsValidUtf8InParallel, FindsAFaultAnywhere) {
  std::string text;
  while (text.size() < (12u << 20)) text += "ёж, ежа\r\n\xE2\x80\x94x";
  ASSERT_TRUE(lexpand::IsValidUtf8InParallel(text));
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
    const bool valid = lexpand::IsValidUtf8(faulty);
    EXPECT_EQ(lexpand::IsValidUtf8InParallel(faulty), valid) << "at " << at;
    invalid += !valid;
  }
  EXPECT_GT(invalid, 30);
}

// Longer texts, mostly letters of one and two bytes with a few other sequences and stray
// bytes among them, so that the check of sixteen bytes at once meets every kind of block;
// the valid ones are decoded too.
TEST(IsValidUtf8, AgreesWithDecodingAndEncodingAgainOnLongTexts) {
  const std::string kPieces[] = {"ж", "ё", "x", ", ", "\r\n", "Ѐ", "\xDF\xBF", "\xC2\x80", "—",
                                 "\xF4\x8F\xBF\xBF", "\xED\x9F\xBF", "\xD1", "\x91", "\xC1\xBF",
                                 "\xE0\x9F\xBF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"};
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
    ASSERT_EQ(lexpand::IsValidUtf8(bytes), roundTrips) << testing::PrintToString(bytes);
    ++(roundTrips ? valid : invalid);
    if (roundTrips) {  // the decoder of valid text decodes it as the checking one does
      std::u16string text = u"x";
      lexpand::AppendValidUtf8AsUtf16(bytes, text);
      ASSERT_EQ(text, u"x" + platform::Utf8ToUtf16(bytes)) << testing::PrintToString(bytes);
    }
  }
  EXPECT_GT(valid, 30000);
  EXPECT_GT(invalid, 20000);
}

// A file that cannot be mapped (here a pipe) is read instead, with the same lines.
TEST_F(LoadLineStore, ReadsAPipe) {
  ASSERT_EQ(::mkfifo("pipe.txt", 0600), 0);
  std::thread writer([] { WriteBytes("pipe.txt", "\xEF\xBB\xBFёж, ёж\r\nдом\rкот\n"); });
  const lexpand::LineStore store = lexpand::LoadLineStore("pipe.txt");
  writer.join();
  ASSERT_EQ(store.size(), 3u);
  EXPECT_EQ(store.Utf8(0), "ёж, ёж");
  EXPECT_EQ(store.Utf8(2), "кот");
}

TEST_F(LoadLineStore, TakesMoreLinesAfterLoading) {
  WriteBytes("list.txt", "ёж\r\nдом\r\n");
  lexpand::LineStore store = lexpand::LoadLineStore("list.txt");
  store.AddUtf8("кот");
  store.Add(u"лес");
  ASSERT_EQ(store.size(), 4u);
  EXPECT_EQ(store.Utf8(0), "ёж");
  EXPECT_EQ(store.Utf8(1), "дом");
  EXPECT_EQ(store.Utf8(2), "кот");
  EXPECT_EQ(store.Utf8(3), "лес");
}

TEST_F(LoadLineStore, MissingFileFails) {
  EXPECT_THROW(lexpand::LoadLineStore("absent.txt"), platform::IoError);
}

}  // namespace
