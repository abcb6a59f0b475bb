// The results window that a finished check of the checker's window opens, driven as a user
// would: its rows and ticks, the places of the row clicked or reached with the arrows, the
// keyboard, both save buttons writing their files and the button that opens the hits file.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QObject>
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>
#include <QtTest/QTest>

#include "Fixtures.h"
#include "ModalDriver.h"
#include "WindowTestSupport.h"
#include "windows/CheckerWindow.h"
#include "windows/ResultsWindow.h"

namespace windows_test {
namespace {

using checker::CheckerWindow;
using checker::ResultsWindow;

const QString kSaveCopyTitle = QStringLiteral("Save corrected copy");
const QString kSaveHitsTitle = QStringLiteral("Save as hits file");

// Takes the place of the desktop's program for file: addresses, and keeps what it was given.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened.push_back(url); }
};

class ResultsWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder.dir.path().contains(QLatin1Char('.'))) << folder.dir.path().toStdString();
    WriteBytes(Path("story.txt"), kText);
    WriteBytes(Path("kelmora_forms_e.txt"), Utf8File(kYoList));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  }

  // Runs a check of story.txt through the checker's window; the results window it opens.
  ResultsWindow* CheckTheStory() {
    ModalDriver driver({FileDialog(kOpenTextTitle, Path("story.txt"))});
    QTest::mouseClick(form.GoButton, Qt::LeftButton);
    ExpectAllAsExpected(driver);
    auto* results = Found();
    if (results != nullptr) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(results));
      // The rows come at once, the places from a thread of the window's own.
      EXPECT_TRUE(QTest::qWaitFor([results] { return results->PlacesFound(); }));
    }
    return results;
  }

  // The results window among the checker window's children (by its name: the class has no
  // meta-object of its own to find it by), the last one opened.
  ResultsWindow* Found() {
    ResultsWindow* last = nullptr;
    for (QWidget* child : form.findChildren<QWidget*>(QStringLiteral("ResultsWindow")))
      last = dynamic_cast<ResultsWindow*>(child);
    return last;
  }
  QString Path(const char* name) const { return folder.Path(QString::fromUtf8(name)); }

  static QString Cell(ResultsWindow& results, int row, int column) {
    return results.RowsView->model()->index(row, column).data().toString();
  }
  static bool Ticked(ResultsWindow& results, int row) {
    return results.RowsView->model()->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
  }
  static Qt::CheckState TickOf(ResultsWindow& results, int row) {
    return static_cast<Qt::CheckState>(results.RowsView->model()->index(row, 0).data(Qt::CheckStateRole).toInt());
  }
  // The places pane, a line per place.
  static QStringList PlacesShown(ResultsWindow& results) {
    return results.PlacesView->toPlainText().split(QLatin1Char('\n'));
  }
  // The text of the places pane that is shown bold, line by line.
  static QStringList MarkedInPlaces(ResultsWindow& results) {
    QStringList marked;
    for (QTextBlock block = results.PlacesView->document()->begin(); block.isValid(); block = block.next()) {
      QString line;
      for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().fontWeight() == QFont::Bold) line += it.fragment().text();
      marked.push_back(line);
    }
    return marked;
  }
  static void ClickRow(ResultsWindow& results, int row) {
    const QRect rect = results.RowsView->visualRect(results.RowsView->model()->index(row, 1));
    QTest::mouseClick(results.RowsView->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
  }
  static void Press(ResultsWindow& results, Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : results.RowsView, key);
  }

  FirstStart firstStart;
  WorkFolder folder;
  CheckerWindow form;
};

