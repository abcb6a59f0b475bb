// The results of a check as the results window shows them: the rows and their ticks, the
// places of a row's word with the word marked, the corrected copy of the ticked words and
// the hits file of the ticked rows, which the real program's --restore-from reads back.
#include "yo/Results.h"
#include "yo/Print.h"
#include "yo/Restore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Encodings.h"
#include "platform/Errors.h"
#include "platform/Utf.h"
#include "tests/support/RunProgram.h"
#include "tests/checker/CheckerTestSupport.h"
#include "checker/Check.h"
#include "checker/Hits.h"
#include "checker/HitsFile.h"
#include "checker/Places.h"
#include "checker/Restore.h"
#include "platform/Messages.h"

namespace {

using checker_test::FileOfLines;
using checker_test::ListLine;
using checker_test::ReadBytes;
using checker_test::Utf8;
using checker_test::WriteBytes;

// The ё-form list of the tests, in collation order: ёлка has the homograph елка.
const std::vector<std::string> kYoList = {"ёлка, ёлка — елка, елка", "ёлки, ёлка", "ещё, ещё", "мёд, мёд"};
const std::string kElka = "ёлка, ёлка — елка, елка";

// "мед." before a small letter is the abbreviation; "мед." before a capital ends a sentence.
const std::string kText = "Елка и елка, ёлки и елки.\r\nЕще мед. Мед. образование\r\n";

struct RowSeen {
  std::string word;
  int64_t count;
  std::string yoWord;
  std::string homographs;
  bool ticked;
  std::size_t places;
  bool operator==(const RowSeen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const RowSeen& r) {
  return out << r.word << " " << r.count << " " << r.yoWord << " [" << r.homographs << "] " << r.ticked << " "
             << r.places;
}

class ResultsTest : public checker_test::CheckerFolder {
 protected:
  void SetUp() override {
    CheckerFolder::SetUp();
    // The hits file is named from the path up to its first ".".
    ASSERT_EQ(Path("").find('.'), std::string::npos) << Path("");
    WriteBytes(Path("kelmora_forms_e.txt"), FileOfLines(kYoList));
  }

  // Checks the text as the window does, and makes its results.
  std::unique_ptr<yo::Results> CheckAndShow(const std::string& text, bool plain = false, bool split = true,
                                            const std::string& encoding = {}) {
    WriteBytes(Path("story.txt"), text);
    yo::CheckRequest request;
    request.textPath = Path("story.txt");
    request.yoListPath = Path("kelmora_forms_e.txt");
    request.splitAtHyphen = split;
    request.reading = plain ? yo::Reading::kPlain : yo::Reading::kCorpus;
    request.encoding = encoding;
    yo::CheckResult result = yo::CheckText(request, platform::OutletReporter());
    yo::WriteHitsFile(result);
    yo::FindPlaces(request, result, platform::OutletReporter());
    return std::make_unique<yo::Results>(std::move(result));
  }

  static std::vector<RowSeen> Rows(const yo::Results& results) {
    std::vector<RowSeen> rows;
    for (std::size_t k = 0; k < results.RowCount(); ++k) {
      const yo::ResultRow& r = results.Row(k);
      rows.push_back({Utf8(r.word), r.count, Utf8(r.yoWord), Utf8(r.homographs), r.ticked, r.places});
    }
    return rows;
  }

