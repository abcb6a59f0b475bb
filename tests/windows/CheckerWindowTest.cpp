// The checker's window, driven as a user would: its check box and buttons clicked, its dialog
// and boxes answered, and the hits file of a run checked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QtTest/QTest>

#include "Fixtures.h"
#include "ModalDriver.h"
#include "WindowTestSupport.h"
#include "platform/Messages.h"
#include "platform/Utf.h"
#include "platform/qt/MessageBoxes.h"
#include "tests/support/InEncoding.h"
#include "yofind/CheckerWindow.h"
#include "yofind/DefaultYoList.h"

namespace windows_test {
namespace {

using yofind::CheckerWindow;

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

  WorkFolder folder;
  CheckerWindow form;
};

TEST_F(YofindWindow, HasTheComponentsOfItsDesignWithBothButtonsEnabled) {
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Form1"));
  EXPECT_EQ(form.size(), QSize(554, 292));
  EXPECT_EQ(form.font().family(), QStringLiteral("Tahoma"));
  EXPECT_EQ(form.font().pixelSize(), 11);

  EXPECT_EQ(form.GoButton->geometry(), QRect(224, 168, 75, 25));
  EXPECT_EQ(form.GoButton->text(), QStringLiteral("Go"));
  EXPECT_TRUE(form.GoButton->isEnabled());
  EXPECT_EQ(form.QuitButton->geometry(), QRect(224, 208, 75, 25));
  EXPECT_EQ(form.QuitButton->text(), QStringLiteral("Quit"));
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

  ExpectLabelGeometry(*description, QRect(78, 40, 393, 39));
  EXPECT_EQ(description->text(),
            QStringLiteral("Program to read a Russian text and find wordforms containing the "
                           "letter \"e\", for which kelmora_forms_e has a matching word with "
                           "\"ё\".   If the text is in xxxx.txt , the output will be in "
                           "xxxx_hits.txt ."));
  ExpectCheckBoxGeometry(*form.SplitCheckBox, QRect(200, 85, 129, 20));
  EXPECT_EQ(form.SplitCheckBox->text(), QStringLiteral("  Split word at hyphen"));
  EXPECT_TRUE(form.SplitCheckBox->isChecked());
  ExpectLabelGeometry(*splitHint, QRect(80, 111, 391, 39));
  EXPECT_EQ(splitHint->text(),
            QStringLiteral("If this box is checked, a word containing a hyphen will be treated "
                           "as separate words.  Recommended to leave checked, unless the text "
                           "already has such words split (either by a space or by a plus sign, "
                           "eg. по-+моему, что+-нибудь)."));

  EXPECT_EQ(NextTabStop(form.GoButton), form.QuitButton);
  EXPECT_EQ(NextTabStop(form.QuitButton), form.SplitCheckBox);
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

  form.SplitCheckBox->setChecked(false);  // no click: only an activation brings it over
  EXPECT_TRUE(form.SplitAtHyphen());
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  EXPECT_FALSE(form.SplitAtHyphen());
}

TEST_F(YofindWindow, ASuccessfulRunWritesTheHitsFileNextToTheTextAndEndsFinished) {
  ModalDriver driver({FileDialog(kOpenTextTitle, Path("story.txt"))});
  ClickGo();
  ExpectAllAsExpected(driver);
  ExpectFinished(form);
  EXPECT_EQ(ReadBytes(HitsPath()), ExpectedHits(BaseName()));
  EXPECT_FALSE(Exists(QStringLiteral("workfile0.txt")));

  ModalDriver none({});
  ClickGo();
  EXPECT_TRUE(none.seen().empty()) << Report(none);
  EXPECT_EQ(RunMessageLoop([&] { QTest::mouseClick(form.QuitButton, Qt::LeftButton); }), 0);
}

// The test programs find the build's default list as an install would (tests/CMakeLists.txt).
TEST_F(YofindWindow, WithoutAListInTheFolderTheDefaultOneIsUsedAndNamedAtTheEnd) {
  const auto defaultList = yofind::InstalledYoListPath();
  if (!defaultList) GTEST_SKIP() << "the build has no default ё-form list";
  ASSERT_TRUE(QFile::remove(Path("kelmora_forms_e.txt")));
  ModalDriver driver({FileDialog(kOpenTextTitle, Path("story.txt")),
                      Message(QStringLiteral("Finished with the default ё-form list ") +
                              QString::fromStdString(*defaultList))});
  ClickGo();
  ExpectAllAsExpected(driver);
  ExpectFinished(form);
  const std::string hits = ReadBytes(HitsPath());
  EXPECT_NE(hits.find("ёлки"), std::string::npos) << hits;
}

TEST_F(YofindWindow, AnExistingHitsFileIsRefusedAndThenTheProgramEnds) {
  WriteBytes(HitsPath(), "old hits");
  const QString refusal = QStringLiteral("File %1_hits.txt already exists. Not overwritten.")
                              .arg(QString::fromStdString(BaseName()));
  ModalDriver driver({FileDialog(kOpenTextTitle, Path("story.txt")), Error(refusal)});
  EXPECT_EQ(RunMessageLoop([&] { ClickGo(); }), 0) << "the window did not end the program";
  ExpectAllAsExpected(driver);
  ExpectStopped(form);
  EXPECT_EQ(ReadBytes(HitsPath()), "old hits");
  // Refused before the text is read: no word list is written that would stop the next run.
  EXPECT_FALSE(Exists(QStringLiteral("workfile0.txt")));
}

TEST_F(YofindWindow, AHaltOfTheTokenizerEndsTheProgramAfterItsMessage) {
  WriteBytes(Path("story.txt"), "слово «лемма\n");
  ModalDriver driver({FileDialog(kOpenTextTitle, Path("story.txt")),
                      Message(QStringLiteral("Error: line break within lemma.  Halting.")),
                      Message(QStringLiteral("Hint: The check stopped on line 1 of the text. If this is a plain text "
                                             "without corpus mark-up, read it with the box \"Plain text, no corpus "
                                             "mark-up\" ticked."))});
  // The status is the one the halt carries (RunGuard's tests check that it is passed on).
  EXPECT_NE(RunMessageLoop([&] { ClickGo(); }), kLoopHung) << "the window did not end the program";
  ExpectAllAsExpected(driver);
  EXPECT_FALSE(Exists(HitsPath()));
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
  EXPECT_EQ(QDir(folder.dir.path()).entryList(QDir::Files),
            (QStringList{"kelmora_forms_e.txt", "story.txt"}));
}

// The story in windows-1251, with enough prose for the charset detector; the prose has no
// word of the ё-form list, so the hits are those of the story alone.
std::string StoryInWindows1251() {
  return test_support::InEncoding(
      kText + "Рано утром мы вышли из дома и пошли через поле к реке, где стояла старая мельница.\n",
      "windows-1251");
}

const QString kEncodingQuestion = QStringLiteral(
    "The text does not look like UTF-8; it seems to be in windows-1251. Read it as windows-1251?");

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
  ModalDriver driver({FileDialog(kOpenTextTitle, Path("other.txt")),
                      Error(QStringLiteral("File does not exist."))});
  ClickGo();
  ExpectAllAsExpected(driver);
  ExpectStopped(form);
  EXPECT_FALSE(Exists(Path("other_hits.txt")));
}

