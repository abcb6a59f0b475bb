// One conversion driven through scripted dialogs: the order of the asks, the files, a
// missing dictionary, cancelled dialogs and errors that end the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "converter/Run.h"
#include "platform/Errors.h"
#include "tests/converter/ConverterTestSupport.h"
#include "tests/support/RecordedMessages.h"
#include "tests/support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

using converter_test::ScriptedDialogs;
using converter_test::Utf8File;
using test_support::ReadBytes;
using test_support::RecordedMessages;
using test_support::WriteBytes;

const std::string kOpenTitle = "open: File containing lemma & forms data";
const std::string kFormsTitle = "save: File to save form & lemmas data";
const std::string kYoTitle = "save: File to save form & lemmas data for words containing “ё”";

const std::string kDictionary =
    "ёлка#ёлка,ёлки\r\n"
    "елка#елка,елки\r\n"
    "дом#дом,дома,дома\r\n";

// Letters decide before "е" against "ё": ёлка sorts before елки.
const std::string kForms = Utf8File({"дом, дом", "дома, дом", "елка, елка", "ёлка, ёлка",
                                     "елки, елка", "ёлки, ёлка"});
const std::string kYo = Utf8File({"ёлка, ёлка — елка, елка", "ёлки, ёлка — елки, елка"});

class RunConversion : public test_support::InScratchFolder {
 protected:
  void SetUp() override {
    InScratchFolder::SetUp();
    WriteBytes("kelmora.txt", kDictionary);
  }
  std::vector<std::string> Names() const { return converter_test::NamesIn(Root()); }
};

TEST_F(RunConversion, AsksInOrderAndWritesAllFiles) {
  WriteBytes("workfile1.txt", "old");
  WriteBytes("workfile2.txt", "old");
  WriteBytes("forms.txt", "old");
  RecordedMessages messages;
  ScriptedDialogs dialogs({"kelmora.txt", "forms.txt", "yo.txt"});
  EXPECT_TRUE(converter::RunConversion(dialogs));
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{kOpenTitle, kFormsTitle, kYoTitle}));
  EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"About to sort 7", "Sorting done"}));
  EXPECT_EQ(ReadBytes("workfile1.txt"),
            Utf8File({"ёлка, ёлка", "ёлки, ёлка", "елка, елка", "елки, елка", "дом, дом",
                      "дома, дом", "дома, дом"}));
  EXPECT_EQ(ReadBytes("workfile2.txt"),
            Utf8File({"дом, дом", "дома, дом", "дома, дом", "елка, елка", "ёлка, ёлка",
                      "елки, елка", "ёлки, ёлка"}));
  EXPECT_EQ(ReadBytes("forms.txt"), kForms);
  EXPECT_EQ(ReadBytes("yo.txt"), kYo);
  EXPECT_EQ(Names(), (std::vector<std::string>{"forms.txt", "kelmora.txt", "workfile1.txt",
                                               "workfile2.txt", "yo.txt"}));
}

TEST_F(RunConversion, KeepsTheWorkFilesWhereItIsTold) {
  fs::create_directory("work");
  RecordedMessages messages;
  ScriptedDialogs dialogs({"kelmora.txt", "forms.txt", "yo.txt"});
  EXPECT_TRUE(converter::RunConversion(dialogs, converter::WorkFiles{"work/expanded.txt", "work/sorted.txt"}));
  EXPECT_EQ(ReadBytes("work/expanded.txt"),
            Utf8File({"ёлка, ёлка", "ёлки, ёлка", "елка, елка", "елки, елка", "дом, дом",
                      "дома, дом", "дома, дом"}));
  EXPECT_EQ(ReadBytes("work/sorted.txt"),
            Utf8File({"дом, дом", "дома, дом", "дома, дом", "елка, елка", "ёлка, ёлка",
                      "елки, елка", "ёлки, ёлка"}));
  EXPECT_EQ(ReadBytes("forms.txt"), kForms);
  EXPECT_EQ(ReadBytes("yo.txt"), kYo);
  EXPECT_EQ(Names(), (std::vector<std::string>{"forms.txt", "kelmora.txt", "work", "yo.txt"}));
}

TEST_F(RunConversion, SameNameForBothOutputsLeavesTheYoList) {
  ScriptedDialogs dialogs({"kelmora.txt", "out.txt", "out.txt"});
  RecordedMessages messages;
  EXPECT_TRUE(converter::RunConversion(dialogs));
  EXPECT_EQ(ReadBytes("out.txt"), kYo);
}

TEST_F(RunConversion, MissingDictionaryWritesNoFile) {
  ScriptedDialogs dialogs({"absent.txt", "forms.txt", "yo.txt"});
  RecordedMessages messages;
  try {
    converter::RunConversion(dialogs);
    FAIL() << "no error";
  } catch (const platform::RunError& error) {
    EXPECT_EQ(std::string(error.what()), "File does not exist.");
  }
  EXPECT_EQ(dialogs.asked, std::vector<std::string>{kOpenTitle});
  EXPECT_TRUE(messages.Texts().empty());
  EXPECT_EQ(Names(), std::vector<std::string>{"kelmora.txt"});
}

struct CancelCase {
  const char* what;
  std::vector<std::optional<std::string>> answers;
  std::vector<std::string> filesAfter;
};

