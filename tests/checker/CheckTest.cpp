// One check: the base name, the open dialog and its cancellation, the order of the stages,
// what each refusal leaves behind, the check that finds no word, and checks that run one
// after the other or at once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/Errors.h"
#include "platform/Messages.h"
#include "platform/StringList.h"
#include "CheckerTestSupport.h"
#include "checker/Check.h"
#include "checker/Hits.h"
#include "checker/WordList.h"
#include "yo/Check.h"
#include "yo/Print.h"

namespace {

using namespace checker_test;

TEST(BaseNameOf, CutsTheFileNameAtItsFirstDot) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/home/u/my.texts/story.txt", "/home/u/my.texts/story"},
      {"/home/u/story", "/home/u/story"},
      {"/home/u/story.tar.gz", "/home/u/story"},
      {"/home/u/my.texts/story", "/home/u/my.texts/story"},
      {"/home/u/.profile", "/home/u/"},
      {"story.txt", "story"},
      {"", ""},
  };
  for (const auto& [path, base] : cases) EXPECT_EQ(checker::BaseNameOf(path), base) << path;
}

class CheckTest : public CheckerFolder {
 protected:
  void SetUp() override {
    CheckerFolder::SetUp();
    Write("kelmora_forms_e.txt", FileOfLines({"всё, весь — все, весь", "её, она"}));
  }
  // A check as a front end runs it: the check, its hits file, then the reading's hint.
  bool RunCheck(const std::string& textPath) {
    yo::CheckRequest request;
    request.textPath = textPath;
    request.splitAtHyphen = split;
    const yo::CheckResult result = yo::CheckText(request, platform::OutletReporter());
    yo::WriteHitsFile(result);
    if (!result.hint.empty()) platform::OutletReporter().Message(result.hint);
    baseName = result.baseName;
    return true;
  }
  std::atomic<bool> split{true};
  std::string baseName;
};

TEST_F(CheckTest, WritesTheHitsNextToTheTextAndRemovesTheWordList) {
  std::filesystem::create_directory(Path("my.texts"));
  const std::string text = Write("my.texts/story.txt", "Мы все ждали ее. Все её ждали.\n");
  RecordedMessages messages;
  EXPECT_TRUE(RunCheck(text));
  EXPECT_EQ(baseName, Path("my.texts/story"));
  EXPECT_EQ(ReadBytes(Path("my.texts/story_hits.txt")),
            FileOfLines({"Words in " + Path("my.texts/story") + " with near-homographs in “ё”", "",
                         ListLine("все", "1") + ": всё, весь — все, весь",
                         ListLine("Все", "1") + ": всё, весь — все, весь", ListLine("ее", "1") + ": её, она"}));
  EXPECT_TRUE(messages.Texts().empty());
  EXPECT_EQ(Listing(Root()), (std::vector<std::string>{"kelmora_forms_e.txt", "my.texts", "tmp"}));
  EXPECT_TRUE(Listing(PrivateTemp()).empty());
}

TEST_F(CheckTest, TheClearedCheckBoxKeepsHyphenatedWordsWhole) {
  Write("kelmora_forms_e.txt", FileOfLines({"всё, весь", "всё-таки, всё-таки"}));
  const std::string text = Write("t.txt", "все-таки\n");
  for (const bool split : {true, false}) {
    this->split = split;
    std::filesystem::remove(Path("t_hits.txt"));
    ASSERT_TRUE(RunCheck(text));
    const std::string hit = split ? ListLine("все", "1") + ": всё, весь"
                                  : ListLine("все-таки", "1") + ": всё-таки, всё-таки";
    EXPECT_EQ(ReadBytes(Path("t_hits.txt")),
              FileOfLines({"Words in " + Path("t") + " with near-homographs in “ё”", "", hit}));
  }
}

