// Byte-line reading rules, the line writer's modes and failures, and string lists.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string_view>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/LineReader.h"
#include "platform/LineWriter.h"
#include "platform/StringList.h"

namespace fs = std::filesystem;

namespace {

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("platform_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  fs::path dir_;
};

std::vector<std::string> ReadAll(const std::string& path, platform::LineRules rules) {
  platform::ByteLineReader reader(path, rules);
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line)) lines.push_back(line);
  return lines;
}

using Lines = std::vector<std::string>;

// The rules as they read, one byte at a time: the reference for the buffered reader.
Lines SplitByRules(std::string bytes, platform::LineRules rules) {
  const bool text = rules == platform::LineRules::Text;
  if (text && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  Lines lines;
  std::string line;
  bool open = false;  // bytes seen since the last line ended
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (!text && c == '\x1A') break;
    if (c == '\n' || (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) {
      if (c == '\r') ++i;
      lines.push_back(line), line.clear(), open = false;
    } else if (c == '\r') {
      if (text) lines.push_back(line), line.clear(), open = false;
      else open = true;  // dropped; the line goes on
    } else {
      line += c, open = true;
    }
  }
  if (open) lines.push_back(line);
  return lines;
}

TEST_F(TempDir, ReadLineAndReadLineViewFollowTheRulesAcrossBufferRefills) {
  // Over 3 MB of short and long lines with every kind of ending, so that lines and CR LF
  // pairs straddle the 1 MB buffer's refills.
  std::mt19937 random(11);
  const std::string pieces[] = {"a", "слово", " ", "\r", "\n", "\r\n", "\x1A", std::string(1, '\0')};
  for (const auto rules : {platform::LineRules::Text, platform::LineRules::Dictionary}) {
    std::string bytes = "\xEF\xBB\xBF";
    while (bytes.size() < (std::size_t{3} << 20)) {
      const auto& piece = pieces[random() % 8];
      if (piece == "\x1A" && (rules == platform::LineRules::Dictionary || random() % 2)) continue;
      bytes += random() % 500 == 0 ? std::string(random() % 300000, 'x') : piece;
    }
    if (rules == platform::LineRules::Dictionary) bytes += "tail\x1A" "after";
    const std::string path = Write("lines.txt", bytes);
    const Lines expected = SplitByRules(bytes, rules);
    EXPECT_EQ(ReadAll(path, rules), expected);
    platform::ByteLineReader reader(path, rules);
    Lines viewed;
    std::string_view line;
    while (reader.ReadLineView(line)) viewed.emplace_back(line);
    EXPECT_EQ(viewed, expected);
    EXPECT_FALSE(reader.ReadLineView(line));
  }
}

TEST_F(TempDir, PiecesCutAfterLineFeedsGiveTogetherTheLinesOfTheWholeFile) {
  std::mt19937 random(12);
  const std::string pieces[] = {"a", "слово", "\r", "\n", "\r\n", "\n\n"};
  std::string bytes = "\xEF\xBB\xBF";
  while (bytes.size() < (std::size_t{3} << 20)) bytes += pieces[random() % 6];
  bytes += "last";
  const std::string path = Write("lines.txt", bytes);
  const Lines whole = ReadAll(path, platform::LineRules::Text);
  std::vector<uint64_t> lineFeeds;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\n') lineFeeds.push_back(i + 1);
  for (int round = 0; round < 5; ++round) {
    std::vector<uint64_t> cuts = {0};
    for (int k = 0; k < 1 + round; ++k) cuts.push_back(lineFeeds[random() % lineFeeds.size()]);
    cuts.push_back(bytes.size());
    std::sort(cuts.begin(), cuts.end());
    Lines joined;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
      platform::ByteLineReader reader(path, platform::LineRules::Text, cuts[k], cuts[k + 1]);
      std::string_view line;
      while (reader.ReadLineView(line)) joined.emplace_back(line);
    }
    EXPECT_EQ(joined, whole) << "round " << round;
  }
  // A piece is the whole file for its reader: no byte before or after it is read.
  const std::string small = Write("small.txt", "\xEF\xBB\xBF" "ab\ncd\nef");
  platform::ByteLineReader middle(small, platform::LineRules::Text, 6, 9);
  std::string line;
  ASSERT_TRUE(middle.ReadLine(line));
  EXPECT_EQ(line, "cd");
  EXPECT_FALSE(middle.ReadLine(line));
  platform::ByteLineReader first(small, platform::LineRules::Text, 0, 6);
  ASSERT_TRUE(first.ReadLine(line));
  EXPECT_EQ(line, "ab");  // the mark is skipped at offset 0
  EXPECT_FALSE(first.ReadLine(line));
}

