// The checker's window, driven as a user would: its check box and buttons clicked, its dialog
// and boxes answered, and the hits file of a run checked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QDir>
#include <QDirIterator>
#include <QSettings>
#include <QTreeWidget>
#include <QFile>
#include <QTimer>

#include <cctype>
#include <QtTest/QTest>

#include "Fixtures.h"
#include "ModalDriver.h"
#include "WindowTestSupport.h"
#include "platform/Messages.h"
#include "platform/Utf.h"
#include "platform/Files.h"
#include "windows/qt/MessageBoxes.h"
#include "windows/qt/QtText.h"
#include "tests/support/RunProgram.h"
#include "tests/support/InEncoding.h"
#include "windows/CheckerWindow.h"
#include "windows/ResultsWindow.h"
#include "yo/DefaultYoList.h"

namespace windows_test {
namespace {

using checker::CheckerWindow;

class YofindWindow : public testing::Test {
 protected:
  void SetUp() override {
    // The hits file is named from the path up to its first ".": keep the folder free of them.
    ASSERT_FALSE(folder.dir.path().contains(QLatin1Char('.'))) << folder.dir.path().toStdString();
    WriteBytes(Path("story.txt"), kText);
    WriteBytes(Path("kelmora_forms_e.txt"), Utf8File(kYoList));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  }
  QString Path(const char* name) const { return folder.Path(QString::fromUtf8(name)); }
  std::string BaseName() const { return Path("story").toStdString(); }
  QString HitsPath() const { return Path("story_hits.txt"); }
  void ClickGo() { QTest::mouseClick(form.GoButton, Qt::LeftButton); }
  // The results window the last check opened (found by its name: the class has no
  // meta-object of its own), nullptr when there is none.
  checker::ResultsWindow* Results() {
    checker::ResultsWindow* last = nullptr;
    for (QWidget* child : form.findChildren<QWidget*>(QStringLiteral("ResultsWindow")))
      last = dynamic_cast<checker::ResultsWindow*>(child);
    return last;
  }

