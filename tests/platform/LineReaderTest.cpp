// Byte lines as the two sets of line rules read them, from whole files and from pieces.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Errors.h"
#include "platform/LineReader.h"
#include "tests/support/ScratchFolder.h"

namespace {

class LineReaderTest : public test_support::InScratchFolder {};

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
      if (text)
        lines.push_back(line), line.clear(), open = false;
      else
        open = true;  // dropped; the line goes on
    } else {
      line += c, open = true;
    }
  }
  if (open) lines.push_back(line);
  return lines;
}

TEST_F(LineReaderTest, ReadLineAndReadLineViewFollowTheRulesAcrossBufferRefills) {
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
    if (rules == platform::LineRules::Dictionary)
      bytes +=
          "tail\x1A"
          "after";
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

TEST_F(LineReaderTest, PiecesCutAfterLineFeedsGiveTogetherTheLinesOfTheWholeFile) {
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
  const std::string small = Write("small.txt",
                                  "\xEF\xBB\xBF"
                                  "ab\ncd\nef");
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

TEST_F(LineReaderTest, NextLineStartIsJustPastTheFirstLineFeedAtOrAfterTheByte) {
  // A line feed beyond the first read block, too.
  const std::string bytes = "ab\ncd\r\n" + std::string(10000, 'x') + "\nend";
  const std::string path = Write("cut.txt", bytes);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const uint64_t size = bytes.size();
  const uint64_t lastLine = bytes.size() - 3;
  const struct {
    uint64_t at;
    uint64_t start;
  } cases[] = {{0, 3}, {2, 3}, {3, 7}, {6, 7}, {7, lastLine}, {lastLine, size}, {size, size}, {size + 5, size}};
  for (const auto& c : cases) EXPECT_EQ(platform::NextLineStart(fd, c.at, size, path), c.start) << c.at;
  // A file that shrank since its size was taken: the rest runs to the size given.
  EXPECT_EQ(platform::NextLineStart(fd, lastLine, size + 100, path), size + 100);
  ::close(fd);
}

TEST_F(LineReaderTest, DictionaryRulesSplitLines) {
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
      {"a\rb\n", {"ab"}},  // a lone CR is dropped
      {"a\r", {"a"}},
      {"\n\n", {"", ""}},
      {"a\nb\x1A"
       "c\nd",
       {"a", "b"}},  // 0x1A ends the file
      {"\x1A"
       "abc",
       {}},
      {"\xEF\xBB\xBFx", {"\xEF\xBB\xBFx"}},  // no mark is skipped
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadAll(Write("d.txt", c.bytes), platform::LineRules::Dictionary), c.expected)
        << "input " << ::testing::PrintToString(c.bytes);
}

TEST_F(LineReaderTest, TextRulesSplitLines) {
  struct Case {
    std::string bytes;
    Lines expected;
  };
  const Case cases[] = {
      {"a\rb\r\nc\nd", {"a", "b", "c", "d"}},
      {"\xEF\xBB\xBFx\n", {"x"}},
      {"\xEF\xBB\xBF", {}},
      {"\xEF\xBB", {"\xEF\xBB"}},
      {"a\x1A"
       "b",
       {"a\x1A"
        "b"}},
      {"\r\r", {"", ""}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadAll(Write("t.txt", c.bytes), platform::LineRules::Text), c.expected)
        << "input " << ::testing::PrintToString(c.bytes);
}

TEST_F(LineReaderTest, ReadsLinesLongerThanTheBuffer) {
  const std::string longLine(3 << 20, 'x');
  EXPECT_EQ(ReadAll(Write("long.txt", longLine + "\r\nend"), platform::LineRules::Dictionary),
            (Lines{longLine, "end"}));
}

TEST_F(LineReaderTest, SkipBytesStopsAtALineEnd) {
  platform::ByteLineReader reader(Write("s.txt",
                                        "\xEF\xBB\xBF"
                                        "abc\r\n"),
                                  platform::LineRules::Dictionary);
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

TEST_F(LineReaderTest, OpenErrorsNameTheFileAndTheReason) {
  try {
    platform::ByteLineReader reader(Path("missing.txt"), platform::LineRules::Text);
    FAIL() << "no error";
  } catch (const platform::IoError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open " + Path("missing.txt") + ": No such file or directory");
  }
  try {
    platform::ByteLineReader reader(Root(), platform::LineRules::Text);
    FAIL() << "no error";
  } catch (const platform::IoError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot read " + Root() + ": Is a directory");
  }
}

}  // namespace