  static std::size_t RowOf(const yo::Results& results, const std::u16string& word) {
    for (std::size_t k = 0; k < results.RowCount(); ++k)
      if (results.Row(k).word == word) return k;
    ADD_FAILURE() << "no row " << Utf8(word);
    return 0;
  }
};

TEST_F(ResultsTest, HasARowPerHitTickedWhereItHasNoHomograph) {
  const auto results = CheckAndShow(kText + "елка елка\n");
  // In the hits file's order (lower case first); ёлки is written with "ё" already.
  EXPECT_EQ(Rows(*results), (std::vector<RowSeen>{
                                {"елка", 3, "ёлка", "елка", false, 3},
                                {"Елка", 1, "Ёлка", "елка", false, 1},
                                {"елки", 1, "ёлки", "", true, 1},
                                {"Еще", 1, "Ещё", "", true, 1},
                                {"мед", 1, "мёд", "", true, 1},
                                {"Мед", 1, "Мёд", "", true, 1},
                            }));
  EXPECT_EQ(results->TickedCount(), 4u);
  EXPECT_EQ(results->PlaceCount(), 8u);
  results->SetTicked(0, true);
  results->SetTicked(2, false);
  EXPECT_TRUE(results->Row(0).ticked);
  EXPECT_FALSE(results->Row(2).ticked);
  EXPECT_EQ(results->TickedCount(), 4u);
  EXPECT_EQ(results->ProposedCopyPath(), Path("story_yo.txt"));
}

TEST_F(ResultsTest, ShowsEachLineWhereTheWordStandsWithTheWordMarked) {
  const std::string longLine = std::string(100, 'x') + " елка " + std::string(100, 'y');
  const auto results = CheckAndShow(
      "\xEF\xBB\xBF"
      "Елка, елка\r\nи\tёлки, елка\n" +
      longLine + "\n\t\u00A0 елка\n");
  const auto places = results->Places(RowOf(*results, u"елка"), 10);
  ASSERT_EQ(places.size(), 4u);
  const struct {
    int64_t line, column;
    std::u16string text;
  } expected[] = {
      {1, 7, u"Елка, елка"},
      {2, 9, u"и\tёлки, елка"},
      // A long line is cut some way before and after the word.
      {3, 102, u"\u2026" + std::u16string(59, u'x') + u" елка " + std::u16string(59, u'y') + u"\u2026"},
      // Its indent is not shown.
      {4, 4, u"елка"},
  };
  for (std::size_t k = 0; k < places.size(); ++k) {
    EXPECT_EQ(places[k].line, expected[k].line) << k;
    EXPECT_EQ(places[k].column, expected[k].column) << k;
    EXPECT_EQ(Utf8(places[k].text), Utf8(expected[k].text)) << k;
    EXPECT_EQ(Utf8(places[k].text.substr(places[k].markBegin, places[k].markEnd - places[k].markBegin)), "елка") << k;
  }
  // At most as many as asked for, in text order.
  const auto first = results->Places(RowOf(*results, u"елка"), 1);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].line, 1);
}

TEST_F(ResultsTest, AWordOverALineEndIsShownOnBothLinesWithTheLineEndMarked) {
  WriteBytes(Path("kelmora_forms_e.txt"), FileOfLines({"тёмно-зелёная, тёмно-зелёный"}));
  for (const bool plain : {false, true}) {
    const auto results = CheckAndShow("у темно-\r\nзеленая ель", plain, false);
    ASSERT_EQ(results->RowCount(), 1u) << plain;
    const auto places = results->Places(0, 10);
    ASSERT_EQ(places.size(), 1u) << plain;
    EXPECT_EQ(places[0].line, 1);
    EXPECT_EQ(places[0].column, 3);
    EXPECT_EQ(Utf8(places[0].text), "у темно-\u21B5зеленая ель") << plain;
    EXPECT_EQ(Utf8(places[0].text.substr(places[0].markBegin, places[0].markEnd - places[0].markBegin)),
              "темно-\u21B5зеленая")
        << plain;
    EXPECT_EQ(results->CorrectedCopy(), "у тёмно-\r\nзелёная ель") << plain;
    std::filesystem::remove(Path("story_hits.txt"));
  }
}

TEST_F(ResultsTest, TheCorrectedCopyChangesOnlyTheTickedWords) {
  const auto results = CheckAndShow(kText);
  // At first the words without a homograph; the abbreviation stays as it is.
  EXPECT_EQ(results->CorrectedCopy(), "Елка и елка, ёлки и ёлки.\r\nЕщё мёд. Мед. образование\r\n");
  EXPECT_EQ(results->CorrectedLetterCount(), 3u);
  results->SetTicked(RowOf(*results, u"елка"), true);
  results->SetTicked(RowOf(*results, u"Еще"), false);
  EXPECT_EQ(results->CorrectedCopy(), "Елка и ёлка, ёлки и ёлки.\r\nЕще мёд. Мед. образование\r\n");
  for (std::size_t k = 0; k < results->RowCount(); ++k) results->SetTicked(k, false);
  EXPECT_EQ(results->CorrectedCopy(), kText);
  EXPECT_EQ(results->CorrectedLetterCount(), 0u);
}

