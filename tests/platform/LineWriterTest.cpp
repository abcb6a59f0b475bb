// The line writer: the byte-order mark and CR LF, its ways of replacing a file, the private
// file of a shared folder, writing behind the caller, and write errors.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/LineWriter.h"
#include "tests/support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

using NameList = std::vector<std::string>;
using test_support::ReadBytes;

class LineWriterTest : public test_support::InScratchFolder {};

TEST_F(LineWriterTest, PutsTheMarkFirstAndCrLfAfterEveryLine) {
  platform::Utf8LineWriter writer(Path("w.txt"), platform::WriteMode::Replace);
  writer.WriteLine(u"всё");
  writer.WriteUtf8Line("x");
  writer.WriteLine(u"");
  writer.WritePaddedLine(u"ёж", 4);
  writer.WritePaddedLine(u"ёжик", 2);  // longer than the width: written whole
  writer.WriteUtf8Text("a\r\nb");
  writer.Commit();
  EXPECT_EQ(Read("w.txt"), "\xEF\xBB\xBF\xD0\xB2\xD1\x81\xD1\x91\r\nx\r\n\r\nёж  \r\nёжик\r\na\r\nb");
}

TEST_F(LineWriterTest, ACreateErrorNamesTheFileAndTheReason) {
  try {
    platform::Utf8LineWriter writer(Path("no/such/dir/x.txt"), platform::WriteMode::Replace);
    FAIL() << "no error";
  } catch (const platform::IoError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create " + Path("no/such/dir/x.txt") + ": No such file or directory");
  }
}

TEST_F(LineWriterTest, ReplaceWhenDoneKeepsTheOldFileUntilCommit) {
  const std::string target = Write("out.txt", "old");
  {
    platform::Utf8LineWriter writer(target, platform::WriteMode::ReplaceWhenDone);
    writer.WriteLine(u"new");
    EXPECT_EQ(ReadBytes(target), "old");
    // Destroyed without Commit, as when a run fails: the old file stays, no leftovers.
  }
  EXPECT_EQ(ReadBytes(target), "old");
  EXPECT_EQ(Names(), (NameList{"out.txt", "tmp"}));
  platform::Utf8LineWriter writer(target, platform::WriteMode::ReplaceWhenDone);
  writer.WriteLine(u"new");
  writer.Commit();
  EXPECT_EQ(ReadBytes(target), "\xEF\xBB\xBFnew\r\n");
  EXPECT_EQ(Names(), (NameList{"out.txt", "tmp"}));
}

TEST_F(LineWriterTest, ReplaceWhenDoneThroughALinkReplacesTheFileBehindIt) {
  const std::string target = Write("real.txt", "old");
  fs::create_directory(Path("links"));
  fs::create_symlink(target, Path("links/out.txt"));
  platform::Utf8LineWriter writer(Path("links/out.txt"), platform::WriteMode::ReplaceWhenDone);
  writer.WriteLine(u"new");
  writer.Commit();
  EXPECT_TRUE(fs::is_symlink(Path("links/out.txt")));
  EXPECT_EQ(ReadBytes(target), "\xEF\xBB\xBFnew\r\n");
  EXPECT_EQ(test_support::ListNames(Path("links")), NameList{"out.txt"});
}

TEST_F(LineWriterTest, CreateNewWhenDoneRefusesAFileThatAppearedMeanwhile) {
  const std::string target = Path("hits.txt");
  platform::Utf8LineWriter writer(target, platform::WriteMode::CreateNewWhenDone);
  writer.WriteLine(u"mine");
  Write("hits.txt", "theirs");
  EXPECT_THROW(writer.Commit(), platform::AlreadyExistsError);
  EXPECT_EQ(ReadBytes(target), "theirs");
}