TEST_F(ResultsWindowTest, AFinishedCheckOpensItWithARowPerHitTickedWhereItHasNoHomograph) {
  ResultsWindow* results = CheckTheStory();
  ASSERT_NE(results, nullptr);
  ExpectFinished(form);
  EXPECT_EQ(results->windowTitle(), QStringLiteral("Results — story.txt"));
  EXPECT_TRUE(results->isVisible());
  ASSERT_EQ(results->RowsView->model()->rowCount(), 3);
  const struct {
    QString word, count, yo, homographs;
    bool ticked;
  } expected[] = {
      {QStringLiteral("елка"), QStringLiteral("1"), QStringLiteral("ёлка"), QStringLiteral("елка"), false},
      {QStringLiteral("Елка"), QStringLiteral("1"), QStringLiteral("Ёлка"), QStringLiteral("елка"), false},
      {QStringLiteral("елки"), QStringLiteral("1"), QStringLiteral("ёлки"), QString(), true},
  };
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(Cell(*results, row, 0), expected[row].word) << row;
    EXPECT_EQ(Cell(*results, row, 1), expected[row].count) << row;
    EXPECT_EQ(Cell(*results, row, 2), expected[row].yo) << row;
    EXPECT_EQ(Cell(*results, row, 3), expected[row].homographs) << row;
    EXPECT_EQ(Ticked(*results, row), expected[row].ticked) << row;
  }
  EXPECT_EQ(results->SummaryLabel->text(), QStringLiteral("Words: 3    ticked: 1    places in the text: 3"));
  // The first row is the current one, its places shown, and the rows have the focus.
  EXPECT_EQ(results->RowsView->currentIndex().row(), 0);
  EXPECT_EQ(PlacesShown(*results),
            QStringList{QStringLiteral("☐ 1:8\tЕлка и елка, ёлки и елки.\t(context: undecided)")});
  EXPECT_EQ(QApplication::focusWidget(), results->RowsView);
}

TEST_F(ResultsWindowTest, AClickedRowShowsTheLinesOfItsWordWithTheWordMarked) {
  WriteBytes(Path("story.txt"), "Елка и елка,\nёлки и елки.\nЕще елки\n");
  ResultsWindow* results = CheckTheStory();
  ASSERT_NE(results, nullptr);
  ASSERT_EQ(Cell(*results, 2, 0), QStringLiteral("елки"));
  ClickRow(*results, 2);
  EXPECT_EQ(results->RowsView->currentIndex().row(), 2);
  EXPECT_EQ(PlacesShown(*results),
            (QStringList{QStringLiteral("☑ 2:8\tёлки и елки."), QStringLiteral("☑ 3:5\tЕще елки")}));
  EXPECT_EQ(MarkedInPlaces(*results), (QStringList{QStringLiteral("елки"), QStringLiteral("елки")}));
  ClickRow(*results, 1);
  EXPECT_EQ(PlacesShown(*results), QStringList{QStringLiteral("☐ 1:1\tЕлка и елка,\t(context: undecided)")});
  EXPECT_EQ(MarkedInPlaces(*results), QStringList{QStringLiteral("Елка")});
}

TEST_F(ResultsWindowTest, ArrowsMoveSpaceTicksAndEnterGoesToThePlaces) {
  ResultsWindow* results = CheckTheStory();
  ASSERT_NE(results, nullptr);
  ASSERT_EQ(QApplication::focusWidget(), results->RowsView);
  Press(*results, Qt::Key_Down);
  EXPECT_EQ(results->RowsView->currentIndex().row(), 1);
  EXPECT_EQ(PlacesShown(*results),
            QStringList{QStringLiteral("☐ 1:1\tЕлка и елка, ёлки и елки.\t(context: undecided)")});
  EXPECT_EQ(MarkedInPlaces(*results), QStringList{QStringLiteral("Елка")});
  ASSERT_FALSE(Ticked(*results, 1));
  Press(*results, Qt::Key_Space);
  EXPECT_TRUE(Ticked(*results, 1));
  EXPECT_EQ(results->SummaryLabel->text(), QStringLiteral("Words: 3    ticked: 2    places in the text: 3"));
  Press(*results, Qt::Key_Space);
  EXPECT_FALSE(Ticked(*results, 1));
  Press(*results, Qt::Key_Down);
  Press(*results, Qt::Key_Up);
  Press(*results, Qt::Key_Up);
  EXPECT_EQ(results->RowsView->currentIndex().row(), 0);
  // Enter: the places of the current row, with the focus there; Escape goes back.
  results->PlacesView->clear();
  Press(*results, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), results->PlacesView);
  EXPECT_EQ(PlacesShown(*results),
            QStringList{QStringLiteral("☐ 1:8\tЕлка и елка, ёлки и елки.\t(context: undecided)")});
  Press(*results, Qt::Key_Escape);
  EXPECT_EQ(QApplication::focusWidget(), results->RowsView);
}

