// The batch mode, run as the real program: options, exit status, standard output and error,
// and files. Its answers to bad inputs, failing disks and refusals are in the hostile-input
// table.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Utf.h"
#include "platform/Version.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ScratchFolder.h"

namespace {

using test_support::RunResult;
using test_support::Utf8File;
using Names = std::vector<std::string>;

// A word-list line spelled out: the word, spaces to column 32, the count right-aligned in 8.
std::string ListLine(const std::string& word, const std::string& count) {
  const std::size_t units = platform::Utf8ToUtf16(word).size();
  return word + std::string(32 - units, ' ') + std::string(8 - count.size(), ' ') + count;
}

class YofindBatch : public ::testing::Test {
 protected:
  YofindBatch() { folder_.Write("kelmora_forms_e.txt", Utf8File({"всё, весь — все, весь", "её, она"})); }
  // Runs yofind with args in the case's work folder; its TMPDIR is a folder of the case too.
  RunResult Yofind(const std::vector<std::string>& args) const {
    return test_support::RunProgram(YOFIND_EXE, args, folder_);
  }
  std::string Header(const std::string& base) const {
    return "Words in " + folder_.Path(base) + " with near-homographs in “ё”";
  }
  const test_support::CaseFolder folder_;
};

TEST_F(YofindBatch, PrintsVersionAndHelp) {
  const RunResult version = Yofind({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.stdOut, std::string("yofind ") + platform::kVersion + "\n");
  EXPECT_EQ(version.stdErr, "");
  const RunResult help = Yofind({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.stdOut.rfind("Usage: yofind [--keep-hyphenated] [--yo-list FILE] [--summary FILE] TEXT...\n", 0), 0u)
      << help.stdOut;
}

TEST_F(YofindBatch, RejectsACommandLineItCannotUse) {
  const std::vector<std::vector<std::string>> lines = {{"--keep-hyphenated"},
                                                       {"--bogus", "t.txt"},
                                                       {"t.txt", "--yo-list"}};
  for (const auto& args : lines) {
    const RunResult outcome = Yofind(args);
    EXPECT_EQ(outcome.status, 2) << args[0];
    EXPECT_NE(outcome.stdErr.find("yofind: "), std::string::npos) << outcome.stdErr;
  }
  EXPECT_EQ(folder_.Names(), Names{"kelmora_forms_e.txt"});
}

TEST_F(YofindBatch, ChecksARelativeTextAsTheDialogWouldGiveIt) {
  folder_.Write("story.txt", "Все ее ждали.\n");
  const RunResult outcome = Yofind({"story.txt"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.stdErr, "");
  EXPECT_EQ(outcome.stdOut, "");
  EXPECT_EQ(folder_.Read("story_hits.txt"),
            Utf8File({Header("story"), "", ListLine("Все", "1") + ": всё, весь — все, весь",
                      ListLine("ее", "1") + ": её, она"}));
  EXPECT_EQ(folder_.Names(), (Names{"kelmora_forms_e.txt", "story.txt", "story_hits.txt"}));
}

TEST_F(YofindBatch, TakesTheOptionsForTheCheckBoxAndTheYoFormList) {
  folder_.Write("other.txt", Utf8File({"всё-таки, всё-таки"}));
  folder_.Write("a.txt", "все-таки\n");
  const RunResult split = Yofind({"--yo-list", "other.txt", "a.txt"});
  EXPECT_EQ(split.status, 0) << split.stdErr;
  EXPECT_EQ(folder_.Read("a_hits.txt"), Utf8File({Header("a"), ""}));
  std::filesystem::remove(folder_.Path("a_hits.txt"));
  const RunResult whole = Yofind({"--keep-hyphenated", "--yo-list=other.txt", "a.txt"});
  EXPECT_EQ(whole.status, 0) << whole.stdErr;
  EXPECT_EQ(folder_.Read("a_hits.txt"),
            Utf8File({Header("a"), "", ListLine("все-таки", "1") + ": всё-таки, всё-таки"}));
}

TEST_F(YofindBatch, ChecksEachTextInTurn) {
  folder_.Write("one.txt", "все\n");
  std::filesystem::create_directory(folder_.Path("sub"));
  folder_.Write("sub/two.txt", "ее\n");
  const RunResult outcome = Yofind({"one.txt", "sub/two.txt"});
  EXPECT_EQ(outcome.status, 0) << outcome.stdErr;
  EXPECT_EQ(folder_.Read("one_hits.txt"),
            Utf8File({Header("one"), "", ListLine("все", "1") + ": всё, весь — все, весь"}));
  EXPECT_EQ(folder_.Read("sub/two_hits.txt"), Utf8File({Header("sub/two"), "", ListLine("ее", "1") + ": её, она"}));
  EXPECT_FALSE(folder_.Exists("workfile0.txt"));
}

}  // namespace