TEST_F(LineWriterTest, CreatePrivateMakesAFreshFileOnlyThisUserCanRead) {
  const mode_t previousMask = ::umask(0);  // so that the mode 0600 comes from the writer
  const std::string path = Path("work.tmp");
  Write("victim.txt", "untouched");
  // What is at the name before the writer comes.
  const std::vector<std::pair<std::string, std::function<void()>>> before = {
      {"nothing", [] {}},
      {"an old file", [&] { Write("work.tmp", "old words"); }},
      {"a link to another file", [&] { fs::create_symlink(Path("victim.txt"), path); }},
      {"a dangling link", [&] { fs::create_symlink(Path("absent.txt"), path); }},
  };
  for (const auto& [what, plant] : before) {
    fs::remove(path);
    plant();
    platform::Utf8LineWriter writer(path, platform::WriteMode::CreatePrivate);
    writer.WritePaddedLine(u"все", 5);
    writer.Commit();
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0) << what;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << what;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << what;
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBFвсе  \r\n") << what;
    EXPECT_EQ(Read("victim.txt"), "untouched") << what;
    EXPECT_FALSE(Exists("absent.txt")) << what;
  }
  ::umask(previousMask);
}

TEST_F(LineWriterTest, CreatePrivateKeepsWhatWasWrittenWithoutCommitAndNamesItsErrors) {
  {
    platform::Utf8LineWriter writer(Path("work.tmp"), platform::WriteMode::CreatePrivate);
    writer.WriteLine(u"x");
  }
  EXPECT_TRUE(Exists("work.tmp"));  // written in place, like Replace: the file stays
  try {
    platform::Utf8LineWriter writer(Path("no/such/dir/work.tmp"), platform::WriteMode::CreatePrivate);
    FAIL() << "no error";
  } catch (const platform::IoError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create " + Path("no/such/dir/work.tmp") + ": No such file or directory");
  }
  fs::create_directory(Path("folder"));
  try {
    platform::Utf8LineWriter writer(Path("folder"), platform::WriteMode::CreatePrivate);
    FAIL() << "no error";
  } catch (const platform::IoError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot replace " + Path("folder") + ": Is a directory");
  }
}

TEST_F(LineWriterTest, CreateAnewNeverWritesThroughALinkAndKeepsTheUsualMode) {
  const mode_t previousMask = ::umask(022);
  const std::string path = Path("workfile1.txt");
  Write("victim.txt", "untouched");
  const std::vector<std::pair<std::string, std::function<void()>>> before = {
      {"nothing", [] {}},
      {"an old file", [&] { Write("workfile1.txt", "old lines"); }},
      {"a link to another file", [&] { fs::create_symlink(Path("victim.txt"), path); }},
      {"a dangling link", [&] { fs::create_symlink(Path("absent.txt"), path); }},
  };
  for (const auto& [what, plant] : before) {
    fs::remove(path);
    plant();
    platform::Utf8LineWriter writer(path, platform::WriteMode::CreateAnew);
    writer.WriteUtf8Line("ёж, ёж");
    writer.Commit();
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0) << what;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << what;
    EXPECT_EQ(st.st_mode & 0777, 0644u) << what;
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBFёж, ёж\r\n") << what;
    EXPECT_EQ(Read("victim.txt"), "untouched") << what;
    EXPECT_FALSE(Exists("absent.txt")) << what;
  }
  ::umask(previousMask);
}