TEST_F(ResultsTest, TheCopyOfATextInAnotherEncodingStaysInIt) {
  const std::string bytes = platform::EncodeText(u"Елка и елки, еще.\r\n", "windows-1251");
  const auto results = CheckAndShow(bytes, false, true, "windows-1251");
  ASSERT_EQ(platform::CanonicalEncodingName(results->Checked().encodingReadIn),
            platform::CanonicalEncodingName("windows-1251"));
  EXPECT_EQ(Utf8(results->Places(RowOf(*results, u"елки"), 1).at(0).text), "Елка и елки, еще.");
  EXPECT_EQ(results->CorrectedCopy(), platform::EncodeText(u"Елка и ёлки, ещё.\r\n", "windows-1251"));
}

TEST_F(ResultsTest, TheHitsFileOfTheTickedRowsIsTheChecksLinesAndReadsBackTheSameCopy) {
  const auto results = CheckAndShow(kText);
  results->SetTicked(RowOf(*results, u"Елка"), true);
  results->SetTicked(RowOf(*results, u"мед"), false);
  const std::string header = "Words in " + Path("story") + " with near-homographs in “ё”";
  const std::string ticked = results->TickedHitsFile();
  EXPECT_EQ(ticked,
            FileOfLines({header, "", ListLine("Елка", "1") + ": " + kElka, ListLine("елки", "1") + ": ёлки, ёлка",
                         ListLine("Еще", "1") + ": ещё, ещё", ListLine("Мед", "1") + ": мёд, мёд"}));

  // The real program, given that file, writes the copy the window writes.
  test_support::CaseFolder folder;
  folder.Write("story.txt", kText);
  folder.Write("mine.txt", ticked);
  const auto run = test_support::RunProgram(YOFIND_EXE, {"--restore-from", "mine.txt", "story.txt"}, folder);
  ASSERT_EQ(run.status, 0) << run.stdErr;
  EXPECT_EQ(folder.Read("story_yo.txt"), results->CorrectedCopy());
  EXPECT_EQ(folder.Read("story_yo.txt"), "Ёлка и елка, ёлки и ёлки.\r\nЕщё мед. Мед. образование\r\n");
}

TEST_F(ResultsTest, AllTheRowsGiveBackTheChecksOwnHitsFile) {
  const auto results = CheckAndShow(kText);
  for (std::size_t k = 0; k < results->RowCount(); ++k) results->SetTicked(k, true);
  EXPECT_EQ(results->TickedHitsFile(), ReadBytes(Path("story_hits.txt")));
}

TEST_F(ResultsTest, ATextWithoutHitsHasNoRows) {
  const auto results = CheckAndShow("Нет тут ничего.\n");
  EXPECT_EQ(results->RowCount(), 0u);
  EXPECT_EQ(results->PlaceCount(), 0u);
  EXPECT_EQ(results->CorrectedCopy(), "Нет тут ничего.\n");
}

TEST(HitLines, TheWordAndTheCountOfAHitLine) {
  const struct {
    std::string line;
    std::string word;
    int64_t count;
  } cases[] = {
      {ListLine("елка", "12") + ": ёлка, ёлка", "елка", 12},
      {ListLine("мед.", "3") + ": мёд, мёд", "мед", 3},
      {ListLine("~все", "12345678") + ": всё, весь", "~все", 12345678},
      {"елка: ёлка, ёлка", "", 0},                // no blank after the word: no hit line
      {ListLine("елка", "7") + ": ёлка", "", 0},  // the ё line has no ","
      {"елка x: ёлка, ёлка", "елка", 0},          // no count
  };
  for (const auto& c : cases) {
    const std::u16string line = platform::Utf8ToUtf16(c.line);
    EXPECT_EQ(Utf8(checker::WordOfHitLine(line)), c.word) << c.line;
    EXPECT_EQ(checker::CountOfHitLine(line), c.count) << c.line;
  }
}

