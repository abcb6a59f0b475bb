// The converter's window, driven as a user would: its buttons clicked, its dialogs and
// message boxes answered, and the files of a run checked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMessageBox>
#include <QTreeWidget>
#include <QtTest/QTest>

#include "Fixtures.h"
#include "ModalDriver.h"
#include "WindowTestSupport.h"
#include "windows/ConverterWindow.h"

namespace windows_test {
namespace {

using converter::ConverterWindow;

class LexpandWindow : public testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(folder.Path(QStringLiteral("kelmora.txt")), kDictionary);
    form.show();
  }
  QString Path(const char* name) const { return folder.Path(QString::fromUtf8(name)); }
  void ClickGo() { QTest::mouseClick(form.GoButton, Qt::LeftButton); }

  WorkFolder folder;
  ConverterWindow form;
};

TEST_F(LexpandWindow, HasTheControlsOfItsDesignInReadyState) {
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Form1"));
  EXPECT_EQ(form.size(), QSize(554, 292));
  EXPECT_EQ(form.font().family(), QStringLiteral("Tahoma"));
  EXPECT_EQ(form.font().pixelSize(), 11);

  // The window's parts, found by their object names.
  const auto* description = form.findChild<QLabel*>(QStringLiteral("Label1"));
  auto* dictionaryDialog = form.findChild<QFileDialog*>(QStringLiteral("OpenDialog1"));
  auto* outputDialog = form.findChild<QFileDialog*>(QStringLiteral("SaveDialog1"));
  ASSERT_NE(description, nullptr);
  ASSERT_NE(dictionaryDialog, nullptr);
  ASSERT_NE(outputDialog, nullptr);

  ExpectLabelGeometry(*description, QRect(64, 40, 441, 41));
  EXPECT_EQ(description->text(), QStringLiteral("Program to read Kelmora's \"lemmas and forms\" file, kelmora.txt; "
                                                "and to output (1) a file of forms and lemmas, kelmora_forms.txt; "
                                                "and (2) as for (1) except containing only forms with the letter ё, "
                                                "kelmora_forms_e.txt."));

  EXPECT_EQ(form.GoButton->geometry(), QRect(248, 104, 75, 25));
  EXPECT_EQ(form.GoButton->text(), QStringLiteral("&Go"));
  EXPECT_TRUE(form.GoButton->isEnabled());
  EXPECT_TRUE(form.GoButton->isDefault());
  EXPECT_EQ(form.QuitButton->geometry(), QRect(248, 152, 75, 25));
  EXPECT_EQ(form.QuitButton->text(), QStringLiteral("&Quit"));
  EXPECT_TRUE(form.QuitButton->isEnabled()) << "no run works: the program can be ended";
  EXPECT_EQ(NextTabStop(form.GoButton), form.QuitButton);
  EXPECT_FALSE(form.Panel->isVisible()) << "the run panel comes with the first run";

  EXPECT_EQ(dictionaryDialog->acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(outputDialog->acceptMode(), QFileDialog::AcceptSave);
  for (QFileDialog* dialog : {dictionaryDialog, outputDialog}) {
    EXPECT_EQ(dialog->defaultSuffix(), QString());
    EXPECT_EQ(dialog->nameFilters(), (QStringList{"Text files (*.txt)", "All files (*)"}));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
  }
}

TEST_F(LexpandWindow, AFullRunWritesBothListsAndEndsFinished) {
  ModalDriver driver({FileDialog(kOpenDictionaryTitle, Path("kelmora.txt")), Message(QStringLiteral("About to sort 3")),
                      Message(QStringLiteral("Sorting done")), FileDialog(kSaveFormsTitle, Path("kelmora_forms.txt")),
                      FileDialog(kSaveYoTitle, Path("kelmora_forms_e.txt"))});
  ClickGo();
  ExpectAllAsExpected(driver);
  ASSERT_EQ(driver.seen().size(), 5u);
  EXPECT_EQ(driver.seen()[0].filledIn, QString()) << "the open dialog starts empty";
  EXPECT_EQ(driver.seen()[3].filledIn, QStringLiteral("kelmora_forms.txt"))
      << "the save dialog proposes the forms list's name";
  EXPECT_EQ(driver.seen()[4].filledIn, QStringLiteral("kelmora_forms_e.txt"))
      << "the second save proposes the ё-form list's name: " << Report(driver);

  ExpectFinished(form);
  EXPECT_EQ(ReadBytes(Path("kelmora_forms.txt")), Utf8File(kFormsList));
  EXPECT_EQ(ReadBytes(Path("kelmora_forms_e.txt")), Utf8File(kYoList));
  // The work files stay in the working folder.
  EXPECT_TRUE(Exists(QStringLiteral("workfile1.txt")));
  EXPECT_TRUE(Exists(QStringLiteral("workfile2.txt")));
  // The panel says what was written where, with the sizes and counts.
  const QString summary = form.Panel->SummaryLabel->text();
  const auto sizeOf = [&](const char* name) { return QString::number(ReadBytes(Path(name)).size()); };
  EXPECT_TRUE(summary.contains(Path("kelmora_forms.txt") + QStringLiteral(" — ") + sizeOf("kelmora_forms.txt") +
                               QStringLiteral(" bytes, 3 forms")))
      << summary.toStdString();
  EXPECT_TRUE(summary.contains(Path("kelmora_forms_e.txt") + QStringLiteral(" — ") + sizeOf("kelmora_forms_e.txt") +
                               QStringLiteral(" bytes, 2 ё forms")))
      << summary.toStdString();

  // "Go" is gone for good: a click on it shows nothing and changes nothing.
  ModalDriver none({});
  ClickGo();
  EXPECT_TRUE(none.seen().empty()) << Report(none);
  ExpectFinished(form);

  // "Finished" ends the program.
  EXPECT_EQ(RunMessageLoop([&] { QTest::mouseClick(form.QuitButton, Qt::LeftButton); }), 0);
}

TEST_F(LexpandWindow, TheSameNameForBothOutputsEndsWithTheYoFormList) {
  ModalDriver driver({FileDialog(kOpenDictionaryTitle, Path("kelmora.txt")), Message(QStringLiteral("About to sort 3")),
                      Message(QStringLiteral("Sorting done")), FileDialog(kSaveFormsTitle, Path("out.txt")),
                      FileDialog(kSaveYoTitle, Path("out.txt")), ReplaceQuestion()});
  ClickGo();
  ExpectAllAsExpected(driver);
  ExpectFinished(form);
  EXPECT_EQ(ReadBytes(Path("out.txt")), Utf8File(kYoList));
}

TEST_F(LexpandWindow, AMissingDictionaryStopsTheRunBeforeAnyFileIsWritten) {
  ModalDriver driver(
      {FileDialog(kOpenDictionaryTitle, Path("nothing.txt")), Error(QStringLiteral("File does not exist."))});
  ClickGo();
  ExpectAllAsExpected(driver);
  ExpectStopped(form);
  EXPECT_EQ(QDir(folder.dir.path()).entryList(QDir::Files), QStringList{"kelmora.txt"});
}

// Which of the three dialogs the user cancels.
class LexpandCancel : public LexpandWindow, public testing::WithParamInterface<int> {};

TEST_P(LexpandCancel, ACancelledDialogStopsTheRunAndWritesOverNothingUnchosen) {
  const int cancelled = GetParam();
  WriteBytes(Path("forms.txt"), "old forms");
  WriteBytes(Path("yo.txt"), "old yo");
  std::deque<Step> steps{
      FileDialog(kOpenDictionaryTitle, cancelled == 0 ? std::nullopt : std::optional<QString>(Path("kelmora.txt")))};
  if (cancelled >= 1) {
    steps.push_back(Message(QStringLiteral("About to sort 3")));
    steps.push_back(Message(QStringLiteral("Sorting done")));
    if (cancelled == 1) {
      steps.push_back(FileDialog(kSaveFormsTitle, std::nullopt));
    } else {
      steps.push_back(FileDialog(kSaveFormsTitle, Path("forms.txt")));
      steps.push_back(ReplaceQuestion());
      steps.push_back(FileDialog(kSaveYoTitle, std::nullopt));
    }
  }
  ModalDriver driver(steps);
  ClickGo();
  ExpectAllAsExpected(driver);
  ExpectStopped(form);
  EXPECT_EQ(ReadBytes(Path("forms.txt")), cancelled == 2 ? Utf8File(kFormsList) : "old forms");
  EXPECT_EQ(ReadBytes(Path("yo.txt")), "old yo");
  if (cancelled == 0) {
    EXPECT_FALSE(Exists(QStringLiteral("workfile1.txt")));
  }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, LexpandCancel, testing::Values(0, 1, 2), [](const testing::TestParamInfo<int>& info) {
  return std::string(info.param == 0 ? "Open" : info.param == 1 ? "SaveForms" : "SaveYoForms");
});

// Where the user clicks Cancel: at a box or dialog that comes up in the stage named, which
// holds the run until it is answered; the run ends at its next line.
struct LexpandCancelCase {
  const char* name;
  int at;  // 0: the warning of the expansion, 1: "About to sort", 2: "Sorting done",
           // 3: the forms list's dialog (the merge is next), 4: the ё-form list's dialog
};

class LexpandCancelButton : public LexpandWindow, public testing::WithParamInterface<LexpandCancelCase> {};

TEST_P(LexpandCancelButton, CancelWritesNothingMoreAndRemovesTheWorkFiles) {
  const int at = GetParam().at;
  // A faulty entry first: its warning comes while the dictionary is read.
  WriteBytes(Path("kelmora.txt"), "бак#бак,,бака\n" + kDictionary);
  WriteBytes(Path("forms.txt"), "old forms");
  WriteBytes(Path("yo.txt"), "old yo");
  const auto cancel = [this] { form.Panel->CancelButton->click(); };
  const auto maybe = [&](int here, Step step) { return here == at ? Before(step, cancel) : step; };
  std::deque<Step> steps{FileDialog(kOpenDictionaryTitle, Path("kelmora.txt")),
                         maybe(0, Message(QStringLiteral(
                                      "Lemma бак has consecutive commas — is something missing between them?")))};
  if (at >= 1) steps.push_back(maybe(1, Message(QStringLiteral("About to sort 5"))));
  if (at >= 2) steps.push_back(maybe(2, Message(QStringLiteral("Sorting done"))));
  if (at >= 3) {
    steps.push_back(maybe(3, FileDialog(kSaveFormsTitle, Path("forms.txt"))));
    steps.push_back(ReplaceQuestion());
  }
  if (at >= 4) {
    steps.push_back(maybe(4, FileDialog(kSaveYoTitle, Path("yo.txt"))));
    steps.push_back(ReplaceQuestion());
  }
  ModalDriver driver(steps);
  ClickGo();
  ExpectAllAsExpected(driver);
  ExpectStopped(form);
  EXPECT_EQ(form.Panel->StageLabel->text(), QStringLiteral("Cancelled: nothing was written."));
  EXPECT_EQ(ReadBytes(Path("yo.txt")), "old yo");
  if (at < 4) {
    EXPECT_EQ(ReadBytes(Path("forms.txt")), "old forms");
    EXPECT_EQ(QDir(folder.dir.path()).entryList(QDir::Files), (QStringList{"forms.txt", "kelmora.txt", "yo.txt"}))
        << "no work file and no temporary file is left";
  } else {
    // The forms list was finished before the cancel, and so were the work files.
    EXPECT_EQ(ReadBytes(Path("forms.txt")),
              Utf8File({"бак, бак", "бака, бак", "елка, елка", "ёлка, ёлка", "ёлки, ёлка"}));
    EXPECT_EQ(QDir(folder.dir.path()).entryList(QDir::Files),
              (QStringList{"forms.txt", "kelmora.txt", "workfile1.txt", "workfile2.txt", "yo.txt"}));
  }
  EXPECT_EQ(RunMessageLoop([&] { QTest::mouseClick(form.QuitButton, Qt::LeftButton); }), 0);
}

INSTANTIATE_TEST_SUITE_P(Stages, LexpandCancelButton,
                         testing::Values(LexpandCancelCase{"WhileReading", 0}, LexpandCancelCase{"WhileSorting", 1},
                                         LexpandCancelCase{"WhileWritingTheSortedLines", 2},
                                         LexpandCancelCase{"WhileMerging", 3},
                                         LexpandCancelCase{"WhileWritingTheYoFormList", 4}),
                         [](const testing::TestParamInfo<LexpandCancelCase>& info) {
                           return std::string(info.param.name);
                         });

// The warnings of faulty entries: a tick in the first box keeps the next of its kind from
// showing; the other kinds still get their boxes, and the pane counts every message.
TEST_F(LexpandWindow, DoNotShowAgainSilencesOneKindAndThePaneCountsAll) {
  WriteBytes(Path("kelmora.txt"), "бак#бак,,бака\nвол#вол,,вола\nдом#дом,,дома\n" + kDictionary);
  // One click on the box's check box is the whole answer: the box closes with it.
  bool closedByTheTick = false;
  const auto tickWithTheMouse = [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->checkBox(), nullptr);
    EXPECT_EQ(box->checkBox()->text(), QStringLiteral("Do not show this kind of message again during this run"));
    QTest::mouseClick(box->checkBox(), Qt::LeftButton);
    closedByTheTick = !box->isVisible();
  };
  ModalDriver driver(
      {FileDialog(kOpenDictionaryTitle, Path("kelmora.txt")),
       Before(Message(QStringLiteral("Lemma бак has consecutive commas — is something missing between them?")),
              tickWithTheMouse),
       Message(QStringLiteral("About to sort 9")), Message(QStringLiteral("Sorting done")),
       FileDialog(kSaveFormsTitle, Path("kelmora_forms.txt")), FileDialog(kSaveYoTitle, Path("kelmora_forms_e.txt"))});
  ClickGo();
  ExpectAllAsExpected(driver);
  EXPECT_TRUE(closedByTheTick);
  ExpectFinished(form);
  EXPECT_EQ(form.Panel->CountOf("consecutive commas"), 3);
  EXPECT_EQ(form.Panel->CountOf(windows::qt::KindOfMessage(u"About to sort 9", {})), 1);
  EXPECT_EQ(form.Panel->CountOf("Sorting done"), 1);
  ASSERT_EQ(form.Panel->MessagePane->topLevelItemCount(), 3);
  EXPECT_EQ(form.Panel->MessagePane->topLevelItem(0)->text(0), QStringLiteral("3"));
  EXPECT_EQ(form.Panel->MessagePane->topLevelItem(0)->text(1),
            QStringLiteral("Lemma дом has consecutive commas — is something missing between them?"));
  EXPECT_EQ(ReadBytes(Path("kelmora_forms_e.txt")), Utf8File(kYoList));
}

