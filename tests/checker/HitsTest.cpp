// The ё-hit matcher: the one-pass merge at sensitivities 3 and 2, the homograph mark, the
// hits file's layout, its refusal to overwrite and its input errors.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "collation/Collation.h"
#include "platform/Errors.h"
#include "platform/Utf.h"
#include "platform/LineWriter.h"
#include "CheckerTestSupport.h"
#include "checker/Hits.h"
#include "checker/HitsFile.h"
#include "checker/ManyTexts.h"
#include "checker/Refusals.h"
#include "checker/WordList.h"
#include "checker/WordListPasses.h"

namespace {

using namespace checker_test;

const std::string kHeaderTail = " with near-homographs in “ё”";

using Words = std::vector<std::pair<std::string, std::string>>;  // word, count

std::string WordListFile(const Words& words) {
  std::vector<std::string> lines;
  for (const auto& [word, count] : words) lines.push_back(ListLine(word, count));
  return FileOfLines(lines);
}

std::string Hit(const std::string& word, const std::string& count, const std::string& yoLine) {
  return ListLine(word, count) + ": " + yoLine;
}

// The merge of the word list file with the ё-form list at yoListPath, and its hits file,
// as the check runs them.
void WriteHits(const std::string& baseName, const std::string& yoListPath = "kelmora_forms_e.txt") {
  const checker::YoList list(yoListPath, checker::YoList::Opening::kTriedAtTheMerge);
  checker::WriteHitsFile(baseName + "_hits.txt", baseName, checker::MergeHits("workfile0.txt", list));
}

class HitsTest : public CheckerFolder {
 protected:
  // The hits file expected for the base name Path("story").
  std::string HitsFile(const std::vector<std::string>& hits) const {
    std::vector<std::string> lines = {"Words in " + Path("story") + kHeaderTail, ""};
    lines.insert(lines.end(), hits.begin(), hits.end());
    return FileOfLines(lines);
  }
};

struct MergeCase {
  const char* name;
  Words words;
  std::vector<std::string> yoLines;
  std::vector<std::string> hits;
};

TEST_F(HitsTest, MergesTheWordListWithTheYoFormList) {
  const std::string vsyo = "всё, весь — все, весь";
  const std::string eyo = "её, она";
  const std::string yolka = "ёлка, ёлка — елка, елка";
  const std::string marked = "её, она – местоимение";  // U+2013: the homograph mark
  const std::vector<MergeCase> cases = {
      {"empty ё-form list", {{"все", "2"}}, {}, {}},
      {"все against всё", {{"все", "12"}}, {vsyo}, {Hit("все", "12", vsyo)}},
      {"все and Все match the same line",
       {{"все", "12"}, {"Все", "1"}},
       {vsyo},
       {Hit("все", "12", vsyo), Hit("Все", "1", vsyo)}},
      {"её written like its form is no hit", {{"её", "1"}, {"Её", "1"}}, {eyo}, {}},
      {"ее differs from её at sensitivity 2", {{"ее", "3"}}, {eyo}, {Hit("ее", "3", eyo)}},
      {"the homograph mark makes every match a hit",
       {{"ее", "3"}, {"её", "1"}},
       {marked},
       {Hit("ее", "3", marked), Hit("её", "1", marked)}},
      {"only the first equal ё line is examined", {{"её", "1"}}, {eyo, marked}, {}},
      {"a line without a comma has an empty form", {{"все", "1"}}, {"без запятой", vsyo}, {Hit("все", "1", vsyo)}},
      {"words after every form give no hit",
       {{"все", "1"}, {"ее", "2"}, {"ель", "4"}},
       {vsyo},
       {Hit("все", "1", vsyo)}},
      {"a word before the next form is passed over", {{"ее", "1"}, {"елка", "2"}}, {yolka}, {Hit("елка", "2", yolka)}},
      {"the position moves forward over several lines",
       {{"все", "5"}, {"ее", "1"}, {"елка", "2"}, {"Елка", "1"}},
       {vsyo, eyo, yolka},
       {Hit("все", "5", vsyo), Hit("ее", "1", eyo), Hit("елка", "2", yolka), Hit("Елка", "1", yolka)}},
      {"stress marks are disregarded", {{"е'ще", "1"}}, {"ещё, ещё"}, {Hit("е'ще", "1", "ещё, ещё")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write("workfile0.txt", WordListFile(c.words));
    Write("kelmora_forms_e.txt", FileOfLines(c.yoLines));
    std::filesystem::remove(Path("story_hits.txt"));
    WriteHits(Path("story"));
    EXPECT_EQ(ReadBytes(Path("story_hits.txt")), HitsFile(c.hits));
    EXPECT_TRUE(Exists("workfile0.txt"));  // the run removes it, not the matcher
  }
}

// The walk written out plainly, with Compare at every comparison.
std::vector<std::string> HitsOfThePlainWalk(const std::vector<std::string>& words,
                                            const std::vector<std::string>& yoLines) {
  std::vector<std::u16string> yo;
  for (const auto& line : yoLines) yo.push_back(platform::Utf8ToUtf16(line));
  std::vector<std::string> hits;
  std::size_t position = 0;
  for (const auto& listLine : words) {
    const std::u16string line = platform::Utf8ToUtf16(listLine);
    const std::u16string_view word = checker::WordOfWordListLine(line);
    while (position < yo.size() &&
           collation::Compare(word, checker::FormOfYoLine(yo[position]), collation::Sensitivity::kLetters) > 0)
      ++position;
    if (position == yo.size()) continue;
    const std::u16string_view form = checker::FormOfYoLine(yo[position]);
    if (collation::Compare(word, form, collation::Sensitivity::kLetters) != 0) continue;
    // A name's line is for capitalised words only.
    if (!form.empty() && u_isupper(form[0]) && !word.empty() && u_islower(word[0])) continue;
    if (checker::HasHomographMark(yo[position]) ||
        collation::Compare(word, form, collation::Sensitivity::kAccents) != 0)
      hits.push_back(listLine + ": " + yoLines[position]);
  }
  return hits;
}

TEST_F(HitsTest, ANamesLineIsAHitForCapitalisedWordsOnly) {
  Write("workfile0.txt", WordListFile({{"Левой", "2"}, {"левой", "3"}, {"~Левой", "1"}, {"~левой", "1"}}));
  Write("kelmora_forms_e.txt", FileOfLines({"Лёвой, Лёва"}));
  WriteHits(Path("story"));
  EXPECT_EQ(ReadBytes(Path("story_hits.txt")),
            HitsFile({Hit("Левой", "2", "Лёвой, Лёва"), Hit("~Левой", "1", "Лёвой, Лёва")}));
}

TEST_F(HitsTest, AgreesWithThePlainWalkOnRandomListsSortedOrNot) {
  // Enough forms that their keys are made by several threads; words and forms that tie at
  // one sensitivity and not at the other, and lists in and out of order.
  const std::vector<std::string> letters = {"е", "ё", "Е", "Ё", "а", "б", "в", "г",     "д",
                                            "ж", "з", "и", "к", "л", "'", "-", "\u0308"};
  std::mt19937 random(3);
  auto draw = [&](std::size_t maxLength) {
    std::vector<std::string> text;
    for (std::size_t k = 1 + random() % maxLength; k > 0; --k) text.push_back(letters[random() % letters.size()]);
    return text;
  };
  auto join = [](const std::vector<std::string>& pieces) {
    std::string text;
    for (const auto& piece : pieces) text += piece;
    return text;
  };
  std::vector<std::string> yoLines, words;
  for (int k = 0; k < 20000; ++k) {
    std::vector<std::string> form = draw(6);
    yoLines.push_back(join(form) + (random() % 50 == 0 ? "" : random() % 20 == 0 ? ", x – y" : ", лемма"));
    if (random() % 4 != 0) continue;
    // A word of the text close to this form: the same, or with "ё" or case changed.
    for (auto& piece : form)
      if (random() % 3 == 0) piece = piece == "ё" ? "е" : piece == "е" ? "Е" : piece;
    words.push_back(ListLine(join(form), std::to_string(1 + random() % 9)));
  }
  for (const bool sorted : {false, true}) {
    SCOPED_TRACE(sorted);
    if (sorted) {
      auto bySensitivity0 = [](const std::string& a, const std::string& b) {
        return collation::Compare(platform::Utf8ToUtf16(a), platform::Utf8ToUtf16(b), collation::Sensitivity::kFull) <
               0;
      };
      std::sort(words.begin(), words.end(), bySensitivity0);
      std::sort(yoLines.begin(), yoLines.end(), bySensitivity0);
    }
    Write("workfile0.txt", FileOfLines(words));
    Write("kelmora_forms_e.txt", FileOfLines(yoLines));
    std::filesystem::remove(Path("story_hits.txt"));
    WriteHits(Path("story"));
    const std::vector<std::string> expected = HitsOfThePlainWalk(words, yoLines);
    if (sorted) {
      EXPECT_GT(expected.size(), 1000u);
    }
    EXPECT_EQ(ReadBytes(Path("story_hits.txt")), HitsFile(expected));
  }
}

TEST_F(HitsTest, CountedWordsInMemoryMergeInStretchesAsTheWordListFileDoes) {
  // Enough words for the merge from memory to run in several stretches on its own threads:
  // words that tie with one form or with several equal ones, names, marked homographs, the
  // walk's place carried over from one stretch into the next, long words without filling.
  const std::vector<std::string> letters = {"е", "ё", "Е", "Ё", "а", "б", "в", "г", "д", "ж", "к", "-"};
  std::mt19937 random(28);
  std::vector<std::string> yoLines;
  std::vector<checker::CountedWord> counted;
  for (int k = 0; k < 60000; ++k) {
    std::string form;
    for (std::size_t n = 1 + random() % 9; n > 0; --n) form += letters[random() % letters.size()];
    if (random() % 500 == 0) form += std::string(40, 'z');
    yoLines.push_back(form + (random() % 10 == 0 ? ", x – y" : ", лемма"));
    if (random() % 3 == 0) yoLines.push_back(yoLines.back());  // forms with equal keys
    for (std::size_t n = random() % 4; n > 0; --n) {
      std::u16string word = platform::Utf8ToUtf16(form);
      for (auto& c : word)
        if (random() % 3 == 0) c = c == u'ё' ? u'е' : c == u'е' ? u'Е' : c;
      if (word.size() > 32) word = word.substr(0, 31) + u"*";
      counted.push_back({word, 1 + random() % 123456789});
    }
  }
  const auto bySensitivity0 = [](const std::u16string& a, const std::u16string& b) {
    return collation::Compare(a, b, collation::Sensitivity::kFull) < 0;
  };
  std::sort(yoLines.begin(), yoLines.end(), [&](const std::string& a, const std::string& b) {
    return bySensitivity0(platform::Utf8ToUtf16(a), platform::Utf8ToUtf16(b));
  });
  std::sort(counted.begin(), counted.end(),
            [&](const auto& a, const auto& b) { return bySensitivity0(a.word, b.word); });
  counted.erase(std::unique(counted.begin(), counted.end(),
                            [](const auto& a, const auto& b) { return a.word == b.word; }),
                counted.end());
  ASSERT_GT(counted.size(), 40000u);  // two stretches or more
  std::vector<std::string> lines;
  for (const auto& word : counted) lines.push_back(platform::Utf16ToUtf8(checker::WordListLine(word)));
  Write("workfile0.txt", FileOfLines(lines));
  Write("kelmora_forms_e.txt", FileOfLines(yoLines));
  const checker::YoList list("kelmora_forms_e.txt", checker::YoList::Opening::kTriedAtTheMerge);
  const std::vector<std::u16string> fromFile = checker::MergeHits("workfile0.txt", list);
  EXPECT_GT(fromFile.size(), 10000u);
  EXPECT_EQ(checker::MergeHits(counted, list), fromFile);
}

TEST_F(HitsTest, ReadsTheYoFormListInTheEncodingOfItsMark) {
  const std::u16string line = u"всё, весь — все, весь";
  const std::string utf8 = Utf8(line);
  std::string le = "\xFF\xFE", be = "\xFE\xFF";
  for (char16_t unit : line + u"\r\n") {
    le += static_cast<char>(unit & 0xFF);
    le += static_cast<char>(unit >> 8);
    be += static_cast<char>(unit >> 8);
    be += static_cast<char>(unit & 0xFF);
  }
  const std::vector<std::pair<const char*, std::string>> files = {
      {"UTF-8 with mark", kBom + utf8 + "\r\n"},
      {"UTF-8 without mark", utf8 + "\r\n"},
      {"UTF-8, LF", kBom + utf8 + "\n"},
      {"UTF-8, lone CR, no end", kBom + "без запятой\r" + utf8},
      {"UTF-16 LE", le},
      {"UTF-16 BE", be},
  };
  Write("workfile0.txt", WordListFile({{"все", "1"}}));
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    Write("kelmora_forms_e.txt", bytes);
    std::filesystem::remove(Path("story_hits.txt"));
    WriteHits(Path("story"));
    EXPECT_EQ(ReadBytes(Path("story_hits.txt")), HitsFile({Hit("все", "1", utf8)}));
  }
}

TEST_F(HitsTest, ReadsTheYoFormListFromTheGivenPath) {
  Write("workfile0.txt", WordListFile({{"все", "1"}}));
  Write("other.txt", FileOfLines({"всё, весь"}));
  WriteHits(Path("story"), Path("other.txt"));
  EXPECT_EQ(ReadBytes(Path("story_hits.txt")), HitsFile({Hit("все", "1", "всё, весь")}));
}

// A list read with its keys image takes its forms' keys from it: the same hits as without
// one. An image that is not the list's (the list written again since, or another list of
// the same size and time) is passed over, and the keys are made from the list.
TEST_F(HitsTest, TheKeysImageOfAListGivesTheHitsOfTheListAlone) {
  std::vector<std::string> forms, words;
  for (const char* stem : {"ёлк", "берёз", "всё", "ещё", "Лёв", "тёмн"})
    for (const char* ending : {"", "а", "ам", "ами", "ой", "у"}) forms.push_back(std::string(stem) + ending);
  std::sort(forms.begin(), forms.end(), [](const std::string& a, const std::string& b) {
    return collation::Compare(platform::Utf8ToUtf16(a), platform::Utf8ToUtf16(b), collation::Sensitivity::kFull) < 0;
  });
  std::vector<std::string> yoLines, otherLines;
  for (const auto& form : forms) {
    yoLines.push_back(form + ", лемма");
    otherLines.push_back(form + ", ЛЕММА");  // the same size, other bytes
  }
  std::vector<checker::CountedWord> counted;
  for (const auto& form : forms) {
    std::u16string word = platform::Utf8ToUtf16(form);
    for (auto& c : word) c = c == u'ё' ? u'е' : c;
    counted.push_back({word, 2});
  }
  std::sort(counted.begin(), counted.end(), [](const auto& a, const auto& b) {
    return collation::Compare(a.word, b.word, collation::Sensitivity::kFull) < 0;
  });
  counted.erase(std::unique(counted.begin(), counted.end(),
                            [](const auto& a, const auto& b) { return a.word == b.word; }),
                counted.end());
  const auto hitsOf = [&](const std::string& name) {
    const checker::YoList list(Path(name), checker::YoList::Opening::kTriedAtTheMerge);
    return checker::MergeHits(counted, list);
  };
  Write("alone.txt", FileOfLines(yoLines));
  const std::vector<std::u16string> expected = hitsOf("alone.txt");
  ASSERT_GT(expected.size(), 10u);

  Write("list.txt", FileOfLines(yoLines));
  checker::WriteYoListKeys(Path("list.txt"), Path("list.txt.keys"));
  EXPECT_TRUE(Exists("list.txt.keys"));
  EXPECT_EQ(hitsOf("list.txt"), expected);

  // Another list written over it since: its own keys.
  Write("list.txt", FileOfLines(otherLines));
  const std::vector<std::u16string> otherExpected = hitsOf("list.txt");
  Write("other.txt", FileOfLines(otherLines));
  EXPECT_EQ(otherExpected, hitsOf("other.txt"));
  EXPECT_NE(otherExpected, expected);

  // Another list of the same size given the time the image records: the keys it holds
  // are not those the list's forms give.
  Write("list.txt", FileOfLines(yoLines));
  checker::WriteYoListKeys(Path("list.txt"), Path("list.txt.keys"));
  struct stat st {};
  ASSERT_EQ(::stat(Path("list.txt").c_str(), &st), 0);
  std::vector<std::string> reordered = yoLines;
  std::reverse(reordered.begin(), reordered.end());  // not in order: the walk steps
  Write("list.txt", FileOfLines(reordered));
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, Path("list.txt").c_str(), times, 0), 0);
  Write("reordered.txt", FileOfLines(reordered));
  EXPECT_EQ(hitsOf("list.txt"), hitsOf("reordered.txt"));
}

