// The places of hit words in both readings, the ё spelling of a hit, and the corrected
// copy of a text: only the chosen letters change, in the text's own encoding.
#include "yo/Restore.h"
#include "checker/Places.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "platform/Encodings.h"
#include "platform/Files.h"
#include "platform/Utf.h"
#include "tests/checker/CheckerTestSupport.h"
#include "checker/Restore.h"

namespace {

using checker_test::FileOfLines;
using checker_test::ListLine;
using checker_test::ReadBytes;
using checker_test::Utf8;
using checker_test::WriteBytes;

// The hits of the tests: "word:ё line" pairs, as a check would write them.
const std::vector<std::pair<std::string, std::string>> kHits = {
    {"елка", "ёлка, ёлка"},
    {"Елка", "ёлка, ёлка"},
    {"ЕЛКА", "ёлка, ёлка"},
    {"еще", "ещё, ещё — еще, еще"},
    {"ЕЩЕ", "ещё, ещё — еще, еще"},
    {"мед", "мёд, мёд"},
    {"темно-зеленая", "тёмно-зелёная, тёмно-зелёный"},
    {"зеле\u0301ная", "зелёная, зелёный"},
};

std::string HitsFile(const std::vector<std::pair<std::string, std::string>>& hits) {
  std::vector<std::string> lines = {"Words in x with near-homographs in “ё”", ""};
  for (const auto& [word, yoLine] : hits) lines.push_back(ListLine(word, "1") + ": " + yoLine);
  return FileOfLines(lines);
}

struct Found {
  std::string word;
  int64_t line;
  int64_t column;
  bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Found& f) {
  return out << f.word << "@" << f.line << ":" << f.column;
}

// The code points of line `line` (from 1) of text from column `column` (from 1) on, cut
// into lines as a user's editor does: at LF, CR LF and a lone CR.
std::u16string FromPlace(const std::string& text, int64_t line, int64_t column) {
  std::u16string all = platform::Utf8ToUtf16(text);
  if (all.size() > 0 && all[0] == u'\uFEFF') all.erase(0, 1);
  std::size_t at = 0;
  for (int64_t l = 1; l < line; ++l) {
    at = all.find_first_of(u"\r\n", at);
    if (at == std::u16string::npos) return {};
    at += all.compare(at, 2, u"\r\n") == 0 ? 2 : 1;
  }
  for (int64_t c = 1; c < column && at < all.size(); ++c) at += (all[at] & 0xFC00) == 0xD800 ? 2 : 1;
  return all.substr(at);
}

class PlacesTest : public checker_test::CheckerFolder {
 protected:
  void SetUp() override {
    CheckerFolder::SetUp();
    WriteBytes(Path("hits.txt"), HitsFile(kHits));
  }

  checker::CheckOptions Options(bool plain, bool split) {
    split_.store(split);
    checker::CheckOptions options;
    options.splitAtHyphen = &split_;
    options.plainText = plain;
    return options;
  }

  std::vector<checker::Occurrence> Occurrences(const std::string& text, bool plain, bool split = true,
                                               const std::string& encoding = {}) {
    WriteBytes(Path("text.txt"), text);
    hits_ = checker::ReadHitsFile(Path("hits.txt"));
    image_.emplace(text, encoding);
    return checker::FindOccurrences(Path("text.txt"), encoding, Options(plain, split), *image_, hits_, false);
  }

  std::vector<Found> Places(const std::string& text, bool plain, bool split = true) {
    std::vector<Found> found;
    for (const auto& o : Occurrences(text, plain, split)) {
      found.push_back({Utf8(o.text), o.line, o.column});
      // Every place holds its word, as the file has it (a word joined over a line end
      // holds its first piece there).
      if (o.line > 0) {
        const std::u16string there = FromPlace(text, o.line, o.column);
        const std::size_t firstPiece = std::min(o.text.find(u"-") + 1, o.text.size());
        EXPECT_EQ(Utf8(there.substr(0, firstPiece)), Utf8(o.text.substr(0, firstPiece))) << text;
      }
    }
    return found;
  }

