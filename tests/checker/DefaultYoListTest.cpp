// The ё-form list a batch run uses when none is named: a kelmora_forms_e.txt in the
// current folder, as always; else the list installed beside the program (the build tree
// has it in the same place), named on standard error. The run without either is in the
// hostile-input cases.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CheckerTestSupport.h"
#include "tests/support/RunProgram.h"

namespace {

using test_support::CaseFolder;
using test_support::RunProgram;
using test_support::RunResult;

// Where the build puts the list: share/yofind beside the programs' folders.
std::string BuiltListPath() {
  return std::filesystem::path(YOFIND_EXE).parent_path().parent_path().string() + "/share/yofind/kelmora_forms_e.txt";
}

const std::string kText = "Все елки зелены, и все ее любят.\n";

class DefaultYoList : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::is_regular_file(BuiltListPath()))
      GTEST_SKIP() << "the build has no default ё-form list (no hunspell-ru)";
    folder_.Write("text.txt", kText);
  }
  CaseFolder folder_;
};

TEST_F(DefaultYoList, WithoutAListInTheFolderTheInstalledOneIsUsedAndNamed) {
  const RunResult run = RunProgram(YOFIND_EXE, {"text.txt"}, folder_);
  ASSERT_EQ(run.status, 0) << run.stdErr;
  EXPECT_EQ(run.stdErr, "Using the default ё-form list " + BuiltListPath() + "\n");
  const std::string hits = folder_.Read("text_hits.txt");
  EXPECT_NE(hits.find("всё"), std::string::npos) << hits;
  EXPECT_NE(hits.find("ёлки"), std::string::npos) << hits;
  // The same hits as naming that list.
  std::filesystem::rename(folder_.Path("text_hits.txt"), folder_.Path("first_hits.txt"));
  const RunResult named = RunProgram(YOFIND_EXE, {"--yo-list", BuiltListPath(), "text.txt"}, folder_);
  ASSERT_EQ(named.status, 0) << named.stdErr;
  EXPECT_EQ(named.stdErr, "");
  EXPECT_EQ(folder_.Read("text_hits.txt"), folder_.Read("first_hits.txt"));
}

TEST_F(DefaultYoList, AListInTheFolderWinsSilently) {
  folder_.Write("kelmora_forms_e.txt", checker_test::FileOfLines({"всё, весь — все, весь"}));
  const RunResult run = RunProgram(YOFIND_EXE, {"text.txt"}, folder_);
  ASSERT_EQ(run.status, 0) << run.stdErr;
  EXPECT_EQ(run.stdErr, "");
  const std::string hits = folder_.Read("text_hits.txt");
  EXPECT_NE(hits.find("всё, весь"), std::string::npos) << hits;
  EXPECT_EQ(hits.find("ёлки"), std::string::npos) << hits;
}

TEST_F(DefaultYoList, ANamedListIsUsedWithoutANote) {
  folder_.Write("mine.txt", checker_test::FileOfLines({"её, она — ее, она"}));
  const RunResult run = RunProgram(YOFIND_EXE, {"--yo-list", "mine.txt", "text.txt"}, folder_);
  ASSERT_EQ(run.status, 0) << run.stdErr;
  EXPECT_EQ(run.stdErr, "");
  const std::string hits = folder_.Read("text_hits.txt");
  EXPECT_NE(hits.find("её, она"), std::string::npos) << hits;
  EXPECT_EQ(hits.find("всё"), std::string::npos) << hits;
}

}  // namespace
