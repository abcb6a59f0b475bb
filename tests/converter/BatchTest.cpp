// The program run from the command line: exit status, standard output and error, files.
// Its answers to bad inputs and failing disks are in the hostile-input table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Version.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ScratchFolder.h"

namespace {

using test_support::RunResult;
using test_support::Utf8File;
using Names = std::vector<std::string>;

class LexpandBatch : public ::testing::Test {
 protected:
  // Runs lexpand with args in the case's work folder, which then holds only what the
  // program wrote; what it printed is kept apart.
  RunResult Run(const std::vector<std::string>& args) const {
    return test_support::RunProgram(LEXPAND_EXE, args, folder_);
  }
  const test_support::CaseFolder folder_;
};

TEST_F(LexpandBatch, ConvertsWithThePathsAndPrintsEachMessageAsALine) {
  folder_.Write("kelmora.txt", "ёлка#ёлка\r\nелка#елка\r\nкот#кот,,кота\r\n");
  const RunResult o = Run({"kelmora.txt", "forms.txt", "yo.txt"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.stdOut, "");
  EXPECT_EQ(o.stdErr,
            "Lemma кот has consecutive commas — is something missing between them?\n"
            "About to sort 4\n"
            "Sorting done\n");
  EXPECT_EQ(folder_.Read("forms.txt"), Utf8File({"елка, елка", "ёлка, ёлка", "кот, кот", "кота, кот"}));
  EXPECT_EQ(folder_.Read("yo.txt"), Utf8File({"ёлка, ёлка — елка, елка"}));
  EXPECT_EQ(folder_.Names(), (Names{"forms.txt", "kelmora.txt", "workfile1.txt", "workfile2.txt", "yo.txt"}));
}

TEST_F(LexpandBatch, PathsAfterDoubleDash) {
  folder_.Write("-dict.txt", "кот#кот\r\n");
  const RunResult o = Run({"--", "-dict.txt", "-forms.txt", "-yo.txt"});
  EXPECT_EQ(o.status, 0) << o.stdErr;
  EXPECT_EQ(folder_.Read("-forms.txt"), Utf8File({"кот, кот"}));
  EXPECT_EQ(folder_.Read("-yo.txt"), Utf8File({}));
}

TEST_F(LexpandBatch, HelpAndVersion) {
  const RunResult version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.stdOut, std::string("lexpand ") + platform::kVersion + "\n");
  const RunResult help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.stdOut.rfind("Usage: lexpand DICTIONARY FORMS_LIST YO_LIST\n", 0), 0u) << help.stdOut;
  EXPECT_NE(help.stdOut.find("--version"), std::string::npos);
  EXPECT_EQ(help.stdErr, "");
  EXPECT_TRUE(folder_.Names().empty());
}

TEST_F(LexpandBatch, WrongArgumentsPrintTheUsageAndExitWithStatusTwo) {
  folder_.Write("kelmora.txt", "кот#кот\r\n");
  const std::vector<std::vector<std::string>> cases = {{"kelmora.txt"},
                                                       {"kelmora.txt", "forms.txt"},
                                                       {"kelmora.txt", "a", "b", "c"},
                                                       {"--bogus", "forms.txt", "yo.txt"},
                                                       {"--help", "x"}};
  for (const auto& args : cases) {
    const RunResult o = Run(args);
    EXPECT_EQ(o.status, 2) << args.size();
    EXPECT_EQ(o.stdOut, "");
    EXPECT_NE(o.stdErr.find("Usage: lexpand DICTIONARY FORMS_LIST YO_LIST"), std::string::npos) << o.stdErr;
  }
  EXPECT_EQ(folder_.Names(), Names{"kelmora.txt"});
}