  std::atomic<bool> split_{true};
  checker::HitTable hits_;
  std::optional<checker::TextImage> image_;
};

struct PlaceCase {
  const char* name;
  std::string text;
  std::vector<Found> corpus;  // the corpus reading
  std::vector<Found> plain;   // the plain reading
};

TEST_F(PlacesTest, FindsEachHitAtItsLineAndColumnInBothReadings) {
  const std::vector<PlaceCase> cases = {
      {"first and last column", "елка и елка", {{"елка", 1, 1}, {"елка", 1, 8}}, {{"елка", 1, 1}, {"елка", 1, 8}}},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "елка",
       {{"елка", 1, 1}},
       {{"елка", 1, 1}}},
      // A tab is a word character of the corpus reading: "x\tелка" is one word there.
      {"after a tab", "x\tелка\tЕлка", {}, {{"елка", 1, 3}, {"Елка", 1, 8}}},
      {"non-ASCII punctuation", "„Елка“ — ЕЩЕ…", {{"Елка", 1, 2}, {"ЕЩЕ", 1, 10}}, {{"Елка", 1, 2}, {"ЕЩЕ", 1, 10}}},
      {"astral characters before", "\U0001F600 \U0001D400 еще", {{"еще", 1, 5}}, {{"еще", 1, 5}}},
      {"CR LF line ends",
       "x\r\n\r\nу еще\r\nЕЛКА\r\n",
       {{"еще", 3, 3}, {"ЕЛКА", 4, 1}},
       {{"еще", 3, 3}, {"ЕЛКА", 4, 1}}},
      {"lone CR line ends", "x\rу еще\r\rЕЛКА", {{"еще", 2, 3}, {"ЕЛКА", 4, 1}}, {{"еще", 2, 3}, {"ЕЛКА", 4, 1}}},
      {"a word split at a hyphen",
       "по-еще и елка-\nелка",
       {{"еще", 1, 4}, {"елка", 1, 10}, {"елка", 2, 1}},
       {{"еще", 1, 4}, {"елка", 1, 10}, {"елка", 2, 1}}},
      // Mark-up: a deletion and a reference line are not read by the corpus reading; the
      // plain reading reads every word.
      {"deletion and reference line",
       "<N елка>\n[елка] еще",
       {{"еще", 2, 8}},
       {{"елка", 1, 4}, {"елка", 2, 2}, {"еще", 2, 8}}},
      // The corpus reading drops the "." inside "ел.ка": the word has no place.
      {"word built by the mark-up", "ел.ка", {{"елка", 0, 0}}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Places(c.text, false), c.corpus) << c.name << " (corpus reading)";
    EXPECT_EQ(Places(c.text, true), c.plain) << c.name << " (plain reading)";
  }
}

TEST_F(PlacesTest, PlacesAWordJoinedOverALineEndAtItsFirstPiece) {
  for (const bool plain : {false, true}) {
    const auto found = Occurrences("у темно-\r\nзеленая", plain, false);
    ASSERT_EQ(found.size(), 1u) << plain;
    EXPECT_EQ(Utf8(found[0].text), "темно-зеленая");
    EXPECT_EQ(found[0].line, 1);
    EXPECT_EQ(found[0].column, 3);
    // The copy changes a letter on each line.
    EXPECT_EQ(image_->WithYoAt(checker::YoLetters(found, checker::RestoreChoice::kListed), "t"), "у тёмно-\r\nзелёная")
        << plain;
  }
}