// While the words are collected the window handles its events: a click on the check box is
// taken and the window can be closed; the run still goes to its end, then the program ends.
TEST_F(YofindWindow, ClosedDuringTheCollectPassTheRunGoesOnAndThenTheProgramEnds) {
  const std::u16string longWord(34, u'е');
  WriteBytes(Path("story.txt"), platform::Utf16ToUtf8(longWord) + " " + kText);
  const QString warning =
      QStringLiteral("Rabhadh! Gearradh goirid foirm a b'fhaide ná 32 litir: %1*")
          .arg(QString(31, QChar(0x0435)));
  ModalDriver driver({FileDialog(kOpenTextTitle, Path("story.txt")), Message(warning)});

  // After the warning box of the long word, the next events that come are for the user's
  // click and close; only the event pump of the collect pass can deliver them now.
  bool delivered = false, runStillGoing = false;
  const auto previous = platform::SetMessageBackend([&](const std::u16string& text) {
    platform::qt::ShowMessageBox(text);
    QTimer::singleShot(0, &form, [&] {
      delivered = true;
      runStillGoing = !form.QuitButton->isEnabled() && !Exists(HitsPath());
      QTest::mouseClick(form.SplitCheckBox, Qt::LeftButton);
      form.close();
    });
  });
  const int status = RunMessageLoop([&] { ClickGo(); });
  platform::SetMessageBackend(previous);

  EXPECT_EQ(status, 0);
  ExpectAllAsExpected(driver);
  EXPECT_TRUE(delivered);
  EXPECT_TRUE(runStillGoing) << "the events were handled only after the run";
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(form.SplitCheckBox->isChecked());
  EXPECT_FALSE(form.SplitAtHyphen());
  ExpectFinished(form);
  EXPECT_EQ(ReadBytes(HitsPath()), ExpectedHits(BaseName()));
  EXPECT_FALSE(Exists(QStringLiteral("workfile0.txt")));
}

}  // namespace
}  // namespace windows_test