TEST_F(TempDir, DictionaryRulesSplitLines) {
  struct Case {
    std::string bytes;
    Lines expected;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\n", {"ab"}},               // a lone CR is dropped
      {"a\r", {"a"}},
      {"\n\n", {"", ""}},
      {"a\nb\x1A" "c\nd", {"a", "b"}},  // 0x1A ends the file
      {"\x1A" "abc", {}},
      {"\xEF\xBB\xBF" "x", {"\xEF\xBB\xBF" "x"}},  // no mark is skipped
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadAll(Write("d.txt", c.bytes), platform::LineRules::Dictionary), c.expected)
        << "input " << ::testing::PrintToString(c.bytes);
}

TEST_F(TempDir, TextRulesSplitLines) {
  struct Case {
    std::string bytes;
    Lines expected;
  };
  const Case cases[] = {
      {"a\rb\r\nc\nd", {"a", "b", "c", "d"}},
      {"\xEF\xBB\xBF" "x\n", {"x"}},
      {"\xEF\xBB\xBF", {}},
      {"\xEF\xBB", {"\xEF\xBB"}},
      {"a\x1A" "b", {"a\x1A" "b"}},
      {"\r\r", {"", ""}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadAll(Write("t.txt", c.bytes), platform::LineRules::Text), c.expected)
        << "input " << ::testing::PrintToString(c.bytes);
}

TEST_F(TempDir, ReadsLinesLongerThanTheBuffer) {
  const std::string longLine(3 << 20, 'x');
  EXPECT_EQ(ReadAll(Write("long.txt", longLine + "\r\nend"), platform::LineRules::Dictionary),
            (Lines{longLine, "end"}));
}

TEST_F(TempDir, SkipBytesStopsAtALineEnd) {
  platform::ByteLineReader reader(Write("s.txt", "\xEF\xBB\xBF" "abc\r\n"), platform::LineRules::Dictionary);
  reader.SkipBytes(3);
  std::string line;
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "abc");
  platform::ByteLineReader shortOne(Write("s2.txt", "a\nb"), platform::LineRules::Dictionary);
  shortOne.SkipBytes(3);
  ASSERT_TRUE(shortOne.ReadLine(line));
  EXPECT_EQ(line, "");
  ASSERT_TRUE(shortOne.ReadLine(line));
  EXPECT_EQ(line, "b");
}

TEST_F(TempDir, OpenErrorsNameTheFileAndTheReason) {
  try {
    platform::ByteLineReader reader(Path("missing.txt"), platform::LineRules::Text);
    FAIL() << "no error";
  } catch (const platform::IoError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open " + Path("missing.txt") + ": No such file or directory");
  }
  EXPECT_THROW(platform::ByteLineReader(dir_.string(), platform::LineRules::Text), platform::IoError);
  EXPECT_THROW(platform::Utf8LineWriter(Path("no/such/dir/x.txt"), platform::WriteMode::Replace),
               platform::IoError);
}

TEST_F(TempDir, WriterPutsTheMarkFirstAndCrLfAfterEveryLine) {
  platform::Utf8LineWriter writer(Path("w.txt"), platform::WriteMode::Replace);
  writer.WriteLine(u"всё");
  writer.WriteUtf8Line("x");
  writer.WriteLine(u"");
  writer.Commit();
  EXPECT_EQ(Read(Path("w.txt")), "\xEF\xBB\xBF\xD0\xB2\xD1\x81\xD1\x91\r\nx\r\n\r\n");
}