TEST_F(PlacesTest, SpellsTheHitWithYoInItsOwnCase) {
  const struct {
    std::u16string word, form, expected;
  } cases[] = {
      {u"Елка", u"ёлка", u"Ёлка"},
      {u"ЕЩЕ", u"ещё", u"ЕЩЁ"},
      {u"еще", u"ещё", u"ещё"},
      {u"ЕлКа", u"ёлка", u"ЁлКа"},
      {u"зеле\u0301ная", u"зелёная", u"зелё\u0301ная"},  // a stress mark stays where it is
      {u"~все", u"всё", u"~всё"},                        // the reading's mark of a non-lexical word
      {u"елка", u"ёлкам", u""},                          // not the same word
      {u"белка", u"ёлка", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8(checker::YoSpelling(c.word, c.form)), Utf8(c.expected)) << Utf8(c.word);
}

TEST_F(PlacesTest, ReadsTheUsersHitsFileWithItsChoices) {
  WriteBytes(Path("mine.txt"),
             HitsFile({{"мед.", "мёд, мёд"}, {"еще", "ещё, ещё — еще, еще"}}) + "a line of its own\r\n");
  const checker::HitTable hits = checker::ReadHitsFile(Path("mine.txt"));
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_TRUE(hits.at(u"мед").withDot);
  EXPECT_FALSE(hits.at(u"мед").homograph);
  EXPECT_TRUE(hits.at(u"еще").homograph);
  EXPECT_EQ(hits.at(u"еще").homographs, std::vector<std::u16string>{u"еще"});
  EXPECT_FALSE(hits.at(u"еще").withDot);
}

// A word listed on many lines is one hit: each homograph once, in the order of its first
// line. Many lines of one word (a hostile file) are read in time linear in them: its
// time is a row of bench/long_line.
TEST(HitTable, AWordListedOnManyLinesIsOneHit) {
  const auto line = [](const std::string& yoLine) {
    return platform::Utf8ToUtf16(checker_test::ListLine("еще", "1") + ": " + yoLine);
  };
  std::vector<std::u16string> lines;
  for (int k = 0; k < 20000; ++k) lines.push_back(line("ещё, ещё"));
  const checker::HitTable same = checker::HitTableOf(lines);
  ASSERT_EQ(same.size(), 1u);
  EXPECT_FALSE(same.at(u"еще").homograph);
  EXPECT_EQ(Utf8(same.at(u"еще").yoWord), "ещё");
  for (int k = 0; k < 20000; ++k) lines.push_back(line("ещё, ещё — еще" + std::to_string(k % 3) + ", x"));
  lines.push_back(line("ещё, ещё — еще1, x — еще3, y"));
  const checker::HitTable many = checker::HitTableOf(lines);
  ASSERT_EQ(many.size(), 1u);
  EXPECT_TRUE(many.at(u"еще").homograph);
  EXPECT_EQ(many.at(u"еще").homographs, (std::vector<std::u16string>{u"еще0", u"еще1", u"еще2", u"еще3"}));
}

TEST_F(PlacesTest, TheCopyChangesOnlyTheChosenWordsInEachCase) {
  const std::string text = "Елка, ЕЛКА и елка; елками. ЕЩЕ еще\r\nмед. и мед\n";
  const auto found = Occurrences(text, false);
  // The certain hits: no homograph, no abbreviation.
  EXPECT_EQ(image_->WithYoAt(checker::YoLetters(found, checker::RestoreChoice::kCertain), "t"),
            "Ёлка, ЁЛКА и ёлка; елками. ЕЩЕ еще\r\nмед. и мёд\n");
  // Every listed hit, homographs too; the abbreviation stays.
  EXPECT_EQ(image_->WithYoAt(checker::YoLetters(found, checker::RestoreChoice::kListed), "t"),
            "Ёлка, ЁЛКА и ёлка; елками. ЕЩЁ ещё\r\nмед. и мёд\n");
  ASSERT_EQ(found.size(), 7u);
  EXPECT_TRUE(found[5].abbreviation);
  EXPECT_EQ(checker::WhereLine("t.txt", found[5]), "t.txt:2:1: мед → мёд (abbreviation, left alone)");
  EXPECT_EQ(checker::WhereLine("t.txt", found[3]), "t.txt:1:28: ЕЩЕ → ЕЩЁ (homograph: еще)");
  EXPECT_EQ(checker::WhereLine("t.txt", found[0]), "t.txt:1:1: Елка → Ёлка");
}

TEST_F(PlacesTest, TakesAListedWordForAnAbbreviationOnlyWhereTheSentenceGoesOn) {
  const struct {
    std::string text;
    bool abbreviation;
  } cases[] = {
      {"мед. образование", true}, {"мед.,", true}, {"мед. 5", true},           {"мед. Потом", false},
      {"мед.\nпотом", false},     {"мед.", false}, {"мед образование", false}, {"мед.. а", false},
  };
  for (const bool plain : {false, true})
    for (const auto& c : cases) {
      const auto found = Occurrences(c.text, plain);
      ASSERT_EQ(found.size(), 1u) << c.text;
      EXPECT_EQ(found[0].abbreviation, c.abbreviation) << c.text << (plain ? " (plain reading)" : "");
    }
}

TEST_F(PlacesTest, AnAbbreviationListedWithItsDotIsRestored) {
  WriteBytes(Path("hits.txt"), HitsFile({{"мед.", "мёд, мёд"}}));
  const auto found = Occurrences("мед. и мед", true);
  EXPECT_EQ(image_->WithYoAt(checker::YoLetters(found, checker::RestoreChoice::kListed), "t"), "мёд. и мёд");
  EXPECT_EQ(image_->WithYoAt(checker::YoLetters(found, checker::RestoreChoice::kCertain), "t"), "мед. и мёд");
}

TEST_F(PlacesTest, TheCopyKeepsTheTextsEncoding) {
  const std::u16string text = u"Елка\r\nи ЕЛКА, елка \U0001F600 елка.\n";
  const std::u16string expected = u"Ёлка\r\nи ЁЛКА, ёлка \U0001F600 ёлка.\n";
  const struct {
    std::string read, write;
  } encodings[] = {{"windows-1251", "windows-1251"},
                   {"koi8-r", "koi8-r"},
                   {"UTF-16", "UTF-16"},
                   {"UTF-16LE", "UTF-16LE"},
                   {"UTF-16", "UTF-16BE"}};
  for (const auto& e : encodings) {
    const std::string bytes = platform::EncodeText(text, e.write);
    for (const bool plain : {false, true}) {
      const auto found = Occurrences(bytes, plain, true, e.read);
      ASSERT_EQ(found.size(), 4u) << e.write;
      EXPECT_EQ(image_->WithYoAt(checker::YoLetters(found, checker::RestoreChoice::kListed), "t"),
                platform::EncodeText(expected, e.write))
          << e.write;
    }
  }
}

TEST_F(PlacesTest, WritesTheCopyAsANewFileOnly) {
  yo::WriteNewFile(Path("copy.txt"), "first");
  EXPECT_EQ(ReadBytes(Path("copy.txt")), "first");
  EXPECT_THROW(yo::WriteNewFile(Path("copy.txt"), "second"), platform::EndProgramError);
  EXPECT_EQ(ReadBytes(Path("copy.txt")), "first");
  // No temporary file is left beside it.
  EXPECT_EQ(checker_test::Listing(Path("")), (std::vector<std::string>{"copy.txt", "hits.txt", "tmp"}));
}

}  // namespace

namespace {

TEST(TextImage, TheLettersOfAWordRunOverTheLineEndAfterAHyphen) {
  struct Case {
    std::string text;
    std::size_t offset;
    std::u16string word;
    std::vector<std::size_t> letters;
  };
  const std::vector<Case> cases = {
      {"а елка", 3, u"елка", {3, 5, 7, 9}},
      {"ел-\nка", 0, u"ел-ка", {0, 2, 4, 6, 8}},
      {"ел-\r\n\r\nка", 0, u"ел-ка", {0, 2, 4, 9, 11}},
      {"😀еж", 0, u"😀еж", {0, 0, 4, 6}},
      {"ел\nка", 0, u"елка", {}},  // a line end without a hyphen
      {"елк", 0, u"елка", {}},     // the text ends first
      {"ёлка", 0, u"елка", {}},    // another letter
  };
  for (const Case& c : cases)
    EXPECT_EQ(checker::TextImage(c.text, "").LettersAt(c.offset, c.word), c.letters) << c.text;
}

}  // namespace