  FirstStart firstStart;
  WorkFolder folder;
  CheckerWindow form;
};

TEST_F(YofindWindow, HasTheComponentsOfItsDesignWithBothButtonsEnabled) {
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Form1"));
  EXPECT_EQ(form.size(), QSize(554, 292));
  EXPECT_EQ(form.font().family(), QStringLiteral("Tahoma"));
  EXPECT_EQ(form.font().pixelSize(), 11);

  EXPECT_EQ(form.GoButton->geometry(), QRect(224, 168, 75, 25));
  EXPECT_EQ(form.GoButton->text(), QStringLiteral("&Go"));
  EXPECT_TRUE(form.GoButton->isDefault());
  EXPECT_TRUE(form.GoButton->isEnabled());
  EXPECT_EQ(form.QuitButton->geometry(), QRect(224, 208, 75, 25));
  EXPECT_EQ(form.QuitButton->text(), QStringLiteral("&Quit"));
  EXPECT_TRUE(form.QuitButton->isEnabled());
  // The other components are found by the names they have always had.
  const auto* textDialog = form.findChild<QFileDialog*>(QStringLiteral("OpenDialog1"));
  const auto* description = form.findChild<QLabel*>(QStringLiteral("Label1"));
  const auto* splitHint = form.findChild<QLabel*>(QStringLiteral("Label2"));
  ASSERT_NE(textDialog, nullptr);
  ASSERT_NE(description, nullptr);
  ASSERT_NE(splitHint, nullptr);
  EXPECT_EQ(textDialog->acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(textDialog->defaultSuffix(), QString());
  EXPECT_EQ(textDialog->nameFilters(), (QStringList{"Text files (*.txt)", "All files (*)"}));
  EXPECT_EQ(form.YoListButton->text(), QStringLiteral("ё-form &list…"));
  EXPECT_EQ(form.YoListLabel->text(), QStringLiteral("ё-form list: ") + Path("kelmora_forms_e.txt"));

  ExpectLabelGeometry(*description, QRect(78, 40, 393, 39));
  EXPECT_EQ(description->text(), QStringLiteral("Program to read a Russian text and find wordforms containing the "
                                                "letter \"e\", for which kelmora_forms_e has a matching word with "
                                                "\"ё\".   If the text is in xxxx.txt , the output will be in "
                                                "xxxx_hits.txt ."));
  ExpectCheckBoxGeometry(*form.SplitCheckBox, QRect(200, 85, 129, 20));
  EXPECT_EQ(form.SplitCheckBox->text(), QStringLiteral("  Split word at hyphen"));
  EXPECT_TRUE(form.SplitCheckBox->isChecked());
  ExpectLabelGeometry(*splitHint, QRect(80, 111, 391, 39));
  EXPECT_EQ(splitHint->text(), QStringLiteral("If this box is checked, a word containing a hyphen will be treated "
                                              "as separate words.  Recommended to leave checked, unless the text "
                                              "already has such words split (either by a space or by a plus sign, "
                                              "eg. по-+моему, что+-нибудь)."));

  EXPECT_EQ(NextTabStop(form.GoButton), form.QuitButton);
  EXPECT_EQ(NextTabStop(form.QuitButton), form.SplitCheckBox);
  EXPECT_EQ(NextTabStop(form.SplitCheckBox), form.PlainCheckBox);
  EXPECT_EQ(NextTabStop(form.PlainCheckBox), form.YoListButton);
}

TEST_F(YofindWindow, TheSettingFollowsTheCheckBoxWhenItIsClearedAndTicked) {
  form.SplitAtHyphen() = true;
  QTest::mouseClick(form.SplitCheckBox, Qt::LeftButton);
  EXPECT_FALSE(form.SplitCheckBox->isChecked());
  EXPECT_FALSE(form.SplitAtHyphen());
  QTest::mouseClick(form.SplitCheckBox, Qt::LeftButton);
  EXPECT_TRUE(form.SplitCheckBox->isChecked());
  EXPECT_TRUE(form.SplitAtHyphen());
}

TEST_F(YofindWindow, EveryActivationOfTheWindowSetsTheSettingFromTheCheckBox) {
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  form.SplitAtHyphen() = false;
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  EXPECT_TRUE(form.SplitAtHyphen());
}

// A window manager that prevents focus stealing, or none at all, may never activate the
// window: the setting follows the box all the same, however the box changes.
TEST_F(YofindWindow, TheSettingFollowsTheCheckBoxWithoutAnyActivation) {
  for (const bool checked : {false, true, false}) {
    form.SplitCheckBox->setChecked(checked);  // no click, no activation
    EXPECT_EQ(form.SplitAtHyphen(), checked);
  }
  form.SplitAtHyphen() = true;  // whatever the setting was, Go takes what the box shows
  ModalDriver driver({FileDialog(kOpenTextTitle, std::nullopt)});
  ClickGo();
  EXPECT_FALSE(form.SplitAtHyphen());
}

TEST_F(YofindWindow, ASuccessfulRunWritesTheHitsFileNextToTheTextAndEndsFinished) {
  ModalDriver driver({FileDialog(kOpenTextTitle, Path("story.txt"))});
  ClickGo();
  ExpectAllAsExpected(driver);
  ExpectFinished(form);
  EXPECT_EQ(ReadBytes(HitsPath()), ExpectedHits(BaseName()));
  EXPECT_FALSE(Exists(QStringLiteral("workfile0.txt")));

  EXPECT_TRUE(form.ResultsButton->isEnabled());
  EXPECT_EQ(Results()->windowTitle(), QStringLiteral("Results — story.txt"));
}

// After a check "Go" is there for the next one, in the same start; the results of the last
// check open again from the window once their window is closed.
TEST_F(YofindWindow, ASecondCheckInTheSameStartAndItsResultsReopened) {
  {
    ModalDriver driver({FileDialog(kOpenTextTitle, Path("story.txt"))});
    ClickGo();
    ExpectAllAsExpected(driver);
  }
  WriteBytes(Path("other.txt"), kText);
  {
    ModalDriver driver({FileDialog(kOpenTextTitle, Path("other.txt"))});
    ClickGo();
    ExpectAllAsExpected(driver);
  }
  ExpectFinished(form);
  EXPECT_EQ(ReadBytes(Path("other_hits.txt")), ExpectedHits(Path("other").toStdString()));
  checker::ResultsWindow* results = Results();
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(results->windowTitle(), QStringLiteral("Results — other.txt"));
  results->close();  // no tick changed: it closes without a question
  EXPECT_FALSE(results->isVisible());
  QTest::mouseClick(form.ResultsButton, Qt::LeftButton);
  EXPECT_TRUE(results->isVisible());
  EXPECT_EQ(RunMessageLoop([&] { QTest::mouseClick(form.QuitButton, Qt::LeftButton); }), 0);
}

// A text dropped on the window is checked at once, without the open dialog (so is the text
// given to the program with --window), and joins the recent texts.
TEST_F(YofindWindow, ATextDroppedOnTheWindowIsChecked) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(Path("story.txt"))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  ModalDriver driver({});
  QApplication::sendEvent(&form, &drop);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Exists(HitsPath()) && !form.Running() && Results() != nullptr; }));
  ExpectAllAsExpected(driver);
  EXPECT_EQ(ReadBytes(HitsPath()), ExpectedHits(BaseName()));
  const QStringList recent =
      QSettings(QString::fromLatin1(checker::kSettingsOrganization), QString::fromLatin1(checker::kSettingsApplication))
          .value(QString::fromLatin1(checker::kRecentSetting))
          .toStringList();
  EXPECT_EQ(recent, QStringList{Path("story.txt")});
}