TEST_F(ResultsTest, ReadsTheHeaderAndTheHitLinesOfAHitsFile) {
  WriteBytes(Path("mine.txt"),
             FileOfLines({"Words in x with near-homographs in “ё”", "", ListLine("елка", "1") + ": " + kElka,
                          "a note of the user's", ListLine("мед.", "2") + ": мёд, мёд"}));
  const checker::HitsFileLines file = checker::ReadHitLines(Path("mine.txt"));
  EXPECT_EQ(Utf8(file.header), "Words in x with near-homographs in “ё”");
  ASSERT_EQ(file.hitLines.size(), 2u);
  EXPECT_EQ(Utf8(file.hitLines[1]), ListLine("мед.", "2") + ": мёд, мёд");
  const checker::HitTable hits = checker::HitTableOf(file.hitLines);
  EXPECT_TRUE(hits.at(u"мед").withDot);
  EXPECT_TRUE(hits.at(u"елка").homograph);
  EXPECT_EQ(checker::HitsFileBytes(file.header, file.hitLines),
            FileOfLines({"Words in x with near-homographs in “ё”", "", ListLine("елка", "1") + ": " + kElka,
                         ListLine("мед.", "2") + ": мёд, мёд"}));
}

TEST_F(ResultsTest, TheSpanOfEachLineLeavesItsLineEndOut) {
  const checker::TextImage image(
      "\xEF\xBB\xBF"
      "ab\r\n\rcd\nе",
      "");
  const struct {
    int64_t line;
    std::string text;
  } cases[] = {{1, "ab"}, {2, ""}, {3, "cd"}, {4, "е"}, {5, ""}, {0, ""}};
  for (const auto& c : cases) {
    const auto span = image.LineSpan(c.line);
    EXPECT_EQ(image.Utf8().substr(span.begin, span.end - span.begin), c.text) << c.line;
  }
}

TEST_F(ResultsTest, AFileIsReplacedWholeAndNoTemporaryFileStays) {
  WriteBytes(Path("copy.txt"), "old");
  yo::WriteFileReplacing(Path("copy.txt"), "new bytes");
  EXPECT_EQ(ReadBytes(Path("copy.txt")), "new bytes");
  yo::WriteFileReplacing(Path("fresh.txt"), "fresh");
  EXPECT_EQ(ReadBytes(Path("fresh.txt")), "fresh");
  EXPECT_THROW(yo::WriteFileReplacing(Path("no/such/folder.txt"), "x"), platform::IoError);
  EXPECT_EQ(checker_test::Listing(Path("")),
            (std::vector<std::string>{"copy.txt", "fresh.txt", "kelmora_forms_e.txt", "tmp"}));
}

}  // namespace

namespace {

TEST_F(ResultsTest, EachRowSaysWhyItIsTickedOrNot) {
  WriteBytes(Path("kelmora_forms_e.txt"), FileOfLines({"всё, весь — все, весь", "ёлка, ёлка — елка, елка, елочный",
                                                       "ёлки, ёлка", "ещё, ещё", "мёд, мёд – x"}));
  const auto results = CheckAndShow("все елка елки еще мед\n", true);
  const std::vector<std::pair<std::u16string, std::string>> expected = {
      {u"все", "also a word with е: все (весь)"},
      {u"елка", "also a word with е: елка (елка, елочный)"},
      {u"елки", "always ё"},
      {u"еще", "always ё"},
      {u"мед", "another ё form"},
  };
  for (const auto& [word, why] : expected) {
    const yo::ResultRow& row = results->Row(RowOf(*results, word));
    EXPECT_EQ(Utf8(row.why), why) << Utf8(word);
    EXPECT_EQ(row.ticked, why == "always ё") << Utf8(word);
  }
}

}  // namespace

