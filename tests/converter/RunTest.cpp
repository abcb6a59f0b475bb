// One conversion through the library's entry (yo/Convert.h): the order of the choices, the
// files, the result, a missing dictionary, unchosen lists, paths known ahead, errors that
// end the run and a cancel.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "converter/Run.h"
#include "platform/Errors.h"
#include "platform/RunProgress.h"
#include "tests/converter/ConverterTestSupport.h"
#include "tests/support/RecordedMessages.h"
#include "tests/support/ScratchFolder.h"
#include "yo/Convert.h"

namespace fs = std::filesystem;

namespace {

using converter_test::RecordingReporter;
using converter_test::ScriptedChoices;
using converter_test::Utf8File;
using test_support::ReadBytes;
using test_support::RecordedMessages;
using test_support::WriteBytes;

const std::string kFormsAsked = "forms list";
const std::string kYoAsked = "ё-form list";

const std::string kDictionary =
    "ёлка#ёлка,ёлки\r\n"
    "елка#елка,елки\r\n"
    "дом#дом,дома,дома\r\n";

// Letters decide before "е" against "ё": ёлка sorts before елки.
const std::string kForms = Utf8File({"дом, дом", "дома, дом", "елка, елка", "ёлка, ёлка", "елки, елка", "ёлки, ёлка"});
const std::string kYo = Utf8File({"ёлка, ёлка — елка, елка", "ёлки, ёлка — елки, елка"});
const std::string kExpanded =
    Utf8File({"ёлка, ёлка", "ёлки, ёлка", "елка, елка", "елки, елка", "дом, дом", "дома, дом", "дома, дом"});
const std::string kSorted =
    Utf8File({"дом, дом", "дома, дом", "дома, дом", "елка, елка", "ёлка, ёлка", "елки, елка", "ёлки, ёлка"});

class RunConversion : public test_support::InScratchFolder {
 protected:
  void SetUp() override {
    InScratchFolder::SetUp();
    WriteBytes("kelmora.txt", kDictionary);
  }
  std::vector<std::string> Names() const { return converter_test::NamesIn(Root()); }
  // A request for kelmora.txt whose lists are chosen by choices.
  static yo::ConvertRequest Chosen(ScriptedChoices& choices, const std::string& dictionary = "kelmora.txt") {
    yo::ConvertRequest request;
    request.dictionaryPath = dictionary;
    choices.Install(request);
    return request;
  }
  // A request for kelmora.txt with both paths given.
  static yo::ConvertRequest Ahead(const std::string& formsList, const std::string& yoList) {
    yo::ConvertRequest request;
    request.dictionaryPath = "kelmora.txt";
    request.formsListPath = formsList;
    request.yoListPath = yoList;
    return request;
  }
};

TEST_F(RunConversion, AsksInOrderAndWritesAllFiles) {
  WriteBytes("workfile1.txt", "old");
  WriteBytes("workfile2.txt", "old");
  WriteBytes("forms.txt", "old");
  RecordedMessages outlet;
  RecordingReporter reporter;
  ScriptedChoices choices({"forms.txt", "yo.txt"});
  const yo::ConvertResult result = yo::ConvertDictionary(Chosen(choices), reporter);
  EXPECT_TRUE(result.finished);
  EXPECT_EQ(choices.asked, (std::vector<std::string>{kFormsAsked, kYoAsked}));
  EXPECT_EQ(reporter.texts, (std::vector<std::string>{"About to sort 7", "Sorting done"}));
  EXPECT_TRUE(outlet.Texts().empty()) << "every message goes to the run's reporter";
  EXPECT_EQ(ReadBytes("workfile1.txt"), kExpanded);
  EXPECT_EQ(ReadBytes("workfile2.txt"), kSorted);
  EXPECT_EQ(ReadBytes("forms.txt"), kForms);
  EXPECT_EQ(ReadBytes("yo.txt"), kYo);
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"forms.txt", "kelmora.txt", "workfile1.txt", "workfile2.txt", "yo.txt"}));
  EXPECT_EQ(result.lemmas, 3u);
  EXPECT_EQ(result.workLines, 7u);
  EXPECT_EQ(result.expandedWorkFile, "workfile1.txt");
  EXPECT_EQ(result.sortedWorkFile, "workfile2.txt");
  EXPECT_EQ(reporter.stages,
            (std::vector<yo::Stage>{yo::Stage::Reading, yo::Stage::Sorting, yo::Stage::Writing, yo::Stage::Waiting,
                                    yo::Stage::Merging, yo::Stage::Merging, yo::Stage::Waiting, yo::Stage::Writing}));
}