TEST_F(CheckTest, AMissingTextIsReportedBeforeAnythingIsWritten) {
  for (const std::string& choice : {Path("nothing.txt"), std::string()}) {
    try {
      RunCheck(choice);
      FAIL() << "no error";
    } catch (const platform::EndProgramError&) {
      FAIL() << "not a refusal";
    } catch (const platform::RunError& error) {
      EXPECT_EQ(std::string(error.what()), "File does not exist.");
    }
    EXPECT_EQ(Listing(Root()), (std::vector<std::string>{"kelmora_forms_e.txt", "tmp"}));
  }
}

TEST_F(CheckTest, ATextWithoutWordsGivesAnEmptyHitsFile) {
  const std::string text = Write("cats.txt", "Кот и пёс.\n");
  RecordedMessages messages;
  EXPECT_TRUE(RunCheck(text));
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Liosta Focal: ní bhfuarthas dadaidh."});
  EXPECT_EQ(ReadBytes(Path("cats_hits.txt")),
            FileOfLines({"Words in " + Path("cats") + " with near-homographs in “ё”", ""}));
  EXPECT_FALSE(Exists("workfile0.txt"));
}

TEST_F(CheckTest, AnExistingHitsFileIsRefusedBeforeTheTextIsRead) {
  // The text would show the no-word message if it were read.
  const std::string text = Write("story.txt", "кот\n");
  Write("story_hits.txt", "old hits");
  RecordedMessages messages;
  {
    try {
      RunCheck(text);
      FAIL() << "no refusal";
    } catch (const platform::EndProgramError& error) {
      EXPECT_EQ(std::string(error.what()), "File " + Path("story") + "_hits.txt already exists. Not overwritten.");
    }
  }
  EXPECT_TRUE(messages.Texts().empty());
  EXPECT_FALSE(Exists("workfile0.txt"));
  EXPECT_EQ(ReadBytes(Path("story_hits.txt")), "old hits");
  // Nothing was left that stops the next run.
  std::filesystem::remove(Path("story_hits.txt"));
  EXPECT_TRUE(RunCheck(text));
  EXPECT_TRUE(Exists(Path("story_hits.txt")));
}

// The error the matcher's own loading raises for the ё-form list at path.
std::string LoadError(const std::string& path) {
  try {
    platform::LoadStringList(path);
  } catch (const platform::RunError& error) {
    return error.what();
  }
  return "no error";
}

TEST_F(CheckTest, AnUnreadableYoFormListFailsBeforeTheTextIsRead) {
  // The error is the one the matcher's loading gives, but it comes before the text is read:
  // no word list file, no hits file, no message of the text.
  const std::string text = Write("story.txt", "кот\n");
  for (const bool directory : {false, true}) {
    SCOPED_TRACE(directory);
    std::filesystem::remove_all(Path("kelmora_forms_e.txt"));
    if (directory) std::filesystem::create_directory(Path("kelmora_forms_e.txt"));
    const std::string expected = LoadError("kelmora_forms_e.txt");
    RecordedMessages messages;
    try {
      RunCheck(text);
      ADD_FAILURE() << "no error";
    } catch (const platform::IoError& error) {
      EXPECT_EQ(std::string(error.what()), expected);
    }
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_FALSE(Exists("workfile0.txt"));
    EXPECT_FALSE(Exists(Path("story_hits.txt")));
  }
}

TEST_F(CheckTest, APipeAsYoFormListIsNotReadAhead) {
  // Reading a pipe ahead could wait for ever after a run that ends early.
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
  {
    checker::YoList list(Path("pipe"), checker::YoList::Opening::kTriedAtTheMerge);
  }  // dropped at once: nothing is waiting on the pipe
  SUCCEED();
}

TEST_F(CheckTest, AHaltOfTheTokenizerEndsTheRunWithoutHits) {
  const std::string text = Write("story.txt", "все «лемма\nеще\n");
  RecordedMessages messages;
  EXPECT_THROW(RunCheck(text), yo::Halted);
  // The halt's message, then the hint, which names the line.
  ASSERT_EQ(messages.Texts().size(), 2u);
  EXPECT_EQ(messages.Texts()[0], "Error: line break within lemma.  Halting.");
  EXPECT_EQ(messages.Texts()[1].rfind("Hint: The check stopped on line 1 of the text.", 0), 0u) << messages.Texts()[1];
  EXPECT_FALSE(Exists(Path("story_hits.txt")));
  EXPECT_FALSE(Exists("workfile0.txt"));
}

