// The program run from the command line: exit status, standard output and error, files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Version.h"
#include "tests/lexpand/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using lexpand_test::ReadBytes;
using lexpand_test::Utf8File;
using lexpand_test::WriteBytes;

// Starts the real lexpand as a child process and checks what a caller sees: exit status, both
// output streams and the files left behind. The fixture prepares a scratch directory for the
// program's files and a second one for captured output. Run forks, redirects, executes and waits,
// then returns an Outcome; Names lists the scratch directory, so a test can also prove that
// nothing unexpected was written. Run must finish before its results or files are read, and it can
// be called repeatedly within a test.
struct Outcome {
  // Stays -1 when the fork fails or a signal ends the child. No exit status has that value, so
  // such a run can't pass for a normal one.
  int status = -1;
  std::string out;
  std::string err;
};

class Batch : public lexpand_test::InScratchDir {
 protected:
  void SetUp() override {
    InScratchDir::SetUp();
    // mkdtemp replaces the six X in place, so it needs a writable string; afterwards the pattern
    // holds the name of the new directory.
    std::string pattern = (fs::temp_directory_path() / "lexpand_batch_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    captures_ = pattern;
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the captures first, then the base class's directory.
    fs::remove_all(captures_);
    InScratchDir::TearDown();
  }

  // Runs lexpand with args in the scratch directory; output is captured elsewhere, so
  // the directory holds only what the program writes.
  Outcome Run(const std::vector<std::string>& args) {
    const std::string out = (captures_ / "out").string();
    const std::string err = (captures_ / "err").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
      // O_TRUNC empties the file left by an earlier Run of the same test, so outputs don't run
      // together.
      const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      // _exit leaves without running the exit handlers or flushing the buffers copied from the
      // test process. 126 marks a failed redirection and 127 a failed exec, both distinct from the
      // statuses 0, 1 and 2 expected of the program.
      if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(126);
      // execv takes pointers to non-const char but does not change the strings, hence the casts.
      // The list starts with the program's name and must end with a null pointer.
      std::vector<char*> argv{const_cast<char*>(LEXPAND_EXE)};
      for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      ::execv(LEXPAND_EXE, argv.data());
      ::_exit(127);
    }
    Outcome outcome;
    int status = 0;
    // WEXITSTATUS has a meaning only when WIFEXITED holds, that is, after a normal exit.
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
      outcome.status = WEXITSTATUS(status);
    // Read only after the wait, when the child has written everything.
    outcome.out = ReadBytes(out);
    outcome.err = ReadBytes(err);
    return outcome;
  }

  // directory_iterator gives entries in no particular order, so the names are sorted to be
  // comparable with a fixed list.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path captures_;
};

TEST_F(Batch, ConvertsWithThePathsAndPrintsEachMessageAsALine) {
  // Four forms come from the three lines: ёлка, елка, кот and кота. The empty one between the two
  // commas gives the warning and is not counted.
  WriteBytes("kelmora.txt", "ёлка#ёлка\r\nелка#елка\r\nкот#кот,,кота\r\n");
  const Outcome o = Run({"kelmora.txt", "forms.txt", "yo.txt"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err,
            "Lemma кот has consecutive commas — is something missing between them?\n"
            "About to sort 4\n"
            "Sorting done\n");
  // The lists are not in code-point order: there ё comes after к and ёлка would be last, but here
  // it stands directly after елка.
  EXPECT_EQ(ReadBytes("forms.txt"), Utf8File({"елка, елка", "ёлка, ёлка", "кот, кот", "кота, кот"}));
  EXPECT_EQ(ReadBytes("yo.txt"), Utf8File({"ёлка, ёлка — елка, елка"}));
  // The two work files stay in the directory after a successful run.
  EXPECT_EQ(Names(), (std::vector<std::string>{"forms.txt", "kelmora.txt", "workfile1.txt",
                                               "workfile2.txt", "yo.txt"}));
}

TEST_F(Batch, MissingDictionaryExitsWithStatusOneAndWritesNoFile) {
  const Outcome o = Run({"absent.txt", "forms.txt", "yo.txt"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "File does not exist.\n");
  // An empty directory means that not even a work file was begun.
  EXPECT_TRUE(Names().empty());
}

TEST_F(Batch, InputOutputErrorEndsTheRunWithItsMessage) {
  WriteBytes("kelmora.txt", "кот#кот\r\n");
  // The directory "missing" is never made, so creating the forms list must fail. That happens only
  // after sorting, which is why the two progress lines come before the error.
  const std::string bad = Path("missing/forms.txt");
  const Outcome o = Run({"kelmora.txt", bad, "yo.txt"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "About to sort 1\nSorting done\nCannot create " + bad + ": No such file or directory\n");
  // The run stops at the first list it cannot create, so the second one is never started.
  EXPECT_FALSE(fs::exists("yo.txt"));
}

TEST_F(Batch, PathsAfterDoubleDash) {
  WriteBytes("-dict.txt", "кот#кот\r\n");
  const Outcome o = Run({"--", "-dict.txt", "-forms.txt", "-yo.txt"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(ReadBytes("-forms.txt"), Utf8File({"кот, кот"}));
  // With no ё-form in the dictionary the list is still written, just without lines.
  EXPECT_EQ(ReadBytes("-yo.txt"), Utf8File({}));
}

TEST_F(Batch, HelpAndVersion) {
  const Outcome version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  // The number is taken from platform::kVersion, so a new release needs no change here.
  EXPECT_EQ(version.out, std::string("lexpand ") + platform::kVersion + "\n");
  const Outcome help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: lexpand DICTIONARY FORMS_LIST YO_LIST\n", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("--version"), std::string::npos);
  EXPECT_EQ(help.err, "");
  EXPECT_TRUE(Names().empty());
}

TEST_F(Batch, WrongArgumentsPrintTheUsageAndExitWithStatusTwo) {
  WriteBytes("kelmora.txt", "кот#кот\r\n");
  // Too few paths, too many, an unknown option with the right count of arguments, and --help with
  // something after it. The dictionary does exist, so it can't be the cause of the refusal.
  const std::vector<std::vector<std::string>> cases = {
      {"kelmora.txt"}, {"kelmora.txt", "forms.txt"}, {"kelmora.txt", "a", "b", "c"},
      {"--bogus", "forms.txt", "yo.txt"}, {"--help", "x"}};
  for (const auto& args : cases) {
    const Outcome o = Run(args);
    EXPECT_EQ(o.status, 2) << args.size();
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("Usage: lexpand DICTIONARY FORMS_LIST YO_LIST"), std::string::npos) << o.err;
  }
  // Checked once after all the runs: none of them may have left a file.
  EXPECT_EQ(Names(), std::vector<std::string>{"kelmora.txt"});
}

}  // namespace