TEST_F(ResultsWindowTest, SaveCorrectedCopyWritesTheTickedWordsRestoredAndReplacesOnlyWhenTold) {
  ResultsWindow* results = CheckTheStory();
  ASSERT_NE(results, nullptr);
  {
    ModalDriver driver({FileDialog(kSaveCopyTitle, kKeepFilledIn)});
    QTest::mouseClick(results->SaveCopyButton, Qt::LeftButton);
    ExpectAllAsExpected(driver);
    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(driver.seen()[0].filledIn, QStringLiteral("story_yo.txt"));
  }
  EXPECT_EQ(ReadBytes(Path("story_yo.txt")), "Елка и елка, ёлки и ёлки.\n");
  EXPECT_EQ(results->StatusLabel->text(),
            QStringLiteral("Corrected copy written to %1 (letters changed: 1).").arg(Path("story_yo.txt")));

  // Ticked now: Елка too. The same name again is replaced only after Qt's question.
  results->ToggleTick(1);
  {
    ModalDriver driver({FileDialog(kSaveCopyTitle, kKeepFilledIn), ReplaceQuestion()});
    QTest::mouseClick(results->SaveCopyButton, Qt::LeftButton);
    ExpectAllAsExpected(driver);
  }
  EXPECT_EQ(ReadBytes(Path("story_yo.txt")), "Ёлка и елка, ёлки и ёлки.\n");
  // Cancelled: nothing is written.
  results->ToggleTick(0);
  {
    ModalDriver driver({FileDialog(kSaveCopyTitle, std::nullopt)});
    QTest::mouseClick(results->SaveCopyButton, Qt::LeftButton);
    ExpectAllAsExpected(driver);
  }
  EXPECT_EQ(ReadBytes(Path("story_yo.txt")), "Ёлка и елка, ёлки и ёлки.\n");
  EXPECT_EQ(ReadBytes(Path("story.txt")), kText);
  EXPECT_EQ(QDir(folder.dir).entryList(QDir::Files),
            (QStringList{QStringLiteral("kelmora_forms_e.txt"), QStringLiteral("story.txt"),
                         QStringLiteral("story_hits.txt"), QStringLiteral("story_yo.txt")}));
}

TEST_F(ResultsWindowTest, SaveAsHitsFileWritesTheTickedRowsInTheHitsFormat) {
  ResultsWindow* results = CheckTheStory();
  ASSERT_NE(results, nullptr);
  results->ToggleTick(1);  // Елка
  {
    ModalDriver driver({FileDialog(kSaveHitsTitle, Path("mine.txt"))});
    QTest::mouseClick(results->SaveHitsButton, Qt::LeftButton);
    ExpectAllAsExpected(driver);
    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(driver.seen()[0].filledIn, QStringLiteral("story_ticked_hits.txt"));
  }
  const std::string baseName = Path("story").toStdString();
  EXPECT_EQ(ReadBytes(Path("mine.txt")), Utf8File({"Words in " + baseName + " with near-homographs in “ё”", "",
                                                   WordListLine(u"Елка", 1) + ": " + *kYoList.begin(),
                                                   WordListLine(u"елки", 1) + ": " + *(kYoList.begin() + 1)}));
  EXPECT_EQ(ReadBytes(Path("story_hits.txt")), ExpectedHits(baseName)) << "the check's own file stays";
}

TEST_F(ResultsWindowTest, OpenHitsFileHandsTheChecksHitsFileToTheDesktop) {
  ResultsWindow* results = CheckTheStory();
  ASSERT_NE(results, nullptr);
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
  QTest::mouseClick(results->OpenHitsButton, Qt::LeftButton);
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(Path("story_hits.txt"))});
}

TEST_F(ResultsWindowTest, TheButtonsHaveAccelerators) {
  ResultsWindow* results = CheckTheStory();
  ASSERT_NE(results, nullptr);
  for (QPushButton* button : {results->SaveCopyButton, results->SaveHitsButton, results->OpenHitsButton,
                              results->CloseButton, results->TickAllButton, results->TickNoneButton,
                              results->UndoButton, results->LoadHitsButton, results->HelpButton})
    EXPECT_TRUE(button->text().contains(QLatin1Char('&'))) << button->text().toStdString();
  results->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(results));
  QTest::keyClick(results->RowsView, Qt::Key_L, Qt::AltModifier);
  // A shortcut presses its button as a click that shows: the click comes a moment later.
  EXPECT_TRUE(QTest::qWaitFor([results] { return !results->isVisible(); }));
}

