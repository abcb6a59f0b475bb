// The converter's window, driven as a user would: its buttons clicked, its dialogs and
// message boxes answered, and the files of a run checked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMenu>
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

  FirstStart firstStart;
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
    EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
  }
  // The dictionary may be hunspell's .dic.
  EXPECT_EQ(dictionaryDialog->nameFilters(), (QStringList{"Dictionaries (*.txt *.dic)", "All files (*)"}));
  EXPECT_EQ(outputDialog->nameFilters(), (QStringList{"Text files (*.txt)", "All files (*)"}));
}

// The work files of a window's run: in a folder of the run's own, under TMPDIR, gone at its end.
QStringList WorkFoldersLeft() {
  return QDir(QDir::tempPath()).entryList({QStringLiteral("lexpand-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

// The row of the run panel's message pane that shows text, or -1.
int PaneRowOf(const ConverterWindow& form, const QString& text) {
  for (int row = 0; row < form.Panel->MessagePane->topLevelItemCount(); ++row)
    if (form.Panel->MessagePane->topLevelItem(row)->text(1) == text) return row;
  return -1;
}

// Every name is asked for before the work: the notes of the sort go to the panel, not to boxes.
TEST_F(LexpandWindow, AFullRunWritesBothListsAndEndsFinished) {
  {
    ModalDriver driver({FileDialog(kOpenDictionaryTitle, Path("kelmora.txt")),
                        FileDialog(kSaveFormsTitle, Path("kelmora_forms.txt")),
                        FileDialog(kSaveYoTitle, Path("kelmora_forms_e.txt"))});
    ClickGo();
    ExpectAllAsExpected(driver);
    ASSERT_EQ(driver.seen().size(), 3u);
    EXPECT_EQ(driver.seen()[0].filledIn, QString()) << "the open dialog starts empty";
    EXPECT_EQ(driver.seen()[1].filledIn, QStringLiteral("kelmora_forms.txt"))
        << "the save dialog proposes the forms list's name";
    EXPECT_EQ(driver.seen()[2].filledIn, QStringLiteral("kelmora_forms_e.txt"))
        << "the second save proposes the ё-form list's name: " << Report(driver);
  }

  ExpectFinished(form);
  EXPECT_EQ(ReadBytes(Path("kelmora_forms.txt")), Utf8File(kFormsList));
  EXPECT_EQ(ReadBytes(Path("kelmora_forms_e.txt")), Utf8File(kYoList));
  // The work files went to a temporary folder of the run's own, and went with it.
  EXPECT_FALSE(Exists(QStringLiteral("workfile1.txt")));
  EXPECT_FALSE(Exists(QStringLiteral("workfile2.txt")));
  EXPECT_EQ(WorkFoldersLeft(), QStringList());
  EXPECT_EQ(form.Panel->CountOf("progress: about to sort"), 1);
  EXPECT_EQ(form.Panel->CountOf("progress: sorting done"), 1);
  EXPECT_GE(PaneRowOf(form, QStringLiteral("About to sort 3")), 0);
  EXPECT_GE(PaneRowOf(form, QStringLiteral("Sorting done")), 0);
  // The panel says what was written where, with the sizes and counts.
  const QString summary = form.Panel->SummaryLabel->text();
  const auto sizeOf = [&](const char* name) { return QString::number(ReadBytes(Path(name)).size()); };
  EXPECT_TRUE(summary.contains(Path("kelmora_forms.txt") + QStringLiteral(" — ") + sizeOf("kelmora_forms.txt") +
                               QStringLiteral(" bytes, 3 forms")))
      << summary.toStdString();
  EXPECT_TRUE(summary.contains(Path("kelmora_forms_e.txt") + QStringLiteral(" — ") + sizeOf("kelmora_forms_e.txt") +
                               QStringLiteral(" bytes, 2 ё forms")))
      << summary.toStdString();

  // "Go" is there for the next conversion, in the same start: its dialogs start in the
  // folder of the last ones.
  WriteBytes(Path("other.txt"), kDictionary);
  ModalDriver second({FileDialog(kOpenDictionaryTitle, Path("other.txt")), FileDialog(kSaveFormsTitle, Path("f2.txt")),
                      FileDialog(kSaveYoTitle, Path("y2.txt"))});
  ClickGo();
  ExpectAllAsExpected(second);
  ExpectFinished(form);
  EXPECT_EQ(ReadBytes(Path("y2.txt")), Utf8File(kYoList));
  // The next start's dialogs open in the folder of the last dictionary.
  ConverterWindow next;
  EXPECT_EQ(QDir(next.findChild<QFileDialog*>(QStringLiteral("OpenDialog1"))->directory()), QDir(folder.dir.path()));

  // "Finished" ends the program.
  EXPECT_EQ(RunMessageLoop([&] { QTest::mouseClick(form.QuitButton, Qt::LeftButton); }), 0);
}

// The recent menu lists the dictionaries converted last; choosing one converts it again,
// asking only for the two outputs.
TEST_F(LexpandWindow, ARecentDictionaryIsConvertedAgainFromItsMenu) {
  QMenu* menu = form.RecentButton->menu();
  ASSERT_NE(menu, nullptr);
  const auto entries = [&] {
    emit menu->aboutToShow();
    QStringList texts;
    for (QAction* action : menu->actions()) texts << action->text();
    return texts;
  };
  EXPECT_EQ(entries(), QStringList{QStringLiteral("(no dictionary converted yet)")});
  EXPECT_FALSE(menu->actions().front()->isEnabled());
  {
    ModalDriver driver({FileDialog(kOpenDictionaryTitle, Path("kelmora.txt")),
                        FileDialog(kSaveFormsTitle, Path("kelmora_forms.txt")),
                        FileDialog(kSaveYoTitle, Path("kelmora_forms_e.txt"))});
    ClickGo();
    ExpectAllAsExpected(driver);
  }
  ExpectFinished(form);
  EXPECT_EQ(entries(), QStringList{Path("kelmora.txt")});

  ModalDriver again({FileDialog(kSaveFormsTitle, Path("f2.txt")), FileDialog(kSaveYoTitle, Path("y2.txt"))});
  menu->actions().front()->trigger();
  ExpectAllAsExpected(again);
  ExpectFinished(form);
  EXPECT_EQ(ReadBytes(Path("y2.txt")), Utf8File(kYoList));
  EXPECT_EQ(entries(), QStringList{Path("kelmora.txt")}) << "listed once";
}

TEST_F(LexpandWindow, TheSameNameForBothOutputsEndsWithTheYoFormList) {
  ModalDriver driver({FileDialog(kOpenDictionaryTitle, Path("kelmora.txt")),
                      FileDialog(kSaveFormsTitle, Path("out.txt")), FileDialog(kSaveYoTitle, Path("out.txt"))});
  ClickGo();
  ExpectAllAsExpected(driver);
  ExpectFinished(form);
  EXPECT_EQ(ReadBytes(Path("out.txt")), Utf8File(kYoList));
}

TEST_F(LexpandWindow, AMissingDictionaryStopsTheRunBeforeAnyFileIsWritten) {
  ModalDriver driver({FileDialog(kOpenDictionaryTitle, Path("nothing.txt")), FileDialog(kSaveFormsTitle, Path("f.txt")),
                      FileDialog(kSaveYoTitle, Path("y.txt")), Error(QStringLiteral("File does not exist."))});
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
  if (cancelled == 1) {
    steps.push_back(FileDialog(kSaveFormsTitle, std::nullopt));
  } else if (cancelled == 2) {
    steps.push_back(FileDialog(kSaveFormsTitle, Path("forms.txt")));
    steps.push_back(ReplaceQuestion());
    steps.push_back(FileDialog(kSaveYoTitle, std::nullopt));
  }
  ModalDriver driver(steps);
  ClickGo();
  ExpectAllAsExpected(driver);
  ExpectStopped(form);
  // The names come before the work: a cancelled one leaves every file as it was.
  EXPECT_EQ(ReadBytes(Path("forms.txt")), "old forms");
  EXPECT_EQ(ReadBytes(Path("yo.txt")), "old yo");
  EXPECT_EQ(form.Panel->CountOf("progress: about to sort"), 0) << "no work was done";
  EXPECT_FALSE(Exists(QStringLiteral("workfile1.txt")));
  EXPECT_EQ(WorkFoldersLeft(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, LexpandCancel, testing::Values(0, 1, 2), [](const testing::TestParamInfo<int>& info) {
  return std::string(info.param == 0 ? "Open" : info.param == 1 ? "SaveForms" : "SaveYoForms");
});

// Where the user clicks Cancel: at the box of a warning while the dictionary is read, which
// holds the run until it is answered, or when a note of the sort reaches the panel (the run
// waits for the panel to take it); the run ends at its next line.
struct LexpandCancelCase {
  const char* name;
  int at;  // 0: the warning of the expansion, 1: "About to sort", 2: "Sorting done"
};

class LexpandCancelButton : public LexpandWindow, public testing::WithParamInterface<LexpandCancelCase> {};

TEST_P(LexpandCancelButton, CancelWritesNothingMoreAndRemovesTheWorkFiles) {
  const int at = GetParam().at;
  // A faulty entry first: its warning comes while the dictionary is read.
  WriteBytes(Path("kelmora.txt"), "бак#бак,,бака\n" + kDictionary);
  WriteBytes(Path("forms.txt"), "old forms");
  WriteBytes(Path("yo.txt"), "old yo");
  const auto cancel = [this] { form.Panel->CancelButton->click(); };
  const QString note = at == 1 ? QStringLiteral("About to sort 5") : QStringLiteral("Sorting done");
  const QMetaObject::Connection onNote =
      QObject::connect(form.Panel->MessagePane->model(), &QAbstractItemModel::dataChanged, [&] {
        if (at > 0 && PaneRowOf(form, note) >= 0 && form.Panel->CancelButton->isEnabled()) cancel();
      });
  const Step warning = Message(QStringLiteral("Lemma бак has consecutive commas — is something missing between them?"));
  ModalDriver driver({FileDialog(kOpenDictionaryTitle, Path("kelmora.txt")),
                      FileDialog(kSaveFormsTitle, Path("forms.txt")), ReplaceQuestion(),
                      FileDialog(kSaveYoTitle, Path("yo.txt")), ReplaceQuestion(),
                      at == 0 ? Before(warning, cancel) : warning});
  ClickGo();
  QObject::disconnect(onNote);
  ExpectAllAsExpected(driver);
  ExpectStopped(form);
  EXPECT_EQ(form.Panel->StageLabel->text(), QStringLiteral("Cancelled: nothing was written."));
  EXPECT_EQ(ReadBytes(Path("yo.txt")), "old yo");
  EXPECT_EQ(ReadBytes(Path("forms.txt")), "old forms");
  EXPECT_EQ(QDir(folder.dir.path()).entryList(QDir::Files), (QStringList{"forms.txt", "kelmora.txt", "yo.txt"}))
      << "no work file and no temporary file is left";
  EXPECT_EQ(WorkFoldersLeft(), QStringList());
  EXPECT_EQ(RunMessageLoop([&] { QTest::mouseClick(form.QuitButton, Qt::LeftButton); }), 0);
}

INSTANTIATE_TEST_SUITE_P(Stages, LexpandCancelButton,
                         testing::Values(LexpandCancelCase{"WhileReading", 0}, LexpandCancelCase{"WhileSorting", 1},
                                         LexpandCancelCase{"WhileWritingTheSortedLines", 2}),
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
      {FileDialog(kOpenDictionaryTitle, Path("kelmora.txt")), FileDialog(kSaveFormsTitle, Path("kelmora_forms.txt")),
       FileDialog(kSaveYoTitle, Path("kelmora_forms_e.txt")),
       Before(Message(QStringLiteral("Lemma бак has consecutive commas — is something missing between them?")),
              tickWithTheMouse)});
  ClickGo();
  ExpectAllAsExpected(driver);
  EXPECT_TRUE(closedByTheTick);
  ExpectFinished(form);
  EXPECT_EQ(form.Panel->CountOf("consecutive commas"), 3);
  // The notes of the sort: in the pane, never in a box.
  EXPECT_EQ(form.Panel->CountOf("progress: about to sort"), 1);
  EXPECT_EQ(form.Panel->CountOf("progress: sorting done"), 1);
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
  // The note of the sort holds the run while the pane takes it: the window is closed then.
  bool closed = false;
  const QMetaObject::Connection onNote =
      QObject::connect(form.Panel->MessagePane->model(), &QAbstractItemModel::dataChanged, [&] {
        if (!closed && PaneRowOf(form, QStringLiteral("About to sort 3")) >= 0) {
          closed = true;
          form.close();  // the run waits meanwhile: the question comes while it works
        }
      });
  ModalDriver driver({FileDialog(kOpenDictionaryTitle, Path("kelmora.txt")),
                      FileDialog(kSaveFormsTitle, Path("forms.txt")), ReplaceQuestion(),
                      FileDialog(kSaveYoTitle, Path("yo.txt")),
                      Question(QStringLiteral("A run is still working. Cancel it and quit?"), true)});
  EXPECT_EQ(RunMessageLoop([&] { ClickGo(); }), 0) << "the window did not end the program";
  QObject::disconnect(onNote);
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