TEST_F(RunConversion, CancelledDialogEndsTheRunWithoutWritingInItsName) {
  const std::vector<CancelCase> cases = {
      {"open dialog", {std::nullopt}, {"forms.txt", "kelmora.txt", "yo.txt"}},
      {"forms list dialog", {"kelmora.txt", std::nullopt},
       {"forms.txt", "kelmora.txt", "workfile1.txt", "workfile2.txt", "yo.txt"}},
      {"ё list dialog", {"kelmora.txt", "forms.txt", std::nullopt},
       {"forms.txt", "kelmora.txt", "workfile1.txt", "workfile2.txt", "yo.txt"}},
  };
  for (const auto& c : cases) {
    for (const char* name : {"forms.txt", "yo.txt", "workfile1.txt", "workfile2.txt"}) fs::remove(name);
    WriteBytes("forms.txt", "old forms");
    WriteBytes("yo.txt", "old yo");
    RecordedMessages messages;
    ScriptedDialogs dialogs(c.answers);
    EXPECT_FALSE(converter::RunConversion(dialogs)) << c.what;
    EXPECT_EQ(dialogs.asked.size(), c.answers.size()) << c.what;
    EXPECT_EQ(Names(), c.filesAfter) << c.what;
    EXPECT_EQ(ReadBytes("yo.txt"), "old yo") << c.what;
    // Only a confirmed forms list dialog may replace the forms list.
    EXPECT_EQ(ReadBytes("forms.txt"), c.answers.size() == 3 ? kForms : "old forms") << c.what;
  }
}

TEST_F(RunConversion, OutputThatCannotBeCreatedEndsTheRun) {
  ScriptedDialogs dialogs({"kelmora.txt", Path("no/such/forms.txt"), "yo.txt"});
  RecordedMessages messages;
  EXPECT_THROW(converter::RunConversion(dialogs), platform::IoError);
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{kOpenTitle, kFormsTitle}));
  EXPECT_FALSE(fs::exists("yo.txt"));
}

TEST_F(RunConversion, DirectoryAsDictionaryIsAnError) {
  fs::create_directory("folder");
  ScriptedDialogs dialogs({"folder", "forms.txt", "yo.txt"});
  EXPECT_THROW(converter::RunConversion(dialogs), platform::IoError);
  EXPECT_FALSE(fs::exists("workfile1.txt"));
}

}  // namespace

namespace {

// A watched run writes what an unwatched one writes, and tells what it wrote.
TEST_F(RunConversion, AWatchedRunWritesTheSameFilesAndSaysWhatItWrote) {
  RecordedMessages messages;
  ScriptedDialogs dialogs({"kelmora.txt", "forms.txt", "yo.txt"});
  platform::RunProgress progress;
  converter::ConversionSummary summary;
  EXPECT_TRUE(converter::RunConversion(dialogs, converter::WorkFiles(), {}, {&progress, &summary}));
  EXPECT_EQ(ReadBytes("forms.txt"), kForms);
  EXPECT_EQ(ReadBytes("yo.txt"), kYo);
  EXPECT_EQ(summary.formsListPath, "forms.txt");
  EXPECT_EQ(summary.formsListBytes, kForms.size());
  EXPECT_EQ(summary.forms, 6u);
  EXPECT_EQ(summary.yoListPath, "yo.txt");
  EXPECT_EQ(summary.yoListBytes, kYo.size());
  EXPECT_EQ(summary.yoForms, 2u);
  EXPECT_EQ(progress.Stage(), platform::RunStage::Writing);
  EXPECT_EQ(progress.Share(), 1.0);
}

// Cancels the run's progress when the dialog of the given call (0: the dictionary, 1: the
// forms list, 2: the ё-form list) is answered: the run goes on to its next line.
class CancellingDialogs : public ScriptedDialogs {
 public:
  CancellingDialogs(std::vector<std::optional<std::string>> answers, platform::RunProgress& progress, int at)
      : ScriptedDialogs(std::move(answers)), progress_(progress), at_(at) {}
  std::optional<std::string> AskOpenFile(const std::u16string& title) override { return Answer(ScriptedDialogs::AskOpenFile(title)); }
  std::optional<std::string> AskSaveFile(const std::u16string& title) override { return Answer(ScriptedDialogs::AskSaveFile(title)); }

 private:
  std::optional<std::string> Answer(std::optional<std::string> answer) {
    if (calls_++ == at_) progress_.Cancel();
    return answer;
  }
  platform::RunProgress& progress_;
  int at_;
  int calls_ = 0;
};

TEST_F(RunConversion, ACancelledRunWritesNothingMoreAndLeavesNoHalfWorkFile) {
  for (int at = 0; at < 3; ++at) {
    for (const char* name : {"forms.txt", "yo.txt"}) WriteBytes(name, "old");
    for (const char* name : {"workfile1.txt", "workfile2.txt"}) fs::remove(name);
    RecordedMessages messages;
    platform::RunProgress progress;
    CancellingDialogs dialogs({"kelmora.txt", "forms.txt", "yo.txt"}, progress, at);
    EXPECT_THROW(converter::RunConversion(dialogs, converter::WorkFiles(), {}, {&progress, nullptr}),
                 platform::RunCancelled)
        << at;
    EXPECT_EQ(ReadBytes("yo.txt"), "old") << at;
    if (at < 2) {
      EXPECT_EQ(ReadBytes("forms.txt"), "old") << at;
      EXPECT_EQ(Names(), (std::vector<std::string>{"forms.txt", "kelmora.txt", "yo.txt"})) << at;
    } else {
      // Finished before the cancel: the forms list and the work files stay.
      EXPECT_EQ(ReadBytes("forms.txt"), kForms);
      EXPECT_EQ(Names(), (std::vector<std::string>{"forms.txt", "kelmora.txt", "workfile1.txt",
                                                   "workfile2.txt", "yo.txt"}));
    }
  }
}

}  // namespace