// "все" three times: the context reads the first and the last "всё", the middle one "все".
class HomographResults : public ResultsWindowTest {
 protected:
  void SetUp() override {
    ResultsWindowTest::SetUp();
    WriteBytes(Path("kelmora_forms_e.txt"), Utf8File({"всё, всё — все, весь", "ёлки, ёлка"}));
    WriteBytes(Path("story.txt"), "Это все. Мы все люди. Вот и все, и елки.\n");
    form.PlainCheckBox->setChecked(true);
  }
  // The copy the window writes, through its dialog.
  std::string SavedCopy(ResultsWindow& results) {
    QFile::remove(Path("story_yo.txt"));
    ModalDriver driver({FileDialog(kSaveCopyTitle, Path("story_yo.txt"))});
    QTest::mouseClick(results.SaveCopyButton, Qt::LeftButton);
    ExpectAllAsExpected(driver);
    return ReadBytes(Path("story_yo.txt"));
  }
};

// Under a Russian locale the reading and its reason are Russian, the text's words in them as
// the text has them.
TEST_F(HomographResults, TheReadingsAndTheirReasonsAreInTheUsersLanguage) {
  const RussianMessages russian;
  ASSERT_TRUE(russian.Chosen()) << "the system has no locale ru_RU.UTF-8: run scripts/make-locales";
  ModalDriver driver({FileDialog(QStringLiteral("Файл с текстом"), Path("story.txt"))});
  QTest::mouseClick(form.GoButton, Qt::LeftButton);
  ExpectAllAsExpected(driver);
  ResultsWindow* results = Found();
  ASSERT_NE(results, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([results] { return results->PlacesFound(); }));
  EXPECT_EQ(
      PlacesShown(*results),
      (QStringList{QStringLiteral("☑ 1:5\tЭто все. Мы все люди. Вот и все, и елки.\t(контекст: ё, после «Это»)"),
                   QStringLiteral("☐ 1:13\tЭто все. Мы все люди. Вот и все, и елки.\t(контекст: е, перед «люди»)"),
                   QStringLiteral("☑ 1:29\tЭто все. Мы все люди. Вот и все, и елки.\t(контекст: ё, после «Вот и»)")}));
}

TEST_F(HomographResults, EachPlaceHasItsTickAndTheReasonAndIsTickedApartFromItsWord) {
  ResultsWindow* results = CheckTheStory();
  ASSERT_NE(results, nullptr);
  ASSERT_EQ(Cell(*results, 0, 0), QStringLiteral("все"));
  EXPECT_EQ(TickOf(*results, 0), Qt::PartiallyChecked) << "the places decided ё are ticked";
  EXPECT_EQ(
      PlacesShown(*results),
      (QStringList{QStringLiteral("☑ 1:5\tЭто все. Мы все люди. Вот и все, и елки.\t(context: ё, after «Это»)"),
                   QStringLiteral("☐ 1:13\tЭто все. Мы все люди. Вот и все, и елки.\t(context: е, before «люди»)"),
                   QStringLiteral("☑ 1:29\tЭто все. Мы все люди. Вот и все, и елки.\t(context: ё, after «Вот и»)")}));
  EXPECT_EQ(SavedCopy(*results), "Это всё. Мы все люди. Вот и всё, и ёлки.\n");

  // Space in the places pane ticks the place the cursor is on; a click on a tick box, its place.
  results->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(results));
  results->RowsView->setFocus(Qt::OtherFocusReason);
  Press(*results, Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), results->PlacesView);
  Press(*results, Qt::Key_Down);
  Press(*results, Qt::Key_Space);
  EXPECT_TRUE(PlacesShown(*results).at(1).startsWith(QStringLiteral("☑ 1:13")));
  EXPECT_EQ(TickOf(*results, 0), Qt::Checked);
  QTextCursor first(results->PlacesView->document()->findBlockByNumber(0));
  const QRect box = results->PlacesView->cursorRect(first);
  QTest::mouseClick(results->PlacesView->viewport(), Qt::LeftButton, Qt::NoModifier, box.center() + QPoint(2, 0));
  EXPECT_TRUE(PlacesShown(*results).at(0).startsWith(QStringLiteral("☐ 1:5")));
  EXPECT_EQ(TickOf(*results, 0), Qt::PartiallyChecked);
  EXPECT_EQ(SavedCopy(*results), "Это все. Мы всё люди. Вот и всё, и ёлки.\n");

  // The row's own tick gives every place its tick.
  results->ToggleTick(0);
  EXPECT_EQ(TickOf(*results, 0), Qt::Checked);
  EXPECT_EQ(SavedCopy(*results), "Это всё. Мы всё люди. Вот и всё, и ёлки.\n");
  // Undo (Ctrl+Z) takes the changes back one by one.
  results->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(results));
  results->RowsView->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(results->RowsView, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(SavedCopy(*results), "Это все. Мы всё люди. Вот и всё, и ёлки.\n");
  QTest::mouseClick(results->UndoButton, Qt::LeftButton);
  QTest::mouseClick(results->UndoButton, Qt::LeftButton);
  EXPECT_EQ(SavedCopy(*results), "Это всё. Мы все люди. Вот и всё, и ёлки.\n");
  EXPECT_FALSE(results->UndoButton->isEnabled());
}