// Messages of one template with different numbers are one kind; different templates are not.
TEST(MessageKinds, TheKindIsTheTextWithoutItsDigitsUnlessTheCallerNamesIt) {
  EXPECT_EQ(windows::qt::KindOfMessage(u"1000000 líne léite go sea", {}),
            windows::qt::KindOfMessage(u"2000000 líne léite go sea", {}));
  EXPECT_NE(windows::qt::KindOfMessage(u"About to sort 3", {}), windows::qt::KindOfMessage(u"Sorting done", {}));
  EXPECT_EQ(windows::qt::KindOfMessage(u"Lemma а has …", "consecutive commas"), "consecutive commas");
}

// Closing the window during the sort: the question comes, Yes cancels the run and ends the
// program once it has stopped; no list is written and no work file is left.
TEST_F(LexpandWindow, ClosedDuringARunAndAnsweredYesTheRunIsCancelledAndTheProgramEnds) {
  WriteBytes(Path("forms.txt"), "old forms");
  ModalDriver driver({FileDialog(kOpenDictionaryTitle, Path("kelmora.txt")),
                      Before(Message(QStringLiteral("About to sort 3")), [&] { form.close(); }),
                      Question(QStringLiteral("A run is still working. Cancel it and quit?"), true)});
  EXPECT_EQ(RunMessageLoop([&] { ClickGo(); }), 0) << "the window did not end the program";
  ExpectAllAsExpected(driver);
  ExpectStopped(form);
  EXPECT_EQ(ReadBytes(Path("forms.txt")), "old forms");
  EXPECT_EQ(QDir(folder.dir.path()).entryList(QDir::Files), (QStringList{"forms.txt", "kelmora.txt"}));
}

TEST_F(LexpandWindow, ClosingTheWindowEndsTheProgramWhenReady) {
  EXPECT_EQ(RunMessageLoop([&] { form.close(); }), 0);
}

TEST_F(LexpandWindow, ClosingTheWindowEndsTheProgramWhenStopped) {
  ModalDriver driver({FileDialog(kOpenDictionaryTitle, std::nullopt)});
  ClickGo();
  ExpectStopped(form);
  EXPECT_EQ(RunMessageLoop([&] { form.close(); }), 0);
}

}  // namespace
}  // namespace windows_test