TEST_F(TempDir, ReplaceWhenDoneKeepsTheOldFileUntilCommit) {
  const std::string target = Write("out.txt", "old");
  {
    platform::Utf8LineWriter writer(target, platform::WriteMode::ReplaceWhenDone);
    writer.WriteLine(u"new");
    EXPECT_EQ(Read(target), "old");
    // Destroyed without Commit, as when a run fails: the old file stays, no leftovers.
  }
  EXPECT_EQ(Read(target), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  platform::Utf8LineWriter writer(target, platform::WriteMode::ReplaceWhenDone);
  writer.WriteLine(u"new");
  writer.Commit();
  EXPECT_EQ(Read(target), "\xEF\xBB\xBFnew\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(TempDir, ReplaceWhenDoneThroughALinkReplacesTheFileBehindIt) {
  const std::string target = Write("real.txt", "old");
  fs::create_directory(dir_ / "links");
  fs::create_symlink(target, dir_ / "links" / "out.txt");
  platform::Utf8LineWriter writer(Path("links/out.txt"), platform::WriteMode::ReplaceWhenDone);
  writer.WriteLine(u"new");
  writer.Commit();
  EXPECT_TRUE(fs::is_symlink(dir_ / "links" / "out.txt"));
  EXPECT_EQ(Read(target), "\xEF\xBB\xBFnew\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "links"), fs::directory_iterator()), 1);
}

TEST_F(TempDir, CreateNewWhenDoneRefusesAFileThatAppearedMeanwhile) {
  const std::string target = Path("hits.txt");
  platform::Utf8LineWriter writer(target, platform::WriteMode::CreateNewWhenDone);
  writer.WriteLine(u"mine");
  Write("hits.txt", "theirs");
  EXPECT_THROW(writer.Commit(), platform::AlreadyExistsError);
  EXPECT_EQ(Read(target), "theirs");
}

TEST(LineWriter, AFullDeviceIsAnError) {
  if (!platform::FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  platform::Utf8LineWriter writer("/dev/full", platform::WriteMode::Replace);
  writer.WriteLine(u"x");
  try {
    writer.Commit();
    FAIL() << "no error";
  } catch (const platform::IoError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot write /dev/full: No space left on device");
  }
}

TEST_F(TempDir, StringListTakesTheEncodingFromTheMark) {
  struct Case {
    std::string bytes;
    std::vector<std::u16string> expected;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBF" "a\r\nb\rc\nd\r\n", {u"a", u"b", u"c", u"d"}},
      {"\xEF\xBB\xBF", {}},
      {"", {}},
      {"\xD1\x91\n\n", {u"ё", u""}},                    // no mark: UTF-8
      {std::string("\xFF\xFE\x51\x04\r\0\n\0x\0", 10), {u"ё", u"x"}},  // UTF-16 LE
      {std::string("\xFE\xFF\x04\x51\0\n", 6), {u"ё"}},                // UTF-16 BE
      {std::string("\xFF\xFE" "a", 3), {u"\uFFFD"}},                      // odd byte
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::LoadStringList(Write("l.txt", c.bytes)), c.expected)
        << ::testing::PrintToString(c.bytes);
}

TEST_F(TempDir, StringListSavesUtf8WithMarkAndCrLf) {
  platform::SaveStringList({u"ёж", u""}, Path("s.txt"), platform::WriteMode::ReplaceWhenDone);
  EXPECT_EQ(Read(Path("s.txt")), "\xEF\xBB\xBF\xD1\x91\xD0\xB6\r\n\r\n");
  EXPECT_EQ(platform::LoadStringList(Path("s.txt")), (std::vector<std::u16string>{u"ёж", u""}));
}

}  // namespace