TEST_F(HomographResults, TickAllAndNoneAndNothingTickedSaysSo) {
  ResultsWindow* results = CheckTheStory();
  ASSERT_NE(results, nullptr);
  QTest::mouseClick(results->TickAllButton, Qt::LeftButton);
  EXPECT_EQ(results->SummaryLabel->text(), QStringLiteral("Words: 2    ticked: 2    places in the text: 4"));
  EXPECT_EQ(SavedCopy(*results), "Это всё. Мы всё люди. Вот и всё, и ёлки.\n");
  QTest::mouseClick(results->TickNoneButton, Qt::LeftButton);
  EXPECT_EQ(TickOf(*results, 0), Qt::Unchecked);
  EXPECT_EQ(TickOf(*results, 1), Qt::Unchecked);
  // Nothing ticked: the window says so before it writes a copy that changes nothing, or a
  // hits file of no word.
  QFile::remove(Path("story_yo.txt"));
  {
    ModalDriver driver({Question(QStringLiteral("No place is ticked: the corrected copy would be the same as the text. "
                                                "Save it all the same?"),
                                 false)});
    QTest::mouseClick(results->SaveCopyButton, Qt::LeftButton);
    ExpectAllAsExpected(driver);
  }
  {
    ModalDriver driver({Question(QStringLiteral("No word is ticked: the hits file would list no word. Save it all the "
                                                "same?"),
                                 true),
                        FileDialog(kSaveHitsTitle, Path("none.txt"))});
    QTest::mouseClick(results->SaveHitsButton, Qt::LeftButton);
    ExpectAllAsExpected(driver);
  }
  EXPECT_FALSE(Exists(Path("story_yo.txt")));
  EXPECT_EQ(ReadBytes(Path("none.txt")),
            Utf8File({"Words in " + Path("story").toStdString() + " with near-homographs in “ё”", ""}));
}

// Closing with ticks changed since they were saved asks first.
TEST_F(HomographResults, ClosingWithUnsavedTicksAsks) {
  ResultsWindow* results = CheckTheStory();
  ASSERT_NE(results, nullptr);
  results->ToggleTick(1);
  const QString question =
      QStringLiteral("The ticks have changed since they were last saved. Close the results without saving them?");
  {
    ModalDriver driver({Question(question, false)});
    results->close();
    ExpectAllAsExpected(driver);
  }
  EXPECT_TRUE(results->isVisible());
  SavedCopy(*results);
  {
    ModalDriver driver({});
    results->close();
    ExpectAllAsExpected(driver);
  }
  EXPECT_FALSE(results->isVisible()) << "saved: it closes without a question";
  QTest::mouseClick(form.ResultsButton, Qt::LeftButton);
  results->ToggleTick(1);
  {
    ModalDriver driver({Question(question, true)});
    results->close();
    ExpectAllAsExpected(driver);
  }
  EXPECT_FALSE(results->isVisible());
}

TEST_F(ResultsWindowTest, AClickOnATickMakesItsRowTheCurrentOne) {
  ResultsWindow* results = CheckTheStory();
  ASSERT_NE(results, nullptr);
  ASSERT_EQ(results->RowsView->currentIndex().row(), 0);
  // The tick box stands at the start of the word's cell.
  const QRect cell = results->RowsView->visualRect(results->RowsView->model()->index(2, 0));
  QStyleOptionViewItem option;
  option.rect = cell;
  option.features |= QStyleOptionViewItem::HasCheckIndicator;
  const QRect box =
      results->RowsView->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, results->RowsView);
  QTest::mouseClick(results->RowsView->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
  EXPECT_EQ(results->RowsView->currentIndex().row(), 2);
  EXPECT_FALSE(Ticked(*results, 2)) << "the click took its tick";
  EXPECT_EQ(PlacesShown(*results), QStringList{QStringLiteral("☐ 1:21\tЕлка и елка, ёлки и елки.")});
}

