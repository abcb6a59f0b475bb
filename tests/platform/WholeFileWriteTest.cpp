// A file of given bytes put in place whole: as a new file that never replaces anything, or
// in place of the file at a name; both through the line writer, without its byte-order mark.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/LineWriter.h"
#include "tests/support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

using NameList = std::vector<std::string>;
using test_support::ReadBytes;

class WholeFileWriteTest : public test_support::InScratchFolder {};

// Bytes that a text writer would change: none, a mark of another encoding, NUL, a lone
// CR, invalid UTF-8, and more than the writer's buffer holds.
std::vector<std::pair<std::string, std::string>> ContentsKeptAsGiven() {
  std::string big;
  for (int i = 0; big.size() < (5u << 20) / 2; ++i) big += std::to_string(i) + (i % 7 == 0 ? "\r" : " ");
  return {
      {"nothing", ""},
      {"UTF-16 with its mark", std::string("\xFF\xFE\x35\x04\x0A\x00", 6)},
      {"NUL and a lone CR", std::string("a\0b\rc", 5)},
      {"invalid UTF-8", "\xD0\xB5\xFF\xC3("},
      {"a UTF-8 mark given by the caller", "\xEF\xBB\xBFвсё\r\n"},
      {"two and a half buffers", big},
  };
}

TEST_F(WholeFileWriteTest, WriteNewFileWritesExactlyTheBytesAndLeavesNothingElse) {
  for (const auto& [what, bytes] : ContentsKeptAsGiven()) {
    fs::remove(Path("copy.txt"));
    platform::WriteNewFile(Path("copy.txt"), bytes);
    EXPECT_EQ(Read("copy.txt"), bytes) << what;
    EXPECT_EQ(Names(), (NameList{"copy.txt", "tmp"})) << what;
  }
}

TEST_F(WholeFileWriteTest, WriteFileReplacingWritesExactlyTheBytesOverAnOldFileOrNone) {
  for (const bool old : {false, true}) {
    for (const auto& [what, bytes] : ContentsKeptAsGiven()) {
      fs::remove(Path("copy.txt"));
      if (old) Write("copy.txt", "old and longer than some of the new contents");
      platform::WriteFileReplacing(Path("copy.txt"), bytes);
      EXPECT_EQ(Read("copy.txt"), bytes) << what << (old ? " over an old file" : "");
      EXPECT_EQ(Names(), (NameList{"copy.txt", "tmp"})) << what;
    }
  }
}

TEST_F(WholeFileWriteTest, WriteNewFileRefusesAnythingOfTheNameAndTouchesNothing) {
  Write("victim.txt", "untouched");
  const std::string path = Path("copy.txt");
  struct Case {
    std::string what;
    std::function<void()> plant;
    std::string kept;  // what reading the name gives afterwards
  };
  const std::vector<Case> planted = {
      {"a file", [&] { Write("copy.txt", "old"); }, "old"},
      {"an empty file", [&] { Write("copy.txt", ""); }, ""},
      {"a folder", [&] { fs::create_directory(path); }, ""},
      {"a link to a file", [&] { fs::create_symlink(Path("victim.txt"), path); }, "untouched"},
      {"a dangling link", [&] { fs::create_symlink(Path("absent.txt"), path); }, ""},
  };
  for (const auto& c : planted) {
    fs::remove(path);
    c.plant();
    const fs::file_type type = fs::symlink_status(path).type();
    try {
      platform::WriteNewFile(path, "new");
      ADD_FAILURE() << "no refusal for " << c.what;
    } catch (const platform::EndProgramError& e) {
      EXPECT_EQ(std::string(e.what()), "File " + path + " already exists. Not overwritten.") << c.what;
    }
    EXPECT_EQ(fs::symlink_status(path).type(), type) << c.what;
    EXPECT_EQ(Read("copy.txt"), c.kept) << c.what;
    EXPECT_EQ(Read("victim.txt"), "untouched") << c.what;
    EXPECT_EQ(Names(), (NameList{"copy.txt", "tmp", "victim.txt"})) << c.what;
  }
}