namespace {

// "все" three times: the context reads the first and the last "всё", the middle one "все".
const std::string kAllText = "Это все. Мы все люди. Вот и все, и елки.\n";
const std::vector<std::string> kAllList = {"всё, всё — все, весь", "ёлки, ёлка"};

TEST_F(ResultsTest, AHomographsPlacesStartTickedWhereTheContextReadsYoEachWithItsReason) {
  WriteBytes(Path("kelmora_forms_e.txt"), FileOfLines(kAllList));
  const auto results = CheckAndShow(kAllText, true);
  const std::size_t all = RowOf(*results, u"все");
  EXPECT_EQ(results->TickOf(all), yo::RowTick::kSome);
  EXPECT_FALSE(results->Row(all).ticked);
  EXPECT_EQ(results->Row(all).tickedPlaces, 2u);
  const std::vector<yo::PlaceLine> places = results->Places(all, 10);
  ASSERT_EQ(places.size(), 3u);
  const struct {
    bool ticked;
    yo::ContextReading context;
    std::string reason;
  } expected[] = {{true, yo::ContextReading::kYo, "after «Это»"},
                  {false, yo::ContextReading::kYe, "before «люди»"},
                  {true, yo::ContextReading::kYo, "after «Вот и»"}};
  for (std::size_t k = 0; k < places.size(); ++k) {
    EXPECT_EQ(places[k].ticked, expected[k].ticked) << k;
    EXPECT_TRUE(places[k].homograph) << k;
    EXPECT_EQ(places[k].context, expected[k].context) << k;
    EXPECT_EQ(Utf8(places[k].reason), expected[k].reason) << k;
  }
  EXPECT_EQ(results->TickOf(RowOf(*results, u"елки")), yo::RowTick::kAll);
  EXPECT_EQ(results->CorrectedCopy(), "Это всё. Мы все люди. Вот и всё, и ёлки.\n");
}

TEST_F(ResultsTest, APlaceIsTickedApartFromItsWordAndTheCopyChangesExactlyTheTickedPlaces) {
  WriteBytes(Path("kelmora_forms_e.txt"), FileOfLines(kAllList));
  const auto results = CheckAndShow(kAllText, true);
  const std::size_t all = RowOf(*results, u"все");
  const std::size_t trees = RowOf(*results, u"елки");
  const struct {
    std::function<void()> change;
    yo::RowTick tick;
    std::string copy;
  } steps[] = {
      {[&] { results->SetPlaceTicked(all, 1, true); }, yo::RowTick::kAll, "Это всё. Мы всё люди. Вот и всё, и ёлки.\n"},
      {[&] { results->SetPlaceTicked(all, 0, false); }, yo::RowTick::kSome,
       "Это все. Мы всё люди. Вот и всё, и ёлки.\n"},
      {[&] { results->SetPlaceTicked(trees, 0, false); }, yo::RowTick::kSome,
       "Это все. Мы всё люди. Вот и всё, и елки.\n"},
      {[&] { results->SetTicked(all, false); }, yo::RowTick::kNone, "Это все. Мы все люди. Вот и все, и елки.\n"},
      {[&] { results->SetAllTicked(true); }, yo::RowTick::kAll, "Это всё. Мы всё люди. Вот и всё, и ёлки.\n"},
  };
  for (const auto& step : steps) {
    step.change();
    EXPECT_EQ(results->TickOf(all), step.tick) << step.copy;
    EXPECT_EQ(results->CorrectedCopy(), step.copy);
    EXPECT_EQ(results->CorrectedLetterCount(),
              static_cast<std::size_t>(std::count(step.copy.begin(), step.copy.end(), '\x91')));
  }
  // Each change is taken back in turn, down to the ticks the results began with.
  for (auto step = std::rbegin(steps) + 1; step != std::rend(steps); ++step) {
    ASSERT_TRUE(results->UndoTicks());
    EXPECT_EQ(results->CorrectedCopy(), step->copy);
  }
  ASSERT_TRUE(results->UndoTicks());
  EXPECT_EQ(results->CorrectedCopy(), "Это всё. Мы все люди. Вот и всё, и ёлки.\n");
  EXPECT_FALSE(results->UndoTicks());
  EXPECT_TRUE(results->Unsaved());
  results->MarkSaved();
  EXPECT_FALSE(results->Unsaved());
}

TEST_F(ResultsTest, TheLibrarysCopyAtChosenPlacesChangesThoseAndNoOther) {
  WriteBytes(Path("kelmora_forms_e.txt"), FileOfLines(kAllList));
  WriteBytes(Path("story.txt"), kAllText);
  yo::CheckRequest request;
  request.textPath = Path("story.txt");
  request.yoListPath = Path("kelmora_forms_e.txt");
  request.reading = yo::Reading::kPlain;
  yo::CheckResult result = yo::CheckText(request, platform::OutletReporter());
  EXPECT_THROW(yo::CorrectedTextAtPlaces(result, [](std::size_t) { return true; }), std::logic_error);
  yo::FindPlaces(request, result, platform::OutletReporter());
  ASSERT_EQ(result.places.size(), 4u);
  const struct {
    std::vector<std::size_t> chosen;
    std::string copy;
  } cases[] = {
      {{}, kAllText},
      {{1}, "Это все. Мы всё люди. Вот и все, и елки.\n"},
      {{0, 3}, "Это всё. Мы все люди. Вот и все, и ёлки.\n"},
      {{0, 1, 2, 3}, "Это всё. Мы всё люди. Вот и всё, и ёлки.\n"},
  };
  for (const auto& c : cases) {
    const auto chosen = [&](std::size_t place) {
      return std::find(c.chosen.begin(), c.chosen.end(), place) != c.chosen.end();
    };
    EXPECT_EQ(yo::CorrectedTextAtPlaces(result, chosen), c.copy);
    EXPECT_EQ(yo::CorrectedLetterCountAtPlaces(result, chosen), c.chosen.size());
  }
  // The sure copy, as before: the places read "ё" and the word without a homograph.
  EXPECT_EQ(yo::CorrectedText(result, yo::Restoring::kSure), "Это всё. Мы все люди. Вот и всё, и ёлки.\n");
}

// The rows of a large result come from the check alone; its places come after, from a
// second reading, and the ticks given meanwhile hold for every place of their row.
TEST_F(ResultsTest, RowsAreThereBeforeThePlacesAreRead) {
  std::string text;
  for (int k = 0; k < 20000; ++k) text += kText;
  WriteBytes(Path("story.txt"), text);
  yo::CheckRequest request;
  request.textPath = Path("story.txt");
  request.yoListPath = Path("kelmora_forms_e.txt");
  yo::CheckResult checked = yo::CheckText(request, platform::OutletReporter());
  yo::Results results(checked);
  ASSERT_EQ(results.RowCount(), 6u);
  EXPECT_FALSE(results.PlacesFound());
  EXPECT_EQ(results.PlaceCount(), 0u);
  EXPECT_EQ(results.Row(RowOf(results, u"елка")).count, 20000);
  EXPECT_TRUE(results.Places(RowOf(results, u"елка"), 10).empty());
  EXPECT_THROW(results.CorrectedCopy(), std::logic_error);
  results.SetTicked(RowOf(results, u"елка"), true);
  results.SetTicked(RowOf(results, u"елки"), false);

  yo::FindPlaces(request, checked, platform::OutletReporter());
  results.AttachPlaces(std::move(checked));
  EXPECT_TRUE(results.PlacesFound());
  EXPECT_EQ(results.PlaceCount(), 6u * 20000);
  EXPECT_EQ(results.Row(RowOf(results, u"елка")).places, 20000u);
  EXPECT_EQ(results.TickOf(RowOf(results, u"елка")), yo::RowTick::kAll);
  EXPECT_EQ(results.TickOf(RowOf(results, u"елки")), yo::RowTick::kNone);
  EXPECT_EQ(results.TickOf(RowOf(results, u"Елка")), yo::RowTick::kNone);
  EXPECT_EQ(results.CorrectedCopy().substr(0, kText.size()),
            "Елка и ёлка, ёлки и елки.\r\nЕщё мёд. Мед. образование\r\n");
}

TEST_F(ResultsTest, AHitsFileTicksTheRowsItListsAndNoOther) {
  const auto results = CheckAndShow(kText);
  WriteBytes(Path("mine.txt"),
             FileOfLines({"Words in mine with near-homographs in “ё”", "", ListLine("Елка", "1") + ": " + kElka,
                          ListLine("мед", "1") + ": мёд, мёд", ListLine("нет", "1") + ": нёт, нёт"}));
  EXPECT_EQ(results->TickListedIn(Path("mine.txt")), 2u);
  for (std::size_t k = 0; k < results->RowCount(); ++k) {
    const std::string word = Utf8(results->Row(k).word);
    EXPECT_EQ(results->Row(k).ticked, word == "Елка" || word == "мед") << word;
  }
  EXPECT_THROW(results->TickListedIn(Path("absent.txt")), yo::Error);
  ASSERT_TRUE(results->UndoTicks());
  EXPECT_TRUE(results->Row(RowOf(*results, u"елки")).ticked);
}

}  // namespace