TEST_F(HitsTest, WithoutWordsWritesTheHeaderAndTheEmptyLineOnly) {
  Write("kelmora_forms_e.txt", FileOfLines({"всё, весь"}));
  const checker::YoList list("kelmora_forms_e.txt", checker::YoList::Opening::kTriedAtTheMerge);
  checker::WriteHitsFile(Path("story_hits.txt"), Path("story"),
                         checker::MergeHits(std::vector<checker::CountedWord>{}, list));
  EXPECT_EQ(ReadBytes(Path("story_hits.txt")), HitsFile({}));
}

// The summary's counts are added up over the texts: one that reaches 10^8 keeps every
// digit, and one below it keeps its 8 columns.
TEST_F(HitsTest, ASummaryCountOf100000000KeepsEveryDigit) {
  Write("kelmora_forms_e.txt", FileOfLines({"всё, весь", "ёлка, ёлка"}));
  const checker::YoList list("kelmora_forms_e.txt", checker::YoList::Opening::kTriedAtTheMerge);
  const std::vector<std::vector<checker::CountedWord>> texts = {
      {{u"все", 99'999'999}, {u"елка", 99'999'998}},
      {{u"все", 1}, {u"елка", 1}},
  };
  checker::WriteHitsFile(Path("story_hits.txt"), Path("story"),
                         checker::MergeHits(checker::MergeCountedWords(texts), list));
  EXPECT_EQ(ReadBytes(Path("story_hits.txt")),
            HitsFile({"все" + std::string(29, ' ') + "100000000: всё, весь", Hit("елка", "99999999", "ёлка, ёлка")}));
}