TEST_F(LineWriterTest, AReplacedFileKeepsItsPermissionsAndANewOneGetsTheUsualOnes) {
  const mode_t previousMask = ::umask(022);
  for (const unsigned mode : {0600u, 0640u, 0664u, 0444u}) {
    Write("out.txt", "old");
    fs::permissions(Path("out.txt"), fs::perms(mode));
    platform::Utf8LineWriter writer(Path("out.txt"), platform::WriteMode::ReplaceWhenDone);
    writer.WriteLine(u"new");
    writer.Commit();
    struct stat st {};
    ASSERT_EQ(::stat(Path("out.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode);
    EXPECT_EQ(Read("out.txt"), "\xEF\xBB\xBFnew\r\n");
    fs::remove(Path("out.txt"));
  }
  platform::Utf8LineWriter writer(Path("new.txt"), platform::WriteMode::CreateNewWhenDone);
  writer.Commit();
  struct stat st {};
  ASSERT_EQ(::stat(Path("new.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  ::umask(previousMask);
}

// A name that the folder takes must be writable, however long: the temporary name beside
// it is cut to fit, never inside a UTF-8 sequence.
TEST_F(LineWriterTest, NamesUpToTheFolderLimitCanBeReplaced) {
  std::string yoName = "n";  // 255 bytes, the cut falling inside a "ё"
  for (int i = 0; i < 125; ++i) yoName += "ё";
  yoName += ".txt";
  for (const std::string& name : {std::string(255, 'n'), std::string(244, 'n'), std::string(245, 'n'), yoName}) {
    ASSERT_LE(name.size(), 255u);
    for (const auto mode : {platform::WriteMode::ReplaceWhenDone, platform::WriteMode::CreateNewWhenDone}) {
      fs::remove(Path(name));
      if (mode == platform::WriteMode::ReplaceWhenDone) Write(name, "old");
      platform::Utf8LineWriter writer(Path(name), mode);
      writer.WriteLine(u"new");
      writer.Commit();
      EXPECT_EQ(Read(name), "\xEF\xBB\xBFnew\r\n") << name.size();
      EXPECT_EQ(Names(), (NameList{name, "tmp"}));
    }
    fs::remove(Path(name));
  }
}

TEST_F(LineWriterTest, FinishLeavesTheCompleteFileAsideUntilCommit) {
  Write("out.txt", "old");
  platform::Utf8LineWriter writer(Path("out.txt"), platform::WriteMode::ReplaceWhenDone);
  writer.WriteLine(u"new");
  writer.Finish();
  EXPECT_NE(writer.FinishedPath(), Path("out.txt"));
  EXPECT_EQ(ReadBytes(writer.FinishedPath()), "\xEF\xBB\xBFnew\r\n");
  EXPECT_EQ(Read("out.txt"), "old");
  writer.Commit();
  EXPECT_EQ(writer.FinishedPath(), Path("out.txt"));
  EXPECT_EQ(Read("out.txt"), "\xEF\xBB\xBFnew\r\n");
  EXPECT_EQ(Names(), (NameList{"out.txt", "tmp"}));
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

// ---- Writing behind, as the converter does for its big files: the same bytes as writing in
// place, and no write error lost.

// Lines of many sizes, several buffers' worth, some longer than a buffer.
void WriteLines(platform::Utf8LineWriter& writer) {
  for (int i = 0; i < 60000; ++i) {
    writer.WriteUtf8Line(std::string(static_cast<std::size_t>(i % 97), static_cast<char>('a' + i % 26)));
    if (i % 20000 == 7) writer.WriteUtf8Line(std::string(3u << 20, 'x'));
    if (i % 3 == 0) writer.WriteLine(u"ёж");
  }
}

TEST_F(LineWriterTest, WriteBehindWritesTheSameBytesAsWritingInPlace) {
  for (const auto mode : {platform::WriteMode::Replace, platform::WriteMode::ReplaceWhenDone}) {
    platform::Utf8LineWriter plain(Path("plain.txt"), mode);
    WriteLines(plain);
    plain.Commit();
    platform::Utf8LineWriter behind(Path("behind.txt"), mode);
    behind.WriteBehind();
    WriteLines(behind);
    behind.Commit();
    const std::string expected = Read("plain.txt");
    EXPECT_GT(expected.size(), 10u << 20);
    EXPECT_TRUE(Read("behind.txt") == expected);
  }
}

TEST_F(LineWriterTest, WriteBehindWithoutCommitLeavesTheOldFileAndNoTemporaryFile) {
  Write("out.txt", "old");
  {
    platform::Utf8LineWriter writer(Path("out.txt"), platform::WriteMode::ReplaceWhenDone);
    writer.WriteBehind();
    WriteLines(writer);  // buffers are being written as the writer goes
  }
  EXPECT_EQ(Read("out.txt"), "old");
  EXPECT_EQ(Names(), (NameList{"out.txt", "tmp"}));
}

TEST(LineWriterWriteBehind, AFullDeviceIsAnErrorAndStaysOne) {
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