// ё-dictionaries before the paths, in any order with --encoding; the number of malformed
// forms left out is one more line, printed only when it is not 0.
TEST_F(LexpandBatch, MergesYoDictionariesGivenBeforeThePaths) {
  folder_.Write("d.aff", "SET UTF-8\nSFX N Y 1\nSFX N 0 а .\n");
  folder_.Write("d.dic", "2\nбельё/N\nвсе\n");
  folder_.Write("sure.txt", "бельё\n");
  folder_.Write("unsure.txt", "всё\n");
  const RunResult o = Run({"--sure", "sure.txt", "--unsure=unsure.txt", "d.dic", "forms.txt", "yo.txt"});
  EXPECT_EQ(o.status, 0) << o.stdErr;
  EXPECT_EQ(o.stdOut, "");
  EXPECT_EQ(o.stdErr, "About to sort 4\nSorting done\nMalformed ё forms left out of the ё-form list: 1\n");
  EXPECT_EQ(folder_.Read("forms.txt"), Utf8File({"бельё, бельё", "бельёа, бельё", "все, все", "всё, всё"}));
  EXPECT_EQ(folder_.Read("yo.txt"), Utf8File({"бельё, бельё", "всё, всё — все, все"}));

  // A rare word's ё form leaves the ё-form list, not the forms list, and is not counted.
  folder_.Write("rare.txt", "# rare\nвсё  # beside все\n");
  const RunResult rare =
      Run({"--rare", "rare.txt", "--sure", "sure.txt", "--unsure", "unsure.txt", "d.dic", "forms.txt", "yo.txt"});
  EXPECT_EQ(rare.status, 0) << rare.stdErr;
  EXPECT_EQ(rare.stdErr, "About to sort 4\nSorting done\nMalformed ё forms left out of the ё-form list: 1\n");
  EXPECT_EQ(folder_.Read("forms.txt"), Utf8File({"бельё, бельё", "бельёа, бельё", "все, все", "всё, всё"}));
  EXPECT_EQ(folder_.Read("yo.txt"), Utf8File({"бельё, бельё"}));

  folder_.Write("kelmora.koi8", "\xA3\xCC\xCB\xC1#\xA3\xCC\xCB\xC1\r\n");  // ёлка#ёлка in KOI8-R
  const RunResult quiet =
      Run({"--unsure", "unsure.txt", "--encoding", "koi8-r", "--sure=sure.txt", "kelmora.koi8", "forms.txt", "yo.txt"});
  EXPECT_EQ(quiet.status, 0) << quiet.stdErr;
  EXPECT_EQ(quiet.stdErr, "About to sort 3\nSorting done\n");
  EXPECT_EQ(folder_.Read("yo.txt"), Utf8File({"бельё, бельё", "всё, всё — все", "ёлка, ёлка"}));
}

TEST_F(LexpandBatch, AYoDictionaryThatCannotBeReadEndsTheRun) {
  folder_.Write("kelmora.txt", "ёлка#ёлка\r\n");
  folder_.Write("sure.txt", "ёж\nёлк(а\n");
  const RunResult faulty = Run({"--sure", "sure.txt", "kelmora.txt", "forms.txt", "yo.txt"});
  EXPECT_EQ(faulty.status, 1);
  EXPECT_EQ(faulty.stdErr,
            "sure.txt, line 2: the entry \"ёлк(а\" is neither a word nor a stem followed by its endings in one pair "
            "of brackets that ends the entry\n");
  const RunResult missing = Run({"--unsure", "absent.txt", "kelmora.txt", "forms.txt", "yo.txt"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.stdErr, "absent.txt: File does not exist.\n");
  EXPECT_EQ(folder_.Names(), (Names{"kelmora.txt", "sure.txt"}));
}

TEST_F(LexpandBatch, YoDictionaryOptionsThatCannotBeUsed) {
  folder_.Write("kelmora.txt", "кот#кот\r\n");
  struct Case {
    std::vector<std::string> args;
    std::string stdErrStart;
  };
  const std::string usage = "Usage: lexpand DICTIONARY FORMS_LIST YO_LIST\n";
  const std::vector<Case> cases = {
      {{"--sure"}, "lexpand: --sure needs a FILE\nTry 'lexpand --help' for more information.\n"},
      {{"--sure", "s.txt", "--unsure"}, "lexpand: --unsure needs a FILE\nTry 'lexpand --help' for more information.\n"},
      {{"--rare"}, "lexpand: --rare needs a FILE\nTry 'lexpand --help' for more information.\n"},
      {{"--sure", "s.txt", "kelmora.txt", "forms.txt"}, usage},
      {{"kelmora.txt", "forms.txt", "yo.txt", "--sure", "s.txt"}, usage},
      {{"--encoding", "koi8-r", "--sure", "s.txt", "--encoding", "koi8-r", "kelmora.txt", "f.txt", "y.txt"}, usage},
      {{"--sure", "s.txt", "--bogus", "kelmora.txt", "f.txt", "y.txt"}, usage},
  };
  for (const Case& c : cases) {
    const RunResult o = Run(c.args);
    EXPECT_EQ(o.status, 2) << c.args.size();
    EXPECT_EQ(o.stdOut, "");
    EXPECT_EQ(o.stdErr.rfind(c.stdErrStart, 0), 0u) << o.stdErr;
  }
  EXPECT_EQ(folder_.Names(), Names{"kelmora.txt"});
}

}  // namespace
