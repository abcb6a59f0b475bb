// Whole files of lines held in one buffer: loaded as a string list loads them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "converter/LineStore.h"
#include "platform/Errors.h"
#include "platform/StringList.h"
#include "platform/Utf.h"
#include "tests/support/ScratchFolder.h"

namespace {

using test_support::WriteBytes;

struct LoadCase {
  const char* what;
  std::string bytes;
  std::vector<std::u16string> lines;
};

class LoadLineStore : public test_support::InScratchFolder {};

TEST_F(LoadLineStore, ReadsTheEncodingFromTheMarkAndBreaksAtAnyLineEnd) {
  const std::vector<LoadCase> cases = {
      {"empty", "", {}},
      {"mark only", "\xEF\xBB\xBF", {}},
      {"UTF-8 with mark",
       "\xEF\xBB\xBF"
       "ёж, ёж\r\nдом\rкот\nлес",
       {u"ёж, ёж", u"дом", u"кот", u"лес"}},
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
    const converter::LineStore store = converter::LoadLineStore("list.txt");
    std::vector<std::u16string> got;
    for (std::size_t i = 0; i < store.size(); ++i) got.push_back(platform::Utf8ToUtf16(store.Utf8(i)));
    EXPECT_EQ(got, c.lines) << c.what;
  }
}

TEST_F(LoadLineStore, KeepsBytesOfValidLinesAndReplacesInvalidOnes) {
  converter::LineStore store;
  store.AddUtf8("ёж, ёж");
  store.AddUtf8("\xC3");
  store.Add(u"кот");
  ASSERT_EQ(store.size(), 3u);
  EXPECT_EQ(store.Utf8(0), "ёж, ёж");
  EXPECT_EQ(store.Utf8(1), "\xEF\xBF\xBD");
  EXPECT_EQ(store.Utf8(2), "кот");
}

// Random files of letters, line ends, marks and stray bytes load as the string list loads
// them; big ones too, whose check for valid UTF-8 runs in pieces on several threads.
TEST_F(LoadLineStore, AgreesWithTheStringList) {
  const std::string kPieces[] = {
      "а", "ё", "x", ", ", "\r", "\n", "\r\n", "\xEF\xBB\xBF", "\xD1", "\x91", "\xE2\x80\x94", "\xF0\x9F\x98\x80"};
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
      const converter::LineStore store = converter::LoadLineStore("list.txt");
      const std::vector<std::u16string> expected = platform::LoadStringList("list.txt");
      std::vector<std::u16string> got;
      bool valid = true;
      for (std::size_t i = 0; i < store.size(); ++i) {
        got.push_back(platform::Utf8ToUtf16(store.Utf8(i)));
        valid = valid && platform::IsValidUtf8(store.Utf8(i));
      }
      ASSERT_TRUE(got == expected) << size << " bytes, round " << round;
      ASSERT_TRUE(valid) << size << " bytes, round " << round;
    }
  }
}

// A file that cannot be mapped (here a pipe) is read instead, with the same lines.
TEST_F(LoadLineStore, ReadsAPipe) {
  ASSERT_EQ(::mkfifo("pipe.txt", 0600), 0);
  std::thread writer([] { WriteBytes("pipe.txt", "\xEF\xBB\xBFёж, ёж\r\nдом\rкот\n"); });
  const converter::LineStore store = converter::LoadLineStore("pipe.txt");
  writer.join();
  ASSERT_EQ(store.size(), 3u);
  EXPECT_EQ(store.Utf8(0), "ёж, ёж");
  EXPECT_EQ(store.Utf8(2), "кот");
}

TEST_F(LoadLineStore, TakesMoreLinesAfterLoading) {
  WriteBytes("list.txt", "ёж\r\nдом\r\n");
  converter::LineStore store = converter::LoadLineStore("list.txt");
  store.AddUtf8("кот");
  store.Add(u"лес");
  ASSERT_EQ(store.size(), 4u);
  EXPECT_EQ(store.Utf8(0), "ёж");
  EXPECT_EQ(store.Utf8(1), "дом");
  EXPECT_EQ(store.Utf8(2), "кот");
  EXPECT_EQ(store.Utf8(3), "лес");
}

TEST_F(LoadLineStore, MissingFileFails) { EXPECT_THROW(converter::LoadLineStore("absent.txt"), platform::IoError); }

// A regular file that yields fewer bytes than its size said when it was opened is what a
// file cut short by another program while it is read looks like. A sysfs attribute file
// states a size of a whole page and holds a few bytes, which makes that case repeatable:
// the load fails with a message (no signal ends the run), and the list is not taken short.
TEST_F(LoadLineStore, AFileShorterThanItsSizeFailsWithAMessage) {
  const std::string path = "/sys/devices/system/cpu/online";
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 64)
    GTEST_SKIP() << path << " is missing or does not state a page as its size";
  try {
    (void)converter::LoadLineStore(path);
    FAIL() << "a file shorter than its size was loaded";
  } catch (const platform::IoError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot read " + path + ": the file was cut short while it was read");
  }
}

}  // namespace