TEST_F(YofindWindow, F1AndTheHelpButtonShowTheHelp) {
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  for (const bool key : {true, false}) {
    QString title;
    ModalDriver driver({Before(Message(checker::CheckerWindow::HelpText()),
                               [&] { title = QApplication::activeModalWidget()->windowTitle(); })});
    if (key)
      QTest::keyClick(&form, Qt::Key_F1);
    else
      QTest::mouseClick(form.HelpButton, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return driver.done(); })) << Report(driver);
    ExpectAllAsExpected(driver);
    EXPECT_EQ(title, QStringLiteral("Help — yofind"));
  }
  EXPECT_TRUE(checker::CheckerWindow::HelpText().contains(QStringLiteral("tick")));
}

// The test programs find the build's default list as an install would (tests/CMakeLists.txt).
TEST_F(YofindWindow, WithoutAListInTheFolderTheDefaultOneIsUsedAndNamedAtTheEnd) {
  const auto defaultList = yo::InstalledYoListPath();
  if (!defaultList) GTEST_SKIP() << "the build has no default ё-form list";
  ASSERT_TRUE(QFile::remove(Path("kelmora_forms_e.txt")));
  ModalDriver driver(
      {FileDialog(kOpenTextTitle, Path("story.txt")),
       Message(QStringLiteral("Finished with the default ё-form list ") + QString::fromStdString(*defaultList))});
  ClickGo();
  ExpectAllAsExpected(driver);
  ExpectFinished(form);
  const std::string hits = ReadBytes(HitsPath());
  EXPECT_NE(hits.find("ёлки"), std::string::npos) << hits;
}

QString ExistingHitsQuestion(const QString& hitsPath) {
  return QStringLiteral(
             "The hits file %1 already exists: the text was checked before. Open the existing hits file, "
             "or replace it with a new check?")
      .arg(hitsPath);
}

// The hits file of the story's first hit alone, as a user may have kept it.
std::string OneHitFile(const std::string& baseName) {
  const std::string hits = ExpectedHits(baseName);
  const std::size_t body = hits.find("\r\n\r\n") + 4;
  return hits.substr(0, hits.find("\r\n", body) + 2);
}

// The hits file exists: the window asks, and opens it, replaces it, or leaves it.
class YofindExistingHits : public YofindWindow, public testing::WithParamInterface<const char*> {};

