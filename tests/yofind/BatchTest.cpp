// The batch mode, run as the real program: options, exit status, standard error and files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Version.h"
#include "tests/yofind/YofindTestSupport.h"

namespace {

using namespace yofind_test;

struct Outcome {
  int status = -1;
  std::string out, err;
};

class BatchTest : public ScratchFolder {
 protected:
  void SetUp() override {
    ScratchFolder::SetUp();
    Write("kelmora_forms_e.txt", FileOfLines({"всё, весь — все, весь", "её, она"}));
  }
  // Runs yofind with args in the working folder; arguments hold no single quote.
  Outcome Yofind(const std::vector<std::string>& args) const {
    std::string command = "'" YOFIND_EXE "'";
    for (const auto& arg : args) command += " '" + arg + "'";
    command += " >'" + Path("tmp/out") + "' 2>'" + Path("tmp/err") + "' </dev/null";
    const int raw = std::system(command.c_str());
    Outcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = ReadBytes(Path("tmp/out"));
    outcome.err = ReadBytes(Path("tmp/err"));
    std::filesystem::remove(Path("tmp/out"));
    std::filesystem::remove(Path("tmp/err"));
    return outcome;
  }
  std::string Header(const std::string& base) const {
    return "Words in " + Path(base) + " with near-homographs in “ё”";
  }
};

TEST_F(BatchTest, PrintsVersionAndHelp) {
  const Outcome version = Yofind({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("yofind ") + platform::kVersion + "\n");
  EXPECT_EQ(version.err, "");
  const Outcome help = Yofind({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: yofind [--keep-hyphenated] [--yo-list FILE] TEXT...\n", 0), 0u)
      << help.out;
}

TEST_F(BatchTest, RejectsACommandLineItCannotUse) {
  const std::vector<std::vector<std::string>> lines = {
      {"--keep-hyphenated"}, {"--bogus", "t.txt"}, {"t.txt", "--yo-list"}};
  for (const auto& args : lines) {
    const Outcome outcome = Yofind(args);
    EXPECT_EQ(outcome.status, 2) << args[0];
    EXPECT_NE(outcome.err.find("yofind: "), std::string::npos) << outcome.err;
  }
  EXPECT_EQ(Listing(Root()), (std::vector<std::string>{"kelmora_forms_e.txt", "tmp"}));
}

TEST_F(BatchTest, ChecksARelativeTextAsTheDialogWouldGiveIt) {
  Write("story.txt", "Все ее ждали.\n");
  const Outcome outcome = Yofind({"story.txt"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(ReadBytes(Path("story_hits.txt")),
            FileOfLines({Header("story"), "", ListLine("Все", "1") + ": всё, весь — все, весь",
                         ListLine("ее", "1") + ": её, она"}));
  EXPECT_EQ(Listing(Root()),
            (std::vector<std::string>{"kelmora_forms_e.txt", "story.txt", "story_hits.txt", "tmp"}));
}

TEST_F(BatchTest, TakesTheOptionsForTheCheckBoxAndTheYoFormList) {
  Write("other.txt", FileOfLines({"всё-таки, всё-таки"}));
  Write("a.txt", "все-таки\n");
  const Outcome split = Yofind({"--yo-list", "other.txt", "a.txt"});
  EXPECT_EQ(split.status, 0) << split.err;
  EXPECT_EQ(ReadBytes(Path("a_hits.txt")), FileOfLines({Header("a"), ""}));
  std::filesystem::remove(Path("a_hits.txt"));
  const Outcome whole = Yofind({"--keep-hyphenated", "--yo-list=other.txt", "a.txt"});
  EXPECT_EQ(whole.status, 0) << whole.err;
  EXPECT_EQ(ReadBytes(Path("a_hits.txt")),
            FileOfLines({Header("a"), "", ListLine("все-таки", "1") + ": всё-таки, всё-таки"}));
}

TEST_F(BatchTest, ChecksEachTextInTurn) {
  Write("one.txt", "все\n");
  std::filesystem::create_directory(Path("sub"));
  Write("sub/two.txt", "ее\n");
  const Outcome outcome = Yofind({"one.txt", "sub/two.txt"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(ReadBytes(Path("one_hits.txt")),
            FileOfLines({Header("one"), "", ListLine("все", "1") + ": всё, весь — все, весь"}));
  EXPECT_EQ(ReadBytes(Path("sub/two_hits.txt")),
            FileOfLines({Header("sub/two"), "", ListLine("ее", "1") + ": её, она"}));
  EXPECT_FALSE(Exists("workfile0.txt"));
}

TEST_F(BatchTest, WritesMessagesToStandardErrorAndGoesOn) {
  const std::string longWord = "е" + std::string(32, 'a');  // 33 characters
  Write("story.txt", longWord + "\n");
  const Outcome outcome = Yofind({"story.txt"});
  EXPECT_EQ(outcome.status, 0);
  const std::string cut = "е" + std::string(30, 'a') + "*";
  EXPECT_EQ(outcome.err, "Rabhadh! Gearradh goirid foirm a b'fhaide ná 32 litir: " + cut + "\n");
  EXPECT_EQ(ReadBytes(Path("story_hits.txt")), FileOfLines({Header("story"), ""}));

  Write("cats.txt", "кот\n");
  const Outcome none = Yofind({"cats.txt"});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.err, "Liosta Focal: ní bhfuarthas dadaidh.\n");
  EXPECT_EQ(ReadBytes(Path("cats_hits.txt")), FileOfLines({Header("cats"), ""}));
}

TEST_F(BatchTest, AnErrorOrARefusalEndsWithStatusOne) {
  Write("one.txt", "все\n");
  Write("two.txt", "ее\n");
  Write("one_hits.txt", "old");
  const Outcome refused = Yofind({"one.txt", "two.txt"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "File " + Path("one") + "_hits.txt already exists. Not overwritten.\n");
  EXPECT_EQ(ReadBytes(Path("one_hits.txt")), "old");
  EXPECT_FALSE(Exists(Path("two_hits.txt")));  // the program ended after the refusal
  EXPECT_TRUE(Exists("workfile0.txt"));
  std::filesystem::remove("workfile0.txt");

  const Outcome missing = Yofind({"nothing.txt"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "File does not exist.\n");

  const Outcome noList = Yofind({"--yo-list", "absent.txt", "two.txt"});
  EXPECT_EQ(noList.status, 1);
  EXPECT_EQ(noList.err, "Cannot open absent.txt: No such file or directory\n");
  EXPECT_TRUE(Exists("workfile0.txt"));  // left by the failed run
  std::filesystem::remove("workfile0.txt");

  Write("halt.txt", "все «лемма\n");
  const Outcome halted = Yofind({"halt.txt"});
  EXPECT_EQ(halted.status, 1);
  EXPECT_EQ(halted.err, "Error: line break within lemma.  Halting.\n");
  EXPECT_FALSE(Exists(Path("halt_hits.txt")));
}

}  // namespace