TEST_F(HitsTest, AnEmptyBaseNameGivesHitsTxtInTheWorkingFolder) {
  EXPECT_EQ(Utf8(checker::HitsHeader("")), "Words in " + kHeaderTail);
  Write("workfile0.txt", WordListFile({{"все", "1"}}));
  Write("kelmora_forms_e.txt", FileOfLines({"всё, весь"}));
  WriteHits("");
  EXPECT_EQ(ReadBytes("_hits.txt"),
            FileOfLines({"Words in  with near-homographs in “ё”", "", Hit("все", "1", "всё, весь")}));
}

TEST_F(HitsTest, RefusesAnExistingHitsFile) {
  Write("workfile0.txt", WordListFile({{"все", "1"}}));
  Write("kelmora_forms_e.txt", FileOfLines({"всё, весь"}));
  Write("story_hits.txt", "old hits");
  try {
    WriteHits(Path("story"));
    FAIL() << "no refusal";
  } catch (const platform::EndProgramError& error) {
    EXPECT_EQ(std::string(error.what()), "File " + Path("story") + "_hits.txt already exists. Not overwritten.");
  }
  EXPECT_EQ(ReadBytes(Path("story_hits.txt")), "old hits");
  EXPECT_TRUE(Exists("workfile0.txt"));
  EXPECT_EQ(Listing(Root()),
            (std::vector<std::string>{"kelmora_forms_e.txt", "story_hits.txt", "tmp", "workfile0.txt"}));
}