TEST_F(ResultsWindowTest, TheColumnsSortAndTheFilterShowsTheMatchingRows) {
  WriteBytes(Path("story.txt"), "Елка и елка, ёлки и елки, елки, елки.\n");
  ResultsWindow* results = CheckTheStory();
  ASSERT_NE(results, nullptr);
  const auto words = [&] {
    QStringList shown;
    for (int row = 0; row < results->RowsView->model()->rowCount(); ++row) shown.push_back(Cell(*results, row, 0));
    return shown;
  };
  EXPECT_EQ(words(), (QStringList{"елка", "Елка", "елки"})) << "the check's order at first";
  QTest::mouseClick(results->RowsView->header()->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(results->RowsView->header()->sectionViewportPosition(1) + 5, 5));
  // Sorted by the count, as numbers, the way the header's arrow shows.
  const bool ascending = results->RowsView->header()->sortIndicatorOrder() == Qt::AscendingOrder;
  EXPECT_EQ(results->RowsView->header()->sortIndicatorSection(), 1);
  const QStringList counts{Cell(*results, 0, 1), Cell(*results, 1, 1), Cell(*results, 2, 1)};
  EXPECT_EQ(counts, ascending ? (QStringList{"1", "1", "3"}) : (QStringList{"3", "1", "1"}));
  EXPECT_EQ(Cell(*results, ascending ? 2 : 0, 0), QStringLiteral("елки"));
  results->FilterEdit->setText(QStringLiteral("ЁЛКА"));
  EXPECT_EQ(words().size(), 2) << "the ё form matches, in any case";
  results->FilterEdit->setText(QStringLiteral("ки"));
  EXPECT_EQ(words(), QStringList{"елки"});
  // The row shown is the one ticked: the filter's row, not the row of the same number in the check.
  results->ToggleTick(2);
  EXPECT_FALSE(results->Shown().Row(2).ticked);
}

TEST_F(ResultsWindowTest, LoadHitsFileTicksTheFilesWordsAndOpenHitsFileOpensTheOneSavedLast) {
  ResultsWindow* results = CheckTheStory();
  ASSERT_NE(results, nullptr);
  results->ToggleTick(1);  // Елка
  {
    ModalDriver driver({FileDialog(kSaveHitsTitle, Path("mine.txt"))});
    QTest::mouseClick(results->SaveHitsButton, Qt::LeftButton);
    ExpectAllAsExpected(driver);
  }
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
  QTest::mouseClick(results->OpenHitsButton, Qt::LeftButton);
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(Path("mine.txt"))});

  QTest::mouseClick(results->TickNoneButton, Qt::LeftButton);
  {
    ModalDriver driver({FileDialog(QStringLiteral("Load hits file"), Path("mine.txt"))});
    QTest::mouseClick(results->LoadHitsButton, Qt::LeftButton);
    ExpectAllAsExpected(driver);
  }
  EXPECT_EQ((QList<bool>{Ticked(*results, 0), Ticked(*results, 1), Ticked(*results, 2)}),
            (QList<bool>{false, true, true}));
  EXPECT_EQ(results->StatusLabel->text(),
            QStringLiteral("Ticked the 2 words that %1 lists; the others are not ticked.").arg(Path("mine.txt")));
}

TEST_F(ResultsWindowTest, TheRowsShowBeforeThePlacesAreFound) {
  ModalDriver driver({FileDialog(kOpenTextTitle, Path("story.txt"))});
  QTest::mouseClick(form.GoButton, Qt::LeftButton);
  ExpectAllAsExpected(driver);
  ResultsWindow* results = Found();
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(results->RowsView->model()->rowCount(), 3);
  if (!results->PlacesFound()) {
    EXPECT_FALSE(results->SaveCopyButton->isEnabled());
    EXPECT_EQ(PlacesShown(*results), QStringList{QStringLiteral("Finding the places of the words in the text…")});
  }
  ASSERT_TRUE(QTest::qWaitFor([results] { return results->PlacesFound(); }));
  EXPECT_TRUE(results->SaveCopyButton->isEnabled());
  EXPECT_EQ(results->SummaryLabel->text(), QStringLiteral("Words: 3    ticked: 1    places in the text: 3"));
}

TEST_F(ResultsWindowTest, ACancelledCheckOpensNoResults) {
  ModalDriver driver({FileDialog(kOpenTextTitle, std::nullopt)});
  QTest::mouseClick(form.GoButton, Qt::LeftButton);
  ExpectAllAsExpected(driver);
  EXPECT_EQ(Found(), nullptr);
}

}  // namespace
}  // namespace windows_test

#include "ResultsWindowTest.moc"