TEST_P(YofindExistingHits, TheUserOpensItReplacesItOrCancels) {
  const QString answer = QString::fromLatin1(GetParam());
  const std::string old = OneHitFile(BaseName());
  WriteBytes(HitsPath(), old);
  ModalDriver driver({FileDialog(kOpenTextTitle, Path("story.txt")), Choice(ExistingHitsQuestion(HitsPath()), answer)});
  ClickGo();
  ExpectAllAsExpected(driver);
  // Go and Quit are there whatever the answer.
  EXPECT_TRUE(form.GoButton->isEnabled());
  EXPECT_TRUE(form.QuitButton->isEnabled());
  EXPECT_FALSE(Exists(QStringLiteral("workfile0.txt")));
  checker::ResultsWindow* results = Results();
  if (answer == QStringLiteral("&Open it")) {
    EXPECT_EQ(ReadBytes(HitsPath()), old);
    ASSERT_NE(results, nullptr);
    // The rows are the file's, placed in the text.
    ASSERT_EQ(results->Shown().RowCount(), 1u);
    EXPECT_EQ(results->Shown().Row(0).places, 1u);
    EXPECT_EQ(results->Shown().HitsPath(), HitsPath().toStdString());
  } else if (answer == QStringLiteral("&Replace it")) {
    EXPECT_EQ(ReadBytes(HitsPath()), ExpectedHits(BaseName()));
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->Shown().RowCount(), 3u);
  } else {
    EXPECT_EQ(ReadBytes(HitsPath()), old);
    EXPECT_EQ(results, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, YofindExistingHits, testing::Values("&Open it", "&Replace it", "Cancel"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name;
                           for (const char* c = info.param; *c; ++c)
                             if (std::isalpha(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

// The corpus reading halts on a "«" without "»", or reads a text whose "[" opens a deletion
// that hides the rest: the window asks whether to read it as plain text, and on yes checks it
// again so, in the same start, with the plain box ticked from then on.
struct PlainCase {
  const char* name;
  std::string text;
  QStringList messages;  // the corpus reading's, before the question
  bool halts;
  bool yes;
};

class YofindPlainQuestion : public YofindWindow, public testing::WithParamInterface<PlainCase> {};

TEST_P(YofindPlainQuestion, AsksToReadItAsPlainTextAndChecksItAgainOnYes) {
  const PlainCase& c = GetParam();
  WriteBytes(Path("story.txt"), c.text);
  std::deque<Step> steps{FileDialog(kOpenTextTitle, Path("story.txt"))};
  for (const QString& message : c.messages) steps.push_back(Message(message));
  steps.push_back(Question(QStringLiteral("Read it as plain text?"), c.yes));
  ModalDriver driver(steps);
  ClickGo();
  ExpectAllAsExpected(driver);
  EXPECT_TRUE(form.GoButton->isEnabled());
  EXPECT_TRUE(form.QuitButton->isEnabled());
  EXPECT_EQ(form.PlainCheckBox->isChecked(), c.yes);
  if (c.yes) {
    EXPECT_EQ(ReadBytes(HitsPath()), ExpectedHits(BaseName()));
    EXPECT_NE(Results(), nullptr);
  } else if (c.halts) {
    EXPECT_FALSE(Exists(HitsPath())) << "halted: nothing to write";
    EXPECT_EQ(Results(), nullptr);
  } else {
    EXPECT_TRUE(Exists(HitsPath())) << "the corpus reading's own hits, as it read them";
  }
}

const QString kPlainHint = QStringLiteral(
    " If this is a plain text without corpus mark-up, read it with the box \"Plain text, no corpus mark-up\" ticked.");
const QString kHaltMessage = QStringLiteral("Error: line break within lemma.  Halting.");
const QString kHaltHint = QStringLiteral("Hint: The check stopped on line 1 of the text.") + kPlainHint;
// The deletion hides the whole text: its brackets are left open, no word is read.
const QStringList kDeletionMessages = {
    QStringLiteral("Lúibíní lochtach (-1) i dtéacs "), QStringLiteral("Liosta Focal: ní bhfuarthas dadaidh."),
    QStringLiteral("Hint: A deletion \"[\" opened on line 1 is never closed by \"]\": the text after it was not read. "
                   "96 % of the text read was in deletions or non-lexical spans: 96 % in deletions \"[...]\", 0 % in "
                   "non-lexical spans \"©...®\".") +
        kPlainHint};

INSTANTIATE_TEST_SUITE_P(Readings, YofindPlainQuestion,
                         testing::Values(PlainCase{"HaltYes", "\u00AB" + kText, {kHaltMessage, kHaltHint}, true, true},
                                         PlainCase{"HaltNo", "\u00AB" + kText, {kHaltMessage, kHaltHint}, true, false},
                                         PlainCase{"HintYes", "[" + kText, kDeletionMessages, false, true},
                                         PlainCase{"HintNo", "[" + kText, kDeletionMessages, false, false}),
                         [](const testing::TestParamInfo<PlainCase>& info) { return std::string(info.param.name); });

// The plain box as the user left it comes back at the next start; the first start has the
// designed default, unticked.
TEST_F(YofindWindow, ThePlainBoxIsRememberedForTheNextStart) {
  for (const bool ticked : {true, false}) {
    form.PlainCheckBox->setChecked(ticked);
    CheckerWindow next;
    EXPECT_EQ(next.PlainCheckBox->isChecked(), ticked);
  }
}

// The notes of the reading's progress go to the panel and the pane, not to boxes.
TEST_F(YofindWindow, TheProgressNotesOfTheReadingReachThePaneNotABox) {
  std::string text = kText;
  for (int k = 0; k < 100000; ++k) text += "а\n";
  WriteBytes(Path("story.txt"), text);
  ModalDriver driver({FileDialog(kOpenTextTitle, Path("story.txt"))});
  ClickGo();
  ExpectAllAsExpected(driver);
  ExpectFinished(form);
  EXPECT_EQ(form.Panel->CountOf("progress: lines read"), 1);
  bool inPane = false;
  for (int row = 0; row < form.Panel->MessagePane->topLevelItemCount(); ++row)
    inPane = inPane ||
             form.Panel->MessagePane->topLevelItem(row)->text(1) == QStringLiteral("100000 líne léite go sea");
  EXPECT_TRUE(inPane);
}

// A hits file opened from the window: its words, placed in the text beside it.
TEST_F(YofindWindow, AHitsFileOpensItsResultsInItsText) {
  WriteBytes(HitsPath(), OneHitFile(BaseName()));
  ModalDriver driver({FileDialog(QStringLiteral("Hits file to open"), HitsPath())});
  QTest::mouseClick(form.OpenHitsButton, Qt::LeftButton);
  ExpectAllAsExpected(driver);
  checker::ResultsWindow* results = Results();
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(results->windowTitle(), QStringLiteral("Results — story.txt"));
  ASSERT_EQ(results->Shown().RowCount(), 1u);
  EXPECT_TRUE(results->PlacesFound());
  EXPECT_TRUE(form.ResultsButton->isEnabled());
  EXPECT_TRUE(form.GoButton->isEnabled());
}

TEST_F(YofindWindow, ThePlainTextBoxStandsBelowTheOtherComponentsUntickedAndLastInTheTabOrder) {
  ASSERT_NE(form.PlainCheckBox, nullptr);
  EXPECT_EQ(form.PlainCheckBox->text(), QStringLiteral("  Plain text, no corpus mark-up"));
  EXPECT_FALSE(form.PlainCheckBox->isChecked());
  EXPECT_TRUE(form.PlainCheckBox->isEnabled());
  // Below every other component, and inside the window.
  for (const QWidget* other : {static_cast<QWidget*>(form.GoButton), static_cast<QWidget*>(form.QuitButton),
                               static_cast<QWidget*>(form.SplitCheckBox),
                               static_cast<QWidget*>(form.findChild<QLabel*>(QStringLiteral("Label1"))),
                               static_cast<QWidget*>(form.findChild<QLabel*>(QStringLiteral("Label2")))})
    EXPECT_GT(form.PlainCheckBox->geometry().top(), other->geometry().bottom()) << other->objectName().toStdString();
  EXPECT_TRUE(form.rect().contains(form.PlainCheckBox->geometry()));
  EXPECT_EQ(NextTabStop(form.SplitCheckBox), form.PlainCheckBox);
}

// The same text, that the corpus reading halts on: with the box ticked it is read as plain
// text and the check ends with its hits.
TEST_F(YofindWindow, WithThePlainTextBoxTickedAQuoteIsPunctuationAndTheRunFinishes) {
  WriteBytes(Path("story.txt"), "\u00AB" + kText);
  QTest::mouseClick(form.PlainCheckBox, Qt::LeftButton);
  ASSERT_TRUE(form.PlainCheckBox->isChecked());
  ModalDriver driver({FileDialog(kOpenTextTitle, Path("story.txt"))});
  ClickGo();
  ExpectAllAsExpected(driver);
  ExpectFinished(form);
  EXPECT_EQ(ReadBytes(HitsPath()), ExpectedHits(BaseName()));
}

TEST_F(YofindWindow, ACancelledDialogEndsTheRunAsAFailedOne) {
  ModalDriver driver({FileDialog(kOpenTextTitle, std::nullopt)});
  ClickGo();
  ExpectAllAsExpected(driver);
  ExpectStopped(form);
  EXPECT_EQ(QDir(folder.dir.path()).entryList(QDir::Files), (QStringList{"kelmora_forms_e.txt", "story.txt"}));
}

// The story in windows-1251, with enough prose for the charset detector; the prose has no
// word of the ё-form list, so the hits are those of the story alone.
std::string StoryInWindows1251() {
  return test_support::InEncoding(
      kText + "Рано утром мы вышли из дома и пошли через поле к реке, где стояла старая мельница.\n", "windows-1251");
}

const QString kEncodingQuestion =
    QStringLiteral("The text does not look like UTF-8; it seems to be in windows-1251. Read it as windows-1251?");

TEST_F(YofindWindow, ATextPlainlyNotUtf8IsReadInTheEncodingOfferedWhenTheAnswerIsYes) {
  WriteBytes(Path("story.txt"), StoryInWindows1251());
  ModalDriver driver({FileDialog(kOpenTextTitle, Path("story.txt")), Question(kEncodingQuestion, true)});
  ClickGo();
  ExpectAllAsExpected(driver);
  ExpectFinished(form);
  EXPECT_EQ(ReadBytes(HitsPath()), ExpectedHits(BaseName()));
}

TEST_F(YofindWindow, ATextPlainlyNotUtf8IsReadAsUtf8WhenTheAnswerIsNo) {
  WriteBytes(Path("story.txt"), StoryInWindows1251());
  // Read as UTF-8, as it always was: no letter survives, so no word is found.
  ModalDriver driver({FileDialog(kOpenTextTitle, Path("story.txt")), Question(kEncodingQuestion, false),
                      Message(QStringLiteral("Liosta Focal: ní bhfuarthas dadaidh."))});
  ClickGo();
  ExpectAllAsExpected(driver);
  ExpectFinished(form);
  const std::string hits = ReadBytes(HitsPath());
  const std::string header = ExpectedHits(BaseName());
  // The header and its blank line, and no hit after them.
  EXPECT_EQ(hits, header.substr(0, header.find("\r\n\r\n") + 4));
}

TEST_F(YofindWindow, AMissingTextEndsTheRunWithItsError) {
  ModalDriver driver({FileDialog(kOpenTextTitle, Path("other.txt")), Error(QStringLiteral("File does not exist."))});
  ClickGo();
  ExpectAllAsExpected(driver);
  ExpectStopped(form);
  EXPECT_FALSE(Exists(Path("other_hits.txt")));
}

// Files named TEMPWORK.TMP anywhere under folder (the temporary word file lies in the test's
// own TMPDIR, inside the scratch folder).
int TempWordFilesUnder(const QString& folder) {
  int found = 0;
  QDirIterator it(folder, {QStringLiteral("TEMPWORK.TMP")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    ++found;
  }
  return found;
}

QString LongWordWarning(const std::u16string& longWord) {
  return QStringLiteral("Rabhadh! Gearradh goirid foirm a b'fhaide ná 32 litir: %1*")
      .arg(windows::qt::ToQString(longWord.substr(0, 31)));
}

// Where in the text the Cancel comes: at the warning of a long word that stands first (the
// reading has more tokens to go), or last (the reading is over: the sort is next).
struct CancelCase {
  const char* name;
  bool longWordLast;
};

class YofindCancel : public YofindWindow, public testing::WithParamInterface<CancelCase> {};

TEST_P(YofindCancel, CancelWritesNothingAndLeavesNoWorkOrTemporaryFile) {
  const std::u16string longWord(34, u'е');
  const std::string word = platform::Utf16ToUtf8(longWord);
  WriteBytes(Path("story.txt"), GetParam().longWordLast ? kText + word + "\n" : word + " " + kText);
  bool cancelEnabled = false;
  ModalDriver driver({FileDialog(kOpenTextTitle, Path("story.txt")), Before(Message(LongWordWarning(longWord)), [&] {
                        cancelEnabled = form.Panel->CancelButton->isEnabled();
                        form.Panel->CancelButton->click();
                      })});
  ClickGo();
  ExpectAllAsExpected(driver);
  EXPECT_TRUE(cancelEnabled) << "Cancel can be clicked while the run works";
  ExpectStopped(form);
  EXPECT_EQ(form.Panel->StageLabel->text(), QStringLiteral("Cancelled: nothing was written."));
  EXPECT_FALSE(Exists(HitsPath()));
  EXPECT_FALSE(Exists(QStringLiteral("workfile0.txt")));
  EXPECT_EQ(TempWordFilesUnder(folder.dir.path()), 0);
  EXPECT_EQ(RunMessageLoop([&] { QTest::mouseClick(form.QuitButton, Qt::LeftButton); }), 0);
}

INSTANTIATE_TEST_SUITE_P(Stages, YofindCancel,
                         testing::Values(CancelCase{"WhileReading", false}, CancelCase{"BeforeSorting", true}),
                         [](const testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

// Closing the window while a run works asks whether to cancel it: yes cancels the run and
// then ends the program, no lets the run go on to its end with the window open.
class YofindCloseDuringRun : public YofindWindow, public testing::WithParamInterface<bool> {};

TEST_P(YofindCloseDuringRun, AsksWhetherToCancel) {
  const bool yes = GetParam();
  const std::u16string longWord(34, u'е');
  WriteBytes(Path("story.txt"), platform::Utf16ToUtf8(longWord) + " " + kText);
  ModalDriver driver({FileDialog(kOpenTextTitle, Path("story.txt")),
                      Before(Message(LongWordWarning(longWord)), [&] { form.close(); }),
                      Question(QStringLiteral("A run is still working. Cancel it and quit?"), yes)});
  if (yes) {
    EXPECT_EQ(RunMessageLoop([&] { ClickGo(); }), 0) << "the window did not end the program";
    EXPECT_FALSE(Exists(HitsPath()));
    EXPECT_FALSE(Exists(QStringLiteral("workfile0.txt")));
    ExpectStopped(form);
  } else {
    ClickGo();
    EXPECT_TRUE(form.isVisible());
    ExpectFinished(form);
    EXPECT_EQ(ReadBytes(HitsPath()), ExpectedHits(BaseName()));
  }
  ExpectAllAsExpected(driver);
}

INSTANTIATE_TEST_SUITE_P(Answers, YofindCloseDuringRun, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
  return std::string(info.param ? "Yes" : "No");
});

// Many messages of one kind: a tick in the first box keeps the others from showing, and the
// pane counts them all.
TEST_F(YofindWindow, DoNotShowAgainSilencesTheKindAndThePaneCountsEveryMessage) {
  std::string text;
  std::u16string lastWord;
  for (int i = 0; i < 5; ++i) {
    lastWord = std::u16string(33 + i, u'е');
    text += platform::Utf16ToUtf8(lastWord) + " ";
  }
  WriteBytes(Path("story.txt"), text + kText);
  ModalDriver driver(
      {FileDialog(kOpenTextTitle, Path("story.txt")), MessageTicked(LongWordWarning(std::u16string(33, u'е')))});
  ClickGo();
  ExpectAllAsExpected(driver);
  ExpectFinished(form);
  ASSERT_EQ(driver.seen().size(), 2u) << Report(driver);
  EXPECT_EQ(form.Panel->CountOf("long word"), 5);
  EXPECT_TRUE(form.Panel->Silenced("long word"));
  ASSERT_EQ(form.Panel->MessagePane->topLevelItemCount(), 1);
  const QTreeWidgetItem* row = form.Panel->MessagePane->topLevelItem(0);
  EXPECT_EQ(row->text(0), QStringLiteral("5"));
  EXPECT_EQ(row->text(1), LongWordWarning(lastWord));
  EXPECT_EQ(ReadBytes(HitsPath()), ExpectedHits(BaseName()));
}

// A box left unticked shows again for the next message of its kind.
TEST_F(YofindWindow, AnUntickedBoxShowsTheNextMessageOfItsKind) {
  const std::u16string first(33, u'е'), second(34, u'е');
  WriteBytes(Path("story.txt"), platform::Utf16ToUtf8(first) + " " + platform::Utf16ToUtf8(second) + " " + kText);
  ModalDriver driver({FileDialog(kOpenTextTitle, Path("story.txt")), Message(LongWordWarning(first)),
                      Message(LongWordWarning(second))});
  ClickGo();
  ExpectAllAsExpected(driver);
  EXPECT_EQ(form.Panel->CountOf("long word"), 2);
  EXPECT_FALSE(form.Panel->Silenced("long word"));
}

// The hits of the text (the hits file without its header line, which names the text's path).
std::string HitsBody(const std::string& hits) {
  const std::size_t end = hits.find("\r\n");
  return end == std::string::npos ? hits : hits.substr(end);
}

// The box set without a click and without any activation of the window gives, every time,
// what the batch mode gives with the same setting.
TEST_F(YofindWindow, TheSplitBoxGivesTheBatchModesResult) {
  const std::string text = "Елки-палки, елка!\n";
  std::string results[2];
  for (const bool split : {true, false}) {
    test_support::CaseFolder batch;
    batch.Write("story.txt", text);
    batch.Write("kelmora_forms_e.txt", Utf8File(kYoList));
    std::vector<std::string> args;
    if (!split) args.push_back("--keep-hyphenated");
    args.push_back("story.txt");
    const test_support::RunResult run = test_support::RunProgram(YOFIND_EXE, args, batch);
    ASSERT_EQ(run.status, 0) << run.stdErr;
    results[split] = HitsBody(batch.Read("story_hits.txt"));
  }
  ASSERT_NE(results[true], results[false]) << "the text must tell the two settings apart";

  for (const bool split : {false, true, false, true}) {
    CheckerWindow window;
    window.SplitCheckBox->setChecked(split);
    window.show();
    platform::DeleteFileIgnoringErrors(HitsPath().toStdString());
    WriteBytes(Path("story.txt"), text);
    ModalDriver driver({FileDialog(kOpenTextTitle, Path("story.txt"))});
    QTest::mouseClick(window.GoButton, Qt::LeftButton);
    ExpectAllAsExpected(driver);
    EXPECT_EQ(HitsBody(ReadBytes(HitsPath())), results[split]) << "split " << split;
  }
}

TEST_F(YofindWindow, GoHasTheFocusAndEnterPressesIt) {
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  EXPECT_EQ(QApplication::focusWidget(), form.GoButton);
  ModalDriver driver({FileDialog(kOpenTextTitle, std::nullopt)});
  QTest::keyClick(&form, Qt::Key_Return);
  ExpectAllAsExpected(driver);
  ExpectStopped(form);
  EXPECT_EQ(form.focusWidget(), form.QuitButton) << "after the run, the focus is on Quit";
}

class YofindQuitKey : public YofindWindow, public testing::WithParamInterface<int> {};

TEST_P(YofindQuitKey, QuitsWhenNoRunWorks) {
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  const Qt::KeyboardModifiers modifiers = GetParam() == Qt::Key_Q ? Qt::ControlModifier : Qt::NoModifier;
  EXPECT_EQ(RunMessageLoop([&] { QTest::keyClick(&form, static_cast<Qt::Key>(GetParam()), modifiers); }), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, YofindQuitKey, testing::Values(int(Qt::Key_Escape), int(Qt::Key_Q)),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == Qt::Key_Q ? "CtrlQ" : "Escape");
                         });

// Without kelmora_forms_e.txt in the current folder the checker uses the list chosen with
// "ё-form list…", and remembers it for the next start.
class YofindYoList : public YofindWindow {
 protected:
  void SetUp() override {
    YofindWindow::SetUp();
    QSettings(QString::fromLatin1(checker::kSettingsOrganization), QString::fromLatin1(checker::kSettingsApplication))
        .remove(QString::fromLatin1(checker::kYoListSetting));
    QFile::remove(Path("kelmora_forms_e.txt"));
    form.SetInstalledYoList(nullptr);  // whatever the build has installed
    QDir(folder.dir.path()).mkdir(QStringLiteral("lists"));
    WriteBytes(Path("lists/my_e.txt"), Utf8File(kYoList));
  }
  void TearDown() override {
    QSettings(QString::fromLatin1(checker::kSettingsOrganization), QString::fromLatin1(checker::kSettingsApplication))
        .remove(QString::fromLatin1(checker::kYoListSetting));
  }
};

TEST_F(YofindYoList, WithoutAnyListGoSaysHowToMakeOneAndNothingIsStuck) {
  EXPECT_EQ(form.YoListInUse(), std::nullopt);
  ModalDriver driver({Error(
      QStringLiteral("No ё-form list was found: there is no kelmora_forms_e.txt in the current folder, and no list has "
                     "been chosen. Choose one with \"ё-form list…\", or make one with lexpand from a dictionary of "
                     "lemmas and forms (lexpand writes kelmora_forms_e.txt)."))});
  ClickGo();
  ExpectAllAsExpected(driver);
  EXPECT_EQ(form.YoListLabel->text(), QStringLiteral("ё-form list: none found")) << "Go looks afresh";
  EXPECT_TRUE(form.GoButton->isEnabled());
  EXPECT_TRUE(form.QuitButton->isEnabled());
  EXPECT_TRUE(form.YoListButton->isEnabled());
  EXPECT_FALSE(Exists(HitsPath()));
}

TEST_F(YofindYoList, TheChosenListIsUsedShownAndRememberedForTheNextStart) {
  {
    ModalDriver driver({FileDialog(QStringLiteral("ё-form list"), Path("lists/my_e.txt"))});
    QTest::mouseClick(form.YoListButton, Qt::LeftButton);
    ExpectAllAsExpected(driver);
  }
  EXPECT_EQ(form.YoListInUse(), Path("lists/my_e.txt").toStdString());
  EXPECT_EQ(form.YoListLabel->text(), QStringLiteral("ё-form list: ") + Path("lists/my_e.txt"));
  {
    ModalDriver driver({FileDialog(kOpenTextTitle, Path("story.txt"))});
    ClickGo();
    ExpectAllAsExpected(driver);
  }
  ExpectFinished(form);
  EXPECT_EQ(ReadBytes(HitsPath()), ExpectedHits(BaseName()));

  // The next start remembers it, and it wins over the installed list, when there is one;
  // a list in the current folder comes before both. "Use the installed list" puts the
  // installed one back, for this start and the next.
  CheckerWindow next;
  next.SetInstalledYoList(nullptr);
  EXPECT_EQ(next.YoListInUse(), Path("lists/my_e.txt").toStdString());
  WriteBytes(Path("installed_e.txt"), Utf8File(kYoList));
  const auto installed = [this] { return std::optional<std::string>(Path("installed_e.txt").toStdString()); };
  next.SetInstalledYoList(installed);
  EXPECT_EQ(next.YoListInUse(), Path("lists/my_e.txt").toStdString());
  QTest::mouseClick(next.InstalledListButton, Qt::LeftButton);
  EXPECT_EQ(next.YoListInUse(), Path("installed_e.txt").toStdString());
  EXPECT_EQ(next.YoListLabel->text(), QStringLiteral("ё-form list: ") + Path("installed_e.txt"));
  {
    CheckerWindow third;
    third.SetInstalledYoList(installed);
    EXPECT_EQ(third.YoListInUse(), Path("installed_e.txt").toStdString());
  }
  {
    ModalDriver driver({FileDialog(QStringLiteral("ё-form list"), Path("lists/my_e.txt"))});
    next.YoListButtonClick();
    ExpectAllAsExpected(driver);
  }
  WriteBytes(Path("kelmora_forms_e.txt"), Utf8File(kYoList));
  CheckerWindow fourth;
  fourth.SetInstalledYoList(installed);
  EXPECT_EQ(fourth.YoListInUse(), std::string("kelmora_forms_e.txt"));
  // A remembered list that has gone is not offered.
  QFile::remove(Path("kelmora_forms_e.txt"));
  fourth.SetInstalledYoList(nullptr);
  QFile::remove(Path("lists/my_e.txt"));
  EXPECT_EQ(fourth.YoListInUse(), std::nullopt);
}

}  // namespace
}  // namespace windows_test
