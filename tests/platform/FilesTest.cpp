// Names on disk and the one whole-file read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "tests/support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

class FilesTest : public test_support::InScratchFolder {};

TEST_F(FilesTest, FileExistsForAnyNameIsRegularFileOnlyForFiles) {
  Write("file.txt", "x");
  fs::create_directory(Path("folder"));
  fs::create_symlink(Path("file.txt"), Path("link"));
  fs::create_symlink(Path("absent.txt"), Path("dangling"));
  struct Case {
    std::string name;
    bool exists;
    bool regular;
  };
  const Case cases[] = {{"file.txt", true, true},
                        {"folder", true, false},
                        {"link", true, true},
                        {"dangling", true, false},
                        {"absent.txt", false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(platform::FileExists(Path(c.name)), c.exists) << c.name;
    EXPECT_EQ(platform::IsRegularFile(Path(c.name)), c.regular) << c.name;
  }
  EXPECT_FALSE(platform::FileExists(""));
  EXPECT_FALSE(platform::IsRegularFile(""));
}

TEST_F(FilesTest, ReadWholeFileGivesEveryByteOfAFileOrAPipe) {
  std::mt19937 random(5);
  std::string bytes(300000, '\0');  // several of the read's chunks, zero bytes included
  for (char& b : bytes) b = static_cast<char>(random() % 256);
  EXPECT_EQ(platform::ReadWholeFile(Write("data.bin", bytes)), bytes);
  EXPECT_EQ(platform::ReadWholeFile(Write("empty.txt", "")), "");

  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
  std::thread writer([&] { test_support::WriteBytes(Path("pipe"), bytes); });
  const std::string fromPipe = platform::ReadWholeFile(Path("pipe"));
  writer.join();
  EXPECT_EQ(fromPipe, bytes);
}

TEST_F(FilesTest, ReadWholeFileErrorsNameTheFileAndTheReason) {
  fs::create_directory(Path("folder"));
  const std::pair<std::string, std::string> cases[] = {
      {Path("absent.txt"), "Cannot open " + Path("absent.txt") + ": No such file or directory"},
      {Path("folder"), "Cannot read " + Path("folder") + ": Is a directory"},
  };
  for (const auto& [path, message] : cases) {
    try {
      platform::ReadWholeFile(path);
      ADD_FAILURE() << "no error for " << path;
    } catch (const platform::IoError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
}

}  // namespace

namespace {

class AbsolutePathTest : public test_support::InScratchFolder {};

TEST_F(AbsolutePathTest, PutsTheCurrentFolderInFrontAndKeepsDotDot) {
  const std::string here = fs::current_path().string();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"t.txt", here + "/t.txt"},
      {"./t.txt", here + "/t.txt"},
      {"a//b/./t.txt", here + "/a/b/t.txt"},
      {"link/../t.txt", here + "/link/../t.txt"},
      {"../t.txt", here + "/../t.txt"},
      {"/x/../y/t.txt", "/x/../y/t.txt"},
      {"/x/./y//t.txt", "/x/y/t.txt"},
      {"folder/", here + "/folder/"},
      {"/", "/"},
  };
  for (const auto& [path, absolute] : cases) EXPECT_EQ(platform::AbsolutePath(path), absolute) << path;
}

TEST_F(AbsolutePathTest, NamesTheFileThePathLeadsToThroughALink) {
  // far/inner is reached through the link; ".." after it is far, not this folder.
  fs::create_directories(Path("far/inner"));
  Write("far/t.txt", "far");
  Write("t.txt", "near");
  fs::create_directory_symlink(Path("far/inner"), Path("link"));
  EXPECT_EQ(test_support::ReadBytes(platform::AbsolutePath("link/../t.txt")), "far");
}

}  // namespace
