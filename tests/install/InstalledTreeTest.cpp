// `cmake --install` of this build tree into a scratch prefix: every file in its place, and
// the installed programs, run from there, find the installed ё-form list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"
#include "tests/support/ScratchFolder.h"

namespace {

using test_support::CaseFolder;
using test_support::PathExists;
using test_support::ReadBytes;
using test_support::RunProgram;
using test_support::RunResult;

// Installs the build tree into a new prefix before each test, then examines the result from
// outside, as a user would meet it. SetUp runs the install and leaves its root in prefix_; the
// test bodies build their paths from that and start the installed programs as child processes,
// comparing exit status, output and written files. Input files go into folder_, which is also
// handed to RunProgram, so the programs can be given bare file names. Nothing is shared between
// tests: each has its own folder and pays for its own install.
class InstalledTree : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef YO_HAVE_DEFAULT_LIST
    // The skip returns from SetUp, so nothing is installed, and GoogleTest then leaves out the
    // test body too. This holds for every test of the fixture, including those that don't read the
    // list.
    GTEST_SKIP() << "the build has no default ё-form list (no hunspell-ru)";
#endif
    // The prefix lies inside the test's own folder, so the install touches no system directory.
    prefix_ = folder_.Root() + "/prefix";
    const RunResult run = RunProgram(YO_CMAKE_COMMAND, {"--install", YO_BINARY_DIR, "--prefix", prefix_}, folder_);
    // A fatal failure here keeps the test body from running against a half-filled prefix.
    ASSERT_EQ(run.status, 0) << run.stdOut << run.stdErr;
  }
  CaseFolder folder_;
  std::string prefix_;
};

// EXPECT rather than ASSERT in the loop, so a single run names every file that is missing.
TEST_F(InstalledTree, HoldsEveryFileInItsPlace) {
  for (const char* file :
       {"bin/lexpand", "bin/yofind", "share/man/man1/lexpand.1", "share/man/man1/yofind.1",
        "share/applications/lexpand.desktop", "share/applications/yofind.desktop",
        "share/icons/hicolor/scalable/apps/lexpand.svg", "share/icons/hicolor/scalable/apps/yofind.svg",
        "share/icons/hicolor/48x48/apps/lexpand.png", "share/icons/hicolor/48x48/apps/yofind.png",
        "share/yofind/kelmora_forms_e.txt", "share/man/ru/man1/lexpand.1", "share/man/ru/man1/yofind.1",
        "share/locale/ru/LC_MESSAGES/yotools.mo", "share/locale/en/LC_MESSAGES/yotools.mo"})
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix_ + "/" + file)) << file;
  // A PNG of 48×48: the size is in its header.
  const std::string png = ReadBytes(prefix_ + "/share/icons/hicolor/48x48/apps/yofind.png");
  // 24 bytes reach to the end of the height: signature 8, chunk length 4, chunk type 4, width 4,
  // height 4. The check is fatal because substr(16, 8) throws on a string shorter than 16.
  ASSERT_GE(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // Width and height are big-endian 32-bit numbers, and 0x30 is 48. The length 8 is passed
  // explicitly, since the literal starts with a zero byte and would otherwise give an empty
  // string.
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\x30\0\0\0\x30", 8));
}

TEST_F(InstalledTree, TheInstalledCheckerUsesTheInstalledList) {
  // The text has "елки" with a plain е; the hits must offer "ёлки", which the program can only
  // know from the list.
  folder_.Write("story.txt", "Все елки зелены.\n");
  const RunResult run = RunProgram(prefix_ + "/bin/yofind", {"story.txt"}, folder_);
  ASSERT_EQ(run.status, 0) << run.stdErr;
  // The whole of standard error is compared, so the list must be the one under this prefix and no
  // other message may appear.
  EXPECT_EQ(run.stdErr, "Using the default ё-form list " + prefix_ + "/share/yofind/kelmora_forms_e.txt\n");
  const std::string hits = folder_.Read("story_hits.txt");
  EXPECT_NE(hits.find("ёлки"), std::string::npos) << hits;
}