TEST_F(RunConversion, KeepsTheWorkFilesWhereItIsTold) {
  fs::create_directory("work");
  RecordingReporter reporter;
  ScriptedChoices choices({"forms.txt", "yo.txt"});
  EXPECT_TRUE(
      converter::RunConversion(Chosen(choices), converter::WorkFiles{"work/expanded.txt", "work/sorted.txt"}, reporter)
          .finished);
  EXPECT_EQ(ReadBytes("work/expanded.txt"), kExpanded);
  EXPECT_EQ(ReadBytes("work/sorted.txt"), kSorted);
  EXPECT_EQ(ReadBytes("forms.txt"), kForms);
  EXPECT_EQ(ReadBytes("yo.txt"), kYo);
  EXPECT_EQ(Names(), (std::vector<std::string>{"forms.txt", "kelmora.txt", "work", "yo.txt"}));

  // The request's work folder holds them under their usual names.
  fs::create_directory("other");
  ScriptedChoices again({"forms.txt", "yo.txt"});
  yo::ConvertRequest request = Chosen(again);
  request.workFolder = "other";
  const yo::ConvertResult result = yo::ConvertDictionary(request, reporter);
  EXPECT_EQ(result.expandedWorkFile, "other/workfile1.txt");
  EXPECT_EQ(result.sortedWorkFile, "other/workfile2.txt");
  EXPECT_EQ(ReadBytes("other/workfile1.txt"), kExpanded);
  EXPECT_EQ(ReadBytes("other/workfile2.txt"), kSorted);
  EXPECT_EQ(converter_test::NamesIn(Path("other")), (std::vector<std::string>{"workfile1.txt", "workfile2.txt"}));
}

TEST_F(RunConversion, WorkFilesInAFolderKeepTheirNames) {
  EXPECT_EQ(converter::WorkFilesIn("").expanded, "workfile1.txt");
  EXPECT_EQ(converter::WorkFilesIn("").sorted, "workfile2.txt");
  EXPECT_EQ(converter::WorkFilesIn("a/b").expanded, "a/b/workfile1.txt");
  EXPECT_EQ(converter::WorkFilesIn("a/b/").sorted, "a/b/workfile2.txt");
}

TEST_F(RunConversion, SameNameForBothOutputsLeavesTheYoList) {
  ScriptedChoices choices({"out.txt", "out.txt"});
  RecordingReporter reporter;
  EXPECT_TRUE(yo::ConvertDictionary(Chosen(choices), reporter).finished);
  EXPECT_EQ(ReadBytes("out.txt"), kYo);
}

TEST_F(RunConversion, MissingDictionaryWritesNoFile) {
  ScriptedChoices choices({"forms.txt", "yo.txt"});
  RecordingReporter reporter;
  try {
    yo::ConvertDictionary(Chosen(choices, "absent.txt"), reporter);
    FAIL() << "no error";
  } catch (const yo::FileSubjectError& error) {
    EXPECT_EQ(std::string(error.what()), "File does not exist.");
    EXPECT_EQ(error.Subject(), "absent.txt");
  }
  EXPECT_TRUE(choices.asked.empty());
  EXPECT_TRUE(reporter.texts.empty());
  EXPECT_EQ(Names(), std::vector<std::string>{"kelmora.txt"});
}

struct UnchosenCase {
  const char* what;
  std::vector<std::optional<std::string>> answers;
  std::vector<std::string> filesAfter;
};

TEST_F(RunConversion, AListNotChosenEndsTheRunWithoutWritingInItsName) {
  const std::vector<UnchosenCase> cases = {
      {"forms list", {std::nullopt}, {"forms.txt", "kelmora.txt", "workfile1.txt", "workfile2.txt", "yo.txt"}},
      {"ё list", {"forms.txt", std::nullopt}, {"forms.txt", "kelmora.txt", "workfile1.txt", "workfile2.txt", "yo.txt"}},
  };
  for (const auto& c : cases) {
    for (const char* name : {"forms.txt", "yo.txt", "workfile1.txt", "workfile2.txt"}) fs::remove(name);
    WriteBytes("forms.txt", "old forms");
    WriteBytes("yo.txt", "old yo");
    RecordingReporter reporter;
    ScriptedChoices choices(c.answers);
    const yo::ConvertResult result = yo::ConvertDictionary(Chosen(choices), reporter);
    EXPECT_FALSE(result.finished) << c.what;
    EXPECT_EQ(result.workLines, 7u) << c.what;
    EXPECT_EQ(choices.asked.size(), c.answers.size()) << c.what;
    EXPECT_EQ(Names(), c.filesAfter) << c.what;
    EXPECT_EQ(ReadBytes("yo.txt"), "old yo") << c.what;
    // Only a chosen forms list may replace the forms list.
    EXPECT_EQ(ReadBytes("forms.txt"), c.answers.size() == 2 ? kForms : "old forms") << c.what;
  }
}

