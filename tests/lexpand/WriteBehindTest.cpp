// The line writer's write-behind mode, which the converter uses for its big files: the
// same bytes as writing in place, and no write error lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/LineWriter.h"
#include "tests/lexpand/TestSupport.h"

namespace {

using lexpand_test::ReadBytes;

class WriteBehind : public lexpand_test::InScratchDir {};

// Lines of many sizes, several buffers' worth, some longer than a buffer.
void WriteLines(platform::Utf8LineWriter& writer) {
  for (int i = 0; i < 60000; ++i) {
    writer.WriteUtf8Line(std::string(static_cast<std::size_t>(i % 97), static_cast<char>('a' + i % 26)));
    if (i % 20000 == 7) writer.WriteUtf8Line(std::string(3u << 20, 'x'));
    if (i % 3 == 0) writer.WriteLine(u"ёж");
  }
}

TEST_F(WriteBehind, WritesTheSameBytesAsWritingInPlace) {
  for (const auto mode : {platform::WriteMode::Replace, platform::WriteMode::ReplaceWhenDone}) {
    platform::Utf8LineWriter plain(Path("plain.txt"), mode);
    WriteLines(plain);
    plain.Commit();
    platform::Utf8LineWriter behind(Path("behind.txt"), mode);
    behind.WriteBehind();
    WriteLines(behind);
    behind.Commit();
    const std::string expected = ReadBytes(Path("plain.txt"));
    EXPECT_GT(expected.size(), 10u << 20);
    EXPECT_TRUE(ReadBytes(Path("behind.txt")) == expected);
  }
}

TEST_F(WriteBehind, WithoutCommitLeavesTheOldFileAndNoTemporaryFile) {
  lexpand_test::WriteBytes(Path("out.txt"), "old");
  {
    platform::Utf8LineWriter writer(Path("out.txt"), platform::WriteMode::ReplaceWhenDone);
    writer.WriteBehind();
    WriteLines(writer);  // buffers are being written as the writer goes
  }
  EXPECT_EQ(ReadBytes(Path("out.txt")), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1);
}

TEST(WriteBehindDevice, AFullDeviceIsAnErrorAndStaysOne) {
  if (!platform::FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (const bool bigger : {false, true}) {
    platform::Utf8LineWriter writer("/dev/full", platform::WriteMode::Replace);
    writer.WriteBehind();
    const auto write = [&] {
      if (bigger) WriteLines(writer);
      writer.WriteLine(u"x");
      writer.Commit();
    };
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        write();
        FAIL() << "no error";
      } catch (const platform::IoError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot write /dev/full: No space left on device");
      }
    }
  }
}

}  // namespace