#ifdef YO_MODULES_DIR
// Each window is a module of its own, installed beside the others' libraries and loaded by
// its program only when started without arguments: where no display exists, the window's
// own explanation shows that the module was found and loaded. The programs load no Qt.
TEST_F(InstalledTree, TheInstalledProgramsOpenTheirWindowsFromTheirModules) {
  for (const std::string name : {"lexpand", "yofind"}) {
    // YO_MODULES_DIR must be a string literal: it is joined to its neighbours by the
    // preprocessor's literal concatenation, and is taken relative to the prefix.
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix_ + "/" YO_MODULES_DIR "/" + name + "-window.so")) << name;
    // env -u removes the three variables, so the result is the same on a desktop machine as on one
    // without a display.
    const RunResult run =
        RunProgram("/usr/bin/env",
                   {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", prefix_ + "/bin/" + name},
                   folder_);
    EXPECT_EQ(run.status, 2) << name;
    EXPECT_EQ(run.stdErr, name +
                              ": there is no display to show the window on (DISPLAY, WAYLAND_DISPLAY and "
                              "QT_QPA_PLATFORM are not set). To run without a window, see " +
                              name + " --help.\n");
    // ldd lists the libraries the loader brings in at start-up. One that a module pulls in later
    // does not appear, so libQt here would mean that the program itself is linked to Qt.
    const RunResult libraries = RunProgram("/usr/bin/env", {"ldd", prefix_ + "/bin/" + name}, folder_);
    EXPECT_EQ(libraries.status, 0) << name;
    EXPECT_EQ(libraries.stdOut.find("libQt"), std::string::npos) << name << ":\n" << libraries.stdOut;
  }
}
#endif
// The installed programs find the installed catalogues from their own folder.
TEST_F(InstalledTree, TheInstalledProgramsSpeakTheUsersLanguage) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    const char* russian;
    const char* english;
  };
  for (const Case& c :
       {Case{"bin/yofind", {"missing.txt"}, "missing.txt: Файла нет.\n", "missing.txt: File does not exist.\n"},
        Case{"bin/lexpand",
             {"nodict.txt", "f.txt", "y.txt"},
             "nodict.txt: Файла нет.\n",
             "nodict.txt: File does not exist.\n"}}) {
    // LC_ALL and LANGUAGE are removed because either would outrank LANG. The LANG setting must
    // stay at index 4, where it is replaced below for the second run.
    std::vector<std::string> args{"-u", "LC_ALL", "-u", "LANGUAGE", "LANG=ru_RU.UTF-8", prefix_ + "/" + c.program};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult russian = RunProgram("/usr/bin/env", args, folder_);
    EXPECT_EQ(russian.stdErr, c.russian) << c.program;
    args[4] = "LANG=C";
    const RunResult designed = RunProgram("/usr/bin/env", args, folder_);
    EXPECT_EQ(designed.stdErr, c.english) << c.program;
  }
}

TEST_F(InstalledTree, TheInstalledConverterReadsAHunspellDictionary) {
  // Suffix rule A strips a final "а" and adds "и", so "ёлка/A" stands for ёлка and ёлки. Only
  // tiny.dic is named on the command line; without the rules in tiny.aff the form ёлки could not
  // come out.
  folder_.Write("tiny.aff", "SET UTF-8\nSFX A Y 1\nSFX A а и а\n");
  folder_.Write("tiny.dic", "1\nёлка/A\n");
  const RunResult run = RunProgram(prefix_ + "/bin/lexpand", {"tiny.dic", "forms.txt", "yo.txt"}, folder_);
  ASSERT_EQ(run.status, 0) << run.stdErr;
  EXPECT_EQ(folder_.Read("yo.txt"), test_support::Utf8File({"ёлка, ёлка", "ёлки, ёлка"}));
}

TEST_F(InstalledTree, TheDesktopEntriesAreValid) {
  // The shell's "command -v" gives a nonzero status when the validator is not on the PATH; the
  // test is then skipped, not failed.
  if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "desktop-file-validate is not installed";
  for (const char* entry : {"lexpand.desktop", "yofind.desktop"}) {
    const RunResult run =
        RunProgram("/usr/bin/env", {"desktop-file-validate", prefix_ + "/share/applications/" + entry}, folder_);
    EXPECT_EQ(run.status, 0) << entry << ": " << run.stdOut << run.stdErr;
    // Empty output is required besides status 0, so a hint or warning that leaves the status at 0
    // fails the test as well.
    EXPECT_EQ(run.stdOut + run.stdErr, "") << entry;
  }
}

}  // namespace