// Without choosers both paths are known ahead: they are checked before anything is written,
// and both lists are put in place together.
TEST_F(RunConversion, PathsKnownAheadAreCheckedFirstAndPutInPlaceTogether) {
  struct RefusedCase {
    const char* formsList;
    const char* yoList;
    std::string message;
  };
  const std::vector<RefusedCase> refused = {
      {"kelmora.txt", "yo.txt",
       "kelmora.txt: The dictionary is the same file as the forms list kelmora.txt. Choose another name for the "
       "forms list."},
      {"forms.txt", "./kelmora.txt",
       "kelmora.txt: The dictionary is the same file as the ё-form list ./kelmora.txt. Choose another name for the "
       "ё-form list."},
  };
  for (const auto& c : refused) {
    RecordingReporter reporter;
    try {
      yo::ConvertDictionary(Ahead(c.formsList, c.yoList), reporter);
      FAIL() << "no error for " << c.formsList << " " << c.yoList;
    } catch (const yo::Error& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
    EXPECT_TRUE(reporter.texts.empty()) << "refused before the dictionary is read";
    EXPECT_EQ(Names(), std::vector<std::string>{"kelmora.txt"});
    EXPECT_EQ(ReadBytes("kelmora.txt"), kDictionary);
  }

  RecordingReporter reporter;
  const yo::ConvertResult result = yo::ConvertDictionary(Ahead("forms.txt", "yo.txt"), reporter);
  EXPECT_TRUE(result.finished);
  EXPECT_EQ(ReadBytes("forms.txt"), kForms);
  EXPECT_EQ(ReadBytes("yo.txt"), kYo);
  EXPECT_EQ(result.formsListPath, "forms.txt");
  EXPECT_EQ(result.yoListPath, "yo.txt");
  EXPECT_EQ(result.forms, 6u);
  EXPECT_EQ(result.yoForms, 2u);
  EXPECT_EQ(reporter.stages,
            (std::vector<yo::Stage>{yo::Stage::Reading, yo::Stage::Sorting, yo::Stage::Writing, yo::Stage::Waiting,
                                    yo::Stage::Merging, yo::Stage::Merging, yo::Stage::Waiting, yo::Stage::Writing}));

  // A ё-form list that cannot be written ends the run; the forms list finished before it is
  // put in place, as it always was before the ё-form list was begun.
  WriteBytes("forms.txt", "old forms");
  RecordingReporter failing;
  EXPECT_THROW(yo::ConvertDictionary(Ahead("forms.txt", Path("no/such/yo.txt")), failing), platform::IoError);
  EXPECT_EQ(ReadBytes("forms.txt"), kForms);
}

TEST_F(RunConversion, OutputThatCannotBeCreatedEndsTheRun) {
  ScriptedChoices choices({Path("no/such/forms.txt"), "yo.txt"});
  RecordingReporter reporter;
  EXPECT_THROW(yo::ConvertDictionary(Chosen(choices), reporter), platform::IoError);
  EXPECT_EQ(choices.asked, (std::vector<std::string>{kFormsAsked}));
  EXPECT_FALSE(fs::exists("yo.txt"));
}

TEST_F(RunConversion, DirectoryAsDictionaryIsAnError) {
  fs::create_directory("folder");
  ScriptedChoices choices({"forms.txt", "yo.txt"});
  RecordingReporter reporter;
  EXPECT_THROW(yo::ConvertDictionary(Chosen(choices, "folder"), reporter), platform::IoError);
  EXPECT_FALSE(fs::exists("workfile1.txt"));
}

}  // namespace

namespace {

// A window's run (its progress a reporter that forwards the messages to the outlet) writes
// what any other writes, and tells what it wrote.
TEST_F(RunConversion, AWatchedRunWritesTheSameFilesAndSaysWhatItWrote) {
  RecordedMessages messages;
  ScriptedChoices choices({"forms.txt", "yo.txt"});
  platform::RunProgress progress;
  const yo::ConvertResult summary = yo::ConvertDictionary(Chosen(choices), progress);
  EXPECT_TRUE(summary.finished);
  EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"About to sort 7", "Sorting done"}));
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

// Cancels the run when it starts (0) or when the choice of the forms list (1) or of the
// ё-form list (2) is answered: the run goes on to its next line.
TEST_F(RunConversion, ACancelledRunWritesNothingMoreAndLeavesNoHalfWorkFile) {
  for (int at = 0; at < 3; ++at) {
    for (const char* name : {"forms.txt", "yo.txt"}) WriteBytes(name, "old");
    for (const char* name : {"workfile1.txt", "workfile2.txt"}) fs::remove(name);
    RecordedMessages messages;
    platform::RunProgress progress;
    if (at == 0) progress.Cancel();
    ScriptedChoices choices({"forms.txt", "yo.txt"});
    choices.onAnswer = [&](std::size_t answer) {
      if (static_cast<int>(answer) + 1 == at) progress.Cancel();
    };
    EXPECT_THROW(yo::ConvertDictionary(Chosen(choices), progress), platform::RunCancelled) << at;
    EXPECT_EQ(ReadBytes("yo.txt"), "old") << at;
    if (at < 2) {
      EXPECT_EQ(ReadBytes("forms.txt"), "old") << at;
      EXPECT_EQ(Names(), (std::vector<std::string>{"forms.txt", "kelmora.txt", "yo.txt"})) << at;
    } else {
      // Finished before the cancel: the forms list and the work files stay.
      EXPECT_EQ(ReadBytes("forms.txt"), kForms);
      EXPECT_EQ(Names(),
                (std::vector<std::string>{"forms.txt", "kelmora.txt", "workfile1.txt", "workfile2.txt", "yo.txt"}));
    }
  }
}

}  // namespace