TEST_F(WholeFileWriteTest, AFailureNamesTheFileAndLeavesNoTemporaryFile) {
  fs::create_directory(Path("locked"));
  fs::permissions(Path("locked"), fs::perms::owner_read | fs::perms::owner_exec);
  const bool root = ::geteuid() == 0;  // root writes into a folder without write permission
  struct Case {
    std::string what;
    std::function<void(const std::string&)> write;
    std::string path;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"new, missing folder", [](const std::string& p) { platform::WriteNewFile(p, "x"); }, Path("no/such/copy.txt"),
       "Cannot create " + Path("no/such/copy.txt") + ": No such file or directory"},
      {"replacing, missing folder", [](const std::string& p) { platform::WriteFileReplacing(p, "x"); },
       Path("no/such/copy.txt"), "Cannot create " + Path("no/such/copy.txt") + ": No such file or directory"},
      {"new, folder without write permission", [](const std::string& p) { platform::WriteNewFile(p, "x"); },
       Path("locked/copy.txt"), root ? "" : "Cannot create " + Path("locked/copy.txt") + ": Permission denied"},
      {"replacing a folder", [](const std::string& p) { platform::WriteFileReplacing(p, "x"); }, Path("locked"),
       "Cannot create " + Path("locked") + ": Is a directory"},
  };
  for (const auto& c : cases) {
    if (c.message.empty()) continue;
    try {
      c.write(c.path);
      ADD_FAILURE() << "no error: " << c.what;
    } catch (const platform::IoError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.what;
    }
    EXPECT_EQ(Names(), (NameList{"locked", "tmp"})) << c.what;
    EXPECT_EQ(test_support::ListNames(Path("locked")), NameList{}) << c.what;
  }
  fs::permissions(Path("locked"), fs::perms::owner_all);
}

// A device cannot be replaced by moving a file over it: the bytes are written into it, and
// its failure is the write's.
TEST(WholeFileWrite, ReplacingAFullDeviceIsAWriteErrorAndTheDeviceStays) {
  if (!platform::FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  try {
    platform::WriteFileReplacing("/dev/full", "x");
    FAIL() << "no error";
  } catch (const platform::IoError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot write /dev/full: No space left on device");
  }
  struct stat st {};
  ASSERT_EQ(::lstat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// A name the user chose through a link means the file behind it, which keeps its
// permissions as a replaced output does.
TEST_F(WholeFileWriteTest, ReplacingThroughALinkReplacesTheFileBehindItAndKeepsItsMode) {
  const std::string target = Write("real.txt", "old");
  fs::permissions(target, fs::perms(0600));
  fs::create_directory(Path("links"));
  fs::create_symlink(target, Path("links/copy.txt"));
  platform::WriteFileReplacing(Path("links/copy.txt"), "new");
  EXPECT_TRUE(fs::is_symlink(Path("links/copy.txt")));
  EXPECT_EQ(ReadBytes(target), "new");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(test_support::ListNames(Path("links")), NameList{"copy.txt"});
  EXPECT_EQ(Names(), (NameList{"links", "real.txt", "tmp"}));
}

TEST_F(WholeFileWriteTest, ANewFileGetsThePermissionsTheUmaskGives) {
  for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
    const mode_t previous = ::umask(mask);
    fs::remove(Path("new.txt"));
    fs::remove(Path("fresh.txt"));
    platform::WriteNewFile(Path("new.txt"), "x");
    platform::WriteFileReplacing(Path("fresh.txt"), "x");
    ::umask(previous);
    for (const char* name : {"new.txt", "fresh.txt"}) {
      struct stat st {};
      ASSERT_EQ(::stat(Path(name).c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask) << name << " with umask " << mask;
    }
  }
}

// Without the mark the writer's lines are the caller's bytes and CR LF alone.
TEST_F(WholeFileWriteTest, AWriterStartingWithNothingWritesNoMark) {
  for (const auto mode : {platform::WriteMode::Replace, platform::WriteMode::ReplaceWhenDone,
                          platform::WriteMode::CreateNewWhenDone, platform::WriteMode::CreateAnew}) {
    fs::remove(Path("out.txt"));
    platform::Utf8LineWriter writer(Path("out.txt"), mode, platform::FileStart::Nothing);
    writer.WriteLine(u"ёж");
    writer.WriteUtf8Line("x");
    writer.Commit();
    EXPECT_EQ(Read("out.txt"), "ёж\r\nx\r\n") << static_cast<int>(mode);
  }
}

}  // namespace