// Two checks that differ in every option, text and ё-form list, each with its own work and
// temporary folder: one after the other and on two threads at once, each gives exactly
// the hits file it gives alone.
TEST_F(CheckTest, TwoChecksInOneProcessSeeNothingOfEachOther) {
  struct Case {
    std::string folder;
    bool split;
    std::string textLine;
    std::vector<std::string> yoLines;
    std::vector<std::string> hits;  // after the header and the empty line
  };
  // Enough lines that the two checks overlap in every pass when they run at once.
  constexpr int kLines = 20000;
  const std::string n = std::to_string(kLines);
  const std::vector<Case> cases = {
      {"split",
       true,
       "Все-таки ее ждали.\n",
       {"всё, весь", "её, она"},
       {ListLine("Все", n) + ": всё, весь", ListLine("ее", n) + ": её, она"}},
      {"whole",
       false,
       "<N x>\nвсе-таки [ее] елка\n",
       {"всё-таки, всё-таки", "ёлка, ёлка"},
       {ListLine("все-таки", n) + ": всё-таки, всё-таки", ListLine("елка", n) + ": ёлка, ёлка"}},
  };
  std::vector<std::atomic<bool>> splits(cases.size());
  std::vector<checker::CheckOptions> options(cases.size());
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    std::filesystem::create_directory(Path(c.folder));
    std::string text;
    for (int line = 0; line < kLines; ++line) text += c.textLine;
    Write(c.folder + "/text.txt", text);
    Write(c.folder + "/forms.txt", FileOfLines(c.yoLines));
    splits[k] = c.split;
    options[k].splitAtHyphen = &splits[k];
    options[k].yoListPath = Path(c.folder + "/forms.txt");
    options[k].workFolder = Path(c.folder);
    options[k].tempFolder = Path(c.folder + "/tmp");
  }
  std::mutex mutex;
  std::vector<std::string> shown, errors;
  const auto previous = platform::SetMessageBackend([&](const std::u16string& text) {
    std::lock_guard<std::mutex> lock(mutex);
    shown.push_back(Utf8(text));
  });
  const auto runCheck = [&](std::size_t k) {
    try {
      checker::Check check(options[k]);
      check.ReadText(Path(cases[k].folder + "/text.txt"));
      check.Merge();
      check.WriteHitsFile();
    } catch (const std::exception& error) {
      std::lock_guard<std::mutex> lock(mutex);
      errors.push_back(cases[k].folder + ": " + error.what());
    }
  };
  const auto expectHitsAsAlone = [&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.folder);
      std::vector<std::string> lines = {"Words in " + Path(c.folder + "/text") + " with near-homographs in “ё”", ""};
      lines.insert(lines.end(), c.hits.begin(), c.hits.end());
      EXPECT_EQ(ReadBytes(Path(c.folder + "/text_hits.txt")), FileOfLines(lines));
      EXPECT_EQ(Listing(Path(c.folder)), (std::vector<std::string>{"forms.txt", "text.txt", "text_hits.txt", "tmp"}));
      EXPECT_TRUE(Listing(Path(c.folder + "/tmp")).empty());
      std::filesystem::remove(Path(c.folder + "/text_hits.txt"));
    }
  };

  for (std::size_t k = 0; k < cases.size(); ++k) runCheck(k);
  expectHitsAsAlone();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::thread other(runCheck, 1);
    runCheck(0);
    other.join();
    expectHitsAsAlone();
  }
  platform::SetMessageBackend(previous);
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_TRUE(shown.empty()) << shown.front();
  // Nothing in the working folder of the process.
  EXPECT_EQ(Listing(Root()), (std::vector<std::string>{"kelmora_forms_e.txt", "split", "tmp", "whole"}));
}

}  // namespace
