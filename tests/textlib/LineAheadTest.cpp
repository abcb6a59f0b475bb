// The read-ahead of decoded lines: the same lines, lengths and zero-byte flags as reading
// the file line by line on one thread, for a plain file (read in the second thread) and
// for a pipe and a small file (read on the caller's thread); and an early close that does not wait.
#include "textlib/LineAhead.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/LineReader.h"
#include "platform/Utf.h"
#include "tests/support/ScratchFolder.h"

using test_support::ScratchFolder;

namespace {

struct ReadLine {
  std::u16string text;
  std::size_t rawBytes;
  bool hasZeroByte;
  bool operator==(const ReadLine&) const = default;
};

// The lines as one thread reads and decodes them.
std::vector<ReadLine> ReferenceLines(const std::string& path) {
  platform::ByteLineReader reader(path, platform::LineRules::Text);
  std::vector<ReadLine> lines;
  std::string raw;
  while (reader.ReadLine(raw))
    lines.push_back({platform::Utf8ToUtf16(raw), raw.size(), raw.find('\0') != std::string::npos});
  return lines;
}

std::vector<ReadLine> LinesAhead(const std::string& path) {
  textlib::LineAhead ahead(std::make_unique<platform::ByteLineReader>(path, platform::LineRules::Text));
  std::vector<ReadLine> lines;
  ReadLine line;
  while (ahead.Next(line.text, line.rawBytes, line.hasZeroByte)) lines.push_back(line);
  // The end stays the end.
  EXPECT_FALSE(ahead.Next(line.text, line.rawBytes, line.hasZeroByte));
  EXPECT_TRUE(line.text.empty());
  ahead.Close();
  return lines;
}

// Many batches' worth of lines: Cyrillic and ASCII, empty lines, every line ending, zero
// bytes, invalid UTF-8, a line far longer than a batch, and a last line without ending.
std::string VariedText() {
  std::mt19937 random(42);
  const std::vector<std::string> pieces = {"слово ", "word ",    "",      "\xD0",   "\xFF\xFE", std::string(1, '\0'),
                                           "ёлка ",  "\xE2\x82", "<N 5>", "{[x]} ", "при-"};
  const std::vector<std::string> endings = {"\n", "\r\n", "\r", "\n\n", "\r\r\n"};
  std::string text = "\xEF\xBB\xBF";
  for (int line = 0; line < 20000; ++line) {
    const int count = static_cast<int>(random() % 12);
    for (int k = 0; k < count; ++k) text += pieces[random() % pieces.size()];
    if (line == 7000) text += std::string(300000, 'a') + "е";
    text += endings[random() % endings.size()];
  }
  return text + "last line";
}

TEST(LineAhead, GivesExactlyTheLinesOfOneThreadForAPlainFile) {
  ScratchFolder folder;
  const std::string path = folder.Write("t.txt", VariedText());
  const auto expected = ReferenceLines(path);
  ASSERT_GT(expected.size(), 20000u);
  EXPECT_EQ(LinesAhead(path), expected);
  // A small file is read on the caller's thread; its lines are the same.
  const std::string small = folder.Write("small.txt", VariedText().substr(0, 100000));
  const auto smallExpected = ReferenceLines(small);
  ASSERT_GT(smallExpected.size(), 1000u);
  EXPECT_EQ(LinesAhead(small), smallExpected);
}

TEST(LineAhead, EmptyAndOneLineFiles) {
  ScratchFolder folder;
  for (const std::string bytes : {"", "\xEF\xBB\xBF", "x", "\n", "a\r\nb\r\n"}) {
    const std::string path = folder.Write("t.txt", bytes);
    EXPECT_EQ(LinesAhead(path), ReferenceLines(path)) << bytes;
  }
}

TEST(LineAhead, ReadsAPipeOnTheCallersThread) {
  ScratchFolder folder;
  const std::string text = VariedText();
  const std::string plain = folder.Write("t.txt", text);
  const std::string fifo = folder.Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    std::size_t done = 0;
    while (fd >= 0 && done < text.size()) {
      const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
      if (put <= 0) break;
      done += static_cast<std::size_t>(put);
    }
    if (fd >= 0) ::close(fd);
  });
  const auto lines = LinesAhead(fifo);
  writer.join();
  EXPECT_EQ(lines, ReferenceLines(plain));
}

TEST(LineAhead, ClosesEarlyWithoutReadingToTheEnd) {
  ScratchFolder folder;
  const std::string path = folder.Write("t.txt", VariedText() + VariedText() + VariedText());
  const auto expected = ReferenceLines(path);
  for (const std::size_t read : {std::size_t{0}, std::size_t{1}, std::size_t{5000}}) {
    textlib::LineAhead ahead(std::make_unique<platform::ByteLineReader>(path, platform::LineRules::Text));
    ReadLine line;
    for (std::size_t k = 0; k < read; ++k) {
      ASSERT_TRUE(ahead.Next(line.text, line.rawBytes, line.hasZeroByte));
      ASSERT_EQ(line, expected[k]);
    }
    ahead.Close();
    EXPECT_FALSE(ahead.Next(line.text, line.rawBytes, line.hasZeroByte));
  }
  // And without Close: the destructor stops the thread.
  textlib::LineAhead dropped(std::make_unique<platform::ByteLineReader>(path, platform::LineRules::Text));
}

}  // namespace