TEST_F(HitsTest, RefusesAFileThatAppearedWhileWriting) {
  // The platform's AlreadyExistsError at the commit becomes the same refusal.
  {
    platform::Utf8LineWriter writer(Path("story_hits.txt"), platform::WriteMode::CreateNewWhenDone);
    writer.WriteLine(u"new");
    Write("story_hits.txt", "appeared");
    try {
      checker::CommitNewFile(writer, Path("story_hits.txt"));
      FAIL() << "no refusal";
    } catch (const platform::EndProgramError& error) {
      EXPECT_EQ(std::string(error.what()), "File " + Path("story_hits.txt") + " already exists. Not overwritten.");
    }
  }
  EXPECT_EQ(ReadBytes(Path("story_hits.txt")), "appeared");
  EXPECT_EQ(Listing(Root()), (std::vector<std::string>{"story_hits.txt", "tmp"}));
}

TEST_F(HitsTest, AMissingInputIsAnInputOutputErrorAndWritesNothing) {
  Write("kelmora_forms_e.txt", FileOfLines({"всё, весь"}));
  EXPECT_THROW(WriteHits(Path("story")), platform::IoError);  // no word list file
  EXPECT_FALSE(Exists(Path("story_hits.txt")));

  std::filesystem::remove("kelmora_forms_e.txt");
  Write("workfile0.txt", WordListFile({{"все", "1"}}));
  try {
    WriteHits(Path("story"));
    FAIL() << "no error";
  } catch (const platform::IoError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot open kelmora_forms_e.txt: No such file or directory");
  }
  EXPECT_FALSE(Exists(Path("story_hits.txt")));
  EXPECT_TRUE(Exists("workfile0.txt"));
}

TEST(HitsLines, TakeTheFormTheWordAndTheMark) {
  EXPECT_EQ(checker::FormOfYoLine(u"всё, весь — все, весь"), u"всё");
  EXPECT_EQ(checker::FormOfYoLine(u"без запятой"), u"");
  EXPECT_EQ(checker::FormOfYoLine(u",x"), u"");
  EXPECT_EQ(checker::WordOfWordListLine(u"все                                   12"), u"все");
  EXPECT_EQ(checker::WordOfWordListLine(u"все"), u"все");
  EXPECT_TRUE(checker::HasHomographMark(u"её, она – x"));
  EXPECT_FALSE(checker::HasHomographMark(u"всё, весь — все, весь"));  // U+2014 is no mark
}

}  // namespace
