// The word list builder: the mask, the retention of words, the hyphen pieces, the
// temporary word file, the sort and count passes, the word-list layout and the refusals.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "collation/Collation.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/StringList.h"
#include "platform/Utf.h"
#include "CheckerTestSupport.h"
#include "textlib/Tokenizer.h"
#include "checker/HitsFile.h"
#include "checker/TempFile.h"
#include "checker/WordList.h"
#include "checker/WordListPasses.h"

namespace {

using namespace checker_test;

const std::string kLongWordWarning = "Rabhadh! Gearradh goirid foirm a b'fhaide ná 32 litir: ";
const std::string kNoWords = "Liosta Focal: ní bhfuarthas dadaidh.";

struct MaskCase {
  std::u16string subject, mask;
  bool expected;
};

TEST(MaskMatches, FollowsTheWildcardAndTildeRules) {
  const std::vector<MaskCase> cases = {
      {u"все", u"*е*", true},    {u"е", u"*е*", true},       {u"всё", u"*е*", false},
      {u"", u"*е*", false},      {u"~все", u"*е*", true},    {u"", u"*", true},
      {u"~", u"*", true},        {u"abc", u"abc", true},     {u"abc", u"ab", false},
      {u"~abc", u"abc", true},    // one leading "~" is passed over
      {u"~~abc", u"abc", false},  // only one
      {u"~abc", u"~abc", false},  // the mask's own "~" then has nothing to match
      {u"a~bc", u"abc", false},   // only at the front
      {u"", u"", true},          {u"~", u"", true},          {u"abc", u"a*c", true},
      {u"ac", u"a*c", true},  // "*" matches the empty run
      {u"ab", u"a*c", false},    {u"ab", u"*b", true},       {u"abc", u"*b", false},
      {u"b", u"a*", false},      {u"abcbd", u"a*b*d", true}, {u"abcbe", u"a*b*d", false},
      {u"a~b", u"a*b", true},    {u"a~b", u"a*~b", false},  // the rule applies again to what follows a "*"
  };
  for (const auto& c : cases)
    EXPECT_EQ(checker::MaskMatches(c.subject, c.mask), c.expected) << Utf8(c.subject) << " against " << Utf8(c.mask);
}

// The wildcard test written out plainly, trying every position after a "*".
bool LiteralMaskMatches(std::u16string subject, const std::u16string& mask) {
  if (mask == u"*") return true;
  if (!subject.empty() && subject[0] == u'~') subject.erase(0, 1);
  const std::size_t p = mask.find(u'*');
  if (p == std::u16string::npos) return mask == subject;
  if (p > 0 && (subject.size() < p || subject.compare(0, p, mask, 0, p) != 0)) return false;
  if (subject.size() < p) return false;
  for (std::size_t i = 0; p + i <= subject.size(); ++i)
    if (LiteralMaskMatches(subject.substr(p + i), mask.substr(p + 1))) return true;
  return false;
}

TEST(MaskMatches, AgreesWithThePlainTestOnRandomSubjectsAndMasks) {
  const std::u16string letters = u"ab~е", maskLetters = u"ab~е**";
  std::mt19937 random(5);
  auto draw = [&random](const std::u16string& from, std::size_t maxLength) {
    std::u16string text(random() % (maxLength + 1), u' ');
    for (auto& c : text) c = from[random() % from.size()];
    return text;
  };
  for (int k = 0; k < 50000; ++k) {
    const std::u16string subject = draw(letters, 7), mask = draw(maskLetters, 5);
    ASSERT_EQ(checker::MaskMatches(subject, mask), LiteralMaskMatches(subject, mask))
        << Utf8(subject) << " against " << Utf8(mask);
  }
}

TEST(LowerCase, OnlyCapitalAndSmallIeLowerToSmallIe) {
  // KeepWord drops words without "е" or "Е" without asking ICU; that holds only if no
  // other code point has "е" in its full lower case.
  for (UChar32 cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    UChar source[2];
    int32_t length = 0;
    U16_APPEND_UNSAFE(source, length, cp);
    UChar lower[8];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = u_strToLower(lower, 8, source, length, "", &status);
    ASSERT_TRUE(U_SUCCESS(status)) << std::hex << cp;
    const bool hasIe = std::u16string_view(lower, static_cast<std::size_t>(n)).find(u'\u0435') !=
                       std::u16string_view::npos;
    EXPECT_EQ(hasIe, cp == 0x0415 || cp == 0x0435) << std::hex << cp;
  }
}

TEST(IsRetained, TheShortcutOfTheDefaultMaskAgreesWithIcuInEveryContext) {
  // Under "*е*" retention is decided without lower-casing; that holds only if "е" and "Е"
  // still lower-case to "е" beside any other character, and nothing else gives one.
  const auto byIcu = [](const std::u16string& word) { return checker::MaskMatches(checker::LowerCase(word), u"*е*"); };
  for (UChar32 cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    UChar unit[2];
    int32_t length = 0;
    U16_APPEND_UNSAFE(unit, length, cp);
    const std::u16string c(unit, static_cast<std::size_t>(length));
    for (const std::u16string& word : {c + u"Е" + c, c + u"е" + c, c + c, u"~" + c + u"ВСЕ"})
      ASSERT_EQ(checker::IsRetained(word, u"*е*"), byIcu(word)) << std::hex << cp;
  }
  for (const std::u16string word : {u"ΣЕ", u"ΑΣЕ", u"\u0130Е", u"~", u"~~е", u"\U0001F600Е"})
    EXPECT_EQ(checker::IsRetained(word, u"*е*"), byIcu(word)) << Utf8(word);
}

TEST(IsRetained, AnyOtherMaskGoesThroughTheLowerCase) {
  EXPECT_TRUE(checker::IsRetained(u"ЁЛКА", u"*ё*"));
  EXPECT_FALSE(checker::IsRetained(u"ВСЕ", u"*ё*"));
  EXPECT_TRUE(checker::IsRetained(u"~ВСЕ", u"все"));
  EXPECT_FALSE(checker::IsRetained(u"всех", u"все"));
}

TEST(LowerCase, IsIcusFullTextLowerCasing) {
  EXPECT_EQ(checker::LowerCase(u"ВСЕ Её"), u"все её");
  EXPECT_EQ(checker::LowerCase(u"\u0130"), u"i\u0307");  // full mapping, root locale
  EXPECT_EQ(checker::LowerCase(u"ΟΔΟΣ"), u"οδος");       // final sigma in context
}

class KeepWordTest : public CheckerFolder {
 protected:
  // The lines KeepWord writes for words under mask, with the messages shown on the way.
  std::vector<std::string> Kept(const std::vector<std::u16string>& words, int64_t& count,
                                std::u16string_view mask = u"*е*") {
    const std::string folder = checker::PrivateFolderIn(checker::SystemTempFolder());
    checker::EnsurePrivateFolder(folder);
    const std::string path = folder + "TEMPWORK.TMP";
    checker::TempWordFile file(path, mask, platform::OutletReporter());
    for (const auto& word : words) file.KeepWord(word);
    count = file.Close();
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes.substr(0, 3), kBom);
    std::vector<std::string> lines;
    for (const auto& line : platform::LoadStringList(path)) lines.push_back(Utf8(line));
    EXPECT_EQ(bytes, FileOfLines(lines));  // CR LF after every line
    return lines;
  }
};

struct KeepCase {
  std::u16string word;
  std::optional<std::string> line;  // the temporary word file line, if retained
  std::optional<std::string> warning;
};

TEST_F(KeepWordTest, RetainsWordsWhoseLowerCaseHasIe) {
  const std::u16string w32 = std::u16string(u"е").append(31, u'а');
  const std::u16string w33 = std::u16string(u"е").append(32, u'а');
  const std::string cut = "е" + Utf8(std::u16string(30, u'а')) + "*";
  const std::vector<KeepCase> cases = {
      {u"все", TempLine("все"), {}},
      {u"Все", TempLine("Все"), {}},  // keeps its own case
      {u"ВСЕ", TempLine("ВСЕ"), {}},  // "Е" counts
      {u"~все", TempLine("~все"), {}},
      {u"всё", {}, {}},  // "ё" alone does not
      {u"Ёлка", {}, {}},
      {u"кот", {}, {}},
      {u"", {}, {}},
      {u"ёе", TempLine("ёе"), {}},
      {w32, Utf8(w32), {}},                // 32 characters: whole, no warning
      {w33, cut, kLongWordWarning + cut},  // 33: 31 characters and "*"
      {w33 + u"ббб", cut, kLongWordWarning + cut},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.word));
    RecordedMessages messages;
    int64_t count = -1;
    const auto lines = Kept({c.word}, count);
    if (c.line) {
      EXPECT_EQ(count, 1);
      EXPECT_EQ(lines, std::vector<std::string>{*c.line});
    } else {
      EXPECT_EQ(count, 0);
      EXPECT_TRUE(lines.empty());
    }
    EXPECT_EQ(messages.Texts(), c.warning ? std::vector<std::string>{*c.warning} : std::vector<std::string>{});
  }
}

TEST_F(KeepWordTest, WarnsAgainForEveryOccurrenceOfALongWord) {
  RecordedMessages messages;
  const std::u16string longWord = std::u16string(u"е").append(40, u'б');
  int64_t count = 0;
  const auto lines = Kept({longWord, u"все", longWord}, count);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(messages.Texts().size(), 2u);
  EXPECT_EQ(lines[0], lines[2]);
  EXPECT_EQ(platform::Utf8ToUtf16(lines[0]).size(), 32u);
}

TEST_F(KeepWordTest, FollowsTheMaskItIsGiven) {
  int64_t count = 0;
  EXPECT_EQ(Kept({u"Ёлка", u"все"}, count, u"*ё*"), std::vector<std::string>{TempLine("Ёлка")});
}

// Runs the collect pass over a text and gives the words it wrote, without their filling.
class CollectTest : public CheckerFolder {
 protected:
  std::vector<std::string> Collect(const std::string& text, bool split) {
    this->split = split;
    const int64_t count = checker::CollectWords(Write("text.txt", text), TempFolder(), "TEMPWORK.TMP", Options());
    const std::vector<std::string> words = CollectedWords();
    EXPECT_EQ(count, static_cast<int64_t>(words.size()));
    return words;
  }
  // The words of the temporary word file, without their filling.
  std::vector<std::string> CollectedWords() const {
    std::vector<std::string> words;
    for (const auto& line : platform::LoadStringList(TempFolder() + "TEMPWORK.TMP"))
      words.push_back(Utf8(checker::WordOfTempWordLine(line)));
    return words;
  }
  std::string TempFolder() const { return checker::PrivateFolderIn(checker::SystemTempFolder()); }
  checker::CheckOptions Options() {
    checker::CheckOptions options;
    options.splitAtHyphen = &split;
    return options;
  }
  std::atomic<bool> split{true};
};

TEST_F(CollectTest, CutsWordsAtHyphensWhenSplitting) {
  const std::string text = "Кое-что по-моему -то то- где--нибудь По-Моему\n";
  EXPECT_EQ(Collect(text, true), (std::vector<std::string>{"Кое", "моему", "где", "Моему"}));
  EXPECT_EQ(Collect(text, false), (std::vector<std::string>{"Кое-что", "по-моему", "где--нибудь", "По-Моему"}));
}

TEST_F(CollectTest, TakesTheWordPartOfTokensAfterReplacingDotPlus) {
  // "∔" becomes "+"; lemma annotations and extra parts are not words; a token with nothing
  // but them gives nothing.
  const std::string text = "где∔то лес«лесть» ‰нет «все» ее‰все\n";
  EXPECT_EQ(Collect(text, true), (std::vector<std::string>{"где+то", "лес", "ее"}));
}

TEST_F(CollectTest, ReadsTheSettingAfreshAtEveryToken) {
  // A click on the check box during the pass applies from the next token on: here the box
  // is cleared as the second token's progress is told, as a window's thread may do.
  class ClearedAtTheSecondToken : public yo::Reporter {
   public:
    explicit ClearedAtTheSecondToken(std::atomic<bool>& split) : split_(split) {}
    void Message(const std::u16string&, std::string_view) override {}
    bool FollowsProgress() const override { return true; }
    void SetDone(uint64_t) override {
      if (++tokens_ == 2) split_ = false;
    }

   private:
    std::atomic<bool>& split_;
    int tokens_ = 0;
  };
  split = true;
  ClearedAtTheSecondToken window(split);
  checker::CheckOptions options = Options();
  options.reporter = &window;
  const std::string text = "кое-как кое-как\n";
  checker::CollectWords(Write("text.txt", text), TempFolder(), "TEMPWORK.TMP", options);
  EXPECT_EQ(CollectedWords(), (std::vector<std::string>{"кое", "кое-как"}));
}

// The collect pass written out plainly for every token, with nothing passed over: the
// words retained and the messages shown on the way.
std::vector<std::string> WordsOfThePlainPass(const std::string& path, bool split) {
  // Through the outlet, where the pass's own messages go too.
  yo::Reporter& reporter = platform::OutletReporter();
  textlib::Tokenizer tokenizer(path, reporter);
  std::vector<std::string> words;
  std::u16string token, lemma, extra;
  for (tokenizer.NextToken(token); !token.empty(); tokenizer.NextToken(token)) {
    std::replace(token.begin(), token.end(), u'\u2214', u'+');
    textlib::SplitToken(token, lemma, extra, reporter);
    std::vector<std::u16string> pieces;
    std::u16string_view rest = token;
    for (std::size_t hyphen; split && (hyphen = rest.find(u'-')) != std::u16string_view::npos;
         rest.remove_prefix(hyphen + 1))
      pieces.emplace_back(rest.substr(0, hyphen));
    pieces.emplace_back(rest);
    for (const auto& piece : pieces) {
      if (piece.empty() || !checker::MaskMatches(checker::LowerCase(piece), u"*е*")) continue;
      const std::u16string word = piece.size() > 32 ? piece.substr(0, 31) + u"*" : piece;
      if (piece.size() > 32) platform::ShowMessage(u"long: " + word);
      words.push_back(Utf8(checker::WordOfTempWordLine(word)));  // as Collect reads it back
    }
  }
  tokenizer.Close();
  return words;
}

TEST_F(CollectTest, AgreesWithThePlainPassForEveryTokenOnRandomText) {
  // Tokens are passed over early when they cannot give a word or a message; random text
  // of every character that matters to the pass must give the same words and messages.
  const std::vector<std::string> pieces = {"е", "Е", "а", "ё", "Ё", "-", "--", "«", "»",
                                           "‰", "ª", "º", "∔", "~", " ", " ",  "—", "©",
                                           "®", "{", "}", ".", ",", "@", "\t", "x", std::string(33, 'z') + "е"};
  std::mt19937 random(77);
  std::string text;
  for (int line = 0; line < 3000; ++line) {
    const int count = 1 + static_cast<int>(random() % 14);
    for (int k = 0; k < count; ++k) text += pieces[random() % pieces.size()];
    text += " »\n";  // every "«" finds its "»" on the line, so the pass never halts
  }
  for (const bool split : {true, false}) {
    SCOPED_TRACE(split);
    RecordedMessages collected;
    const std::vector<std::string> words = Collect(text, split);
    std::vector<std::string> messages;
    for (const auto& m : collected.Texts())  // the long-word warning, as the reference shows it
      messages.push_back(m.rfind(kLongWordWarning, 0) == 0 ? "long: " + m.substr(kLongWordWarning.size()) : m);
    RecordedMessages byThePlainPass;
    EXPECT_EQ(words, WordsOfThePlainPass(Path("text.txt"), split));
    EXPECT_EQ(messages, byThePlainPass.Texts());
    EXPECT_GT(words.size(), 1000u);
  }
}

TEST_F(CollectTest, AgreesWithThePlainPassOnALargeTextReadInPieces) {
  // A text of some megabytes is tokenized in pieces on several threads; words running on
  // over line ends, deletions and "©" spans cut at the pieces' bounds must give the words
  // and messages of the plain pass all the same.
  const std::vector<std::string> pieces = {"е", "Е", "а", "ё", "-", "«", "»",
                                           "‰", "∔", " ", " ", "©", "®", "{",
                                           "}", "[", "]", ".", "@", "x", std::string(33, 'z') + "е"};
  const std::vector<std::string> ends = {" »\n", " »x-\n", " »\r\n", " »|c\n", " »\n\n", " »\r"};
  std::mt19937 random(1215);
  std::string text;
  while (text.size() < (std::size_t{5} << 19)) {
    const int count = 1 + static_cast<int>(random() % 14);
    for (int k = 0; k < count; ++k) text += pieces[random() % pieces.size()];
    text += ends[random() % ends.size()];  // every "«" finds its "»" on the line
  }
  for (const bool split : {true, false}) {
    SCOPED_TRACE(split);
    RecordedMessages collected;
    const std::vector<std::string> words = Collect(text, split);
    std::vector<std::string> messages;
    for (const auto& m : collected.Texts())
      messages.push_back(m.rfind(kLongWordWarning, 0) == 0 ? "long: " + m.substr(kLongWordWarning.size()) : m);
    RecordedMessages byThePlainPass;
    EXPECT_EQ(words, WordsOfThePlainPass(Path("text.txt"), split));
    EXPECT_EQ(messages, byThePlainPass.Texts());
    EXPECT_GT(words.size(), 10000u);
  }
}

TEST(WordListLayout, PutsTheWordIn32ColumnsAndTheCountIn8) {
  EXPECT_EQ(Utf8(checker::WordListLine({u"все", 12})).substr(std::string("все").size() + 29), "      12");
  EXPECT_EQ(Utf8(checker::WordListLine({u"все", 12})), ListLine("все", "12"));
  EXPECT_EQ(Utf8(checker::WordListLine({u"все", 12})), "все" + std::string(29, ' ') + std::string(6, ' ') + "12");
  // A count of more than 8 digits widens the column by as many as it needs, the word's
  // columns as they are; no digit is lost.
  const struct {
    uint64_t count;
    std::string column;
  } counts[] = {
      {99'999'999, "99999999"},
      {100'000'000, "100000000"},
      {123'456'789, "123456789"},
      {18'446'744'073'709'551'615u, "18446744073709551615"},
  };
  for (const auto& c : counts) {
    EXPECT_EQ(Utf8(checker::WordListLine({u"все", c.count})), "все" + std::string(29, ' ') + c.column) << c.count;
    EXPECT_EQ(checker::CountOfHitLine(checker::WordListLine({u"все", c.count}) + u": всё, весь"),
              static_cast<int64_t>(std::min<uint64_t>(c.count, INT64_MAX)))
        << c.count;
  }
  const std::u16string full = std::u16string(u"е").append(30, u'а') + u"*";
  EXPECT_EQ(checker::WordListLine({full, 1}), full + u"       1");
}

TEST(WordOfTempWordLine, DropsTheFillingAndControlCharactersAtTheEnd) {
  EXPECT_EQ(checker::WordOfTempWordLine(u"все                             "), u"все");
  EXPECT_EQ(checker::WordOfTempWordLine(u"а\tе\t                          "), u"а\tе");
  EXPECT_EQ(checker::WordOfTempWordLine(std::u16string(u"е").append(31, u'а') + u"xyz"),
            std::u16string(u"е").append(31, u'а'));
}

class SortCountTest : public CheckerFolder {
 protected:
  void SetUp() override {
    CheckerFolder::SetUp();
    checker::EnsurePrivateFolder(PrivateTemp());
  }
  std::string TempPath(const std::string& name) const { return PrivateTemp() + "/" + name; }
};

TEST_F(SortCountTest, SortsInTheOrderOfSensitivityZeroAndCountsRuns) {
  // Words that differ only in case, "ё", a hyphen, a stress mark or a combining diaeresis
  // (equal to "ё" at every sensitivity, but other code units).
  const std::vector<std::u16string> words = {u"все",  u"Все", u"ВСЕ", u"всё", u"все\u0308", u"вес",    u"весь",
                                             u"е",    u"ее",  u"её",  u"Её",  u"кое-где",   u"коегде", u"ве'с",
                                             u"~все", u"ель", u"Ель", u"е1",  u"е&"};
  std::map<std::u16string, int64_t> expected;
  std::vector<std::u16string> lines;
  std::mt19937 random(20261221);
  for (int k = 0; k < 300; ++k) {
    const auto& word = words[random() % words.size()];
    lines.push_back(checker::WordListLine({word, 0}).substr(0, 32));
    ++expected[word];
  }
  {
    checker::PrivateFileWriter writer(TempPath("TEMPWORK.TMP"));
    for (const auto& line : lines) writer.WriteLine(line);
    writer.Close();
  }
  checker::SortTempFile(TempPath("TEMPWORK.TMP"));
  const auto sorted = platform::LoadStringList(TempPath("TEMPWORK.TMP"));
  ASSERT_EQ(sorted.size(), lines.size());
  for (std::size_t i = 0; i + 1 < sorted.size(); ++i)
    EXPECT_LE(collation::Compare(sorted[i], sorted[i + 1], collation::Sensitivity::kFull), 0) << i;
  auto ownSort = lines;
  std::sort(ownSort.begin(), ownSort.end());
  auto theirs = sorted;
  std::sort(theirs.begin(), theirs.end());
  EXPECT_EQ(theirs, ownSort);  // the same lines, each as often

  const auto entries = checker::CountWords(TempPath("TEMPWORK.TMP"), static_cast<int64_t>(sorted.size()));
  EXPECT_FALSE(Exists(TempPath("TEMPWORK.TMP")));  // read, then deleted
  // Identical words stand together, so each distinct word has exactly one entry.
  std::map<std::u16string, int64_t> counted;
  for (const auto& entry : entries) {
    const std::u16string& word = entry.word;
    EXPECT_EQ(counted.count(word), 0u) << Utf8(word);
    counted[word] = static_cast<int64_t>(entry.count);
  }
  EXPECT_EQ(counted, expected);
}

TEST_F(SortCountTest, CountsOnlyTheFirstCountLines) {
  {
    checker::PrivateFileWriter writer(TempPath("W"));
    for (const char* word : {"ее", "ее", "ее", "все"}) writer.WriteUtf8Line(TempLine(word));
    writer.Close();
  }
  EXPECT_EQ(checker::CountWords(TempPath("W"), 2), (std::vector<checker::CountedWord>{{u"ее", 2}}));
}

// The builder as the check makes it, splitting words at hyphens.
class BuildWordListTest : public CheckerFolder {
 protected:
  bool BuildWordList(const std::string& textPath, const std::string& wordListPath) {
    return builder.Build(textPath, wordListPath);
  }
  static checker::CheckOptions Splitting() {
    static const std::atomic<bool> kSplit{true};
    checker::CheckOptions options;
    options.splitAtHyphen = &kSplit;
    return options;
  }
  checker::WordListBuilder builder{Splitting()};
};

TEST_F(BuildWordListTest, InMemoryGivesTheWordsAndMessagesOfTheFilePasses) {
  // Words that sort together or apart, long words cut with their warning, pieces between
  // hyphens, control characters at the end of a word, a text without words.
  const std::vector<std::string> texts = {
      "все Все ВСЕ все ёлка Ёлка елка\n",
      "е" + std::string(40, 'x') + " е" + std::string(40, 'y') + " е" + std::string(40, 'x') + "\n",
      "кое-где где-то е-е-е ее\nее-\nже\n",
      "ее\x01 ее ее\x02\x03 ёё\n",
      std::string("все\0все ее\n", 14),
      "кот и пёс\n",
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    const std::string path = Write("text.txt", text);
    std::filesystem::remove(Path("workfile0.txt"));
    RecordedMessages fromFiles;
    checker::WordListBuilder onDisk(Splitting());
    const bool built = onDisk.Build(path, "workfile0.txt");
    const std::vector<std::string>& fileMessages = fromFiles.Texts();  // fromFiles records no more
    RecordedMessages fromMemory;
    checker::CheckOptions options = Splitting();
    options.wordsInMemory = true;
    checker::WordListBuilder inMemory(options);
    EXPECT_EQ(inMemory.Build(path, "unused.txt"), built);
    EXPECT_EQ(inMemory.CountedWords(), onDisk.CountedWords());
    EXPECT_EQ(fromMemory.Texts(), fileMessages);
    EXPECT_FALSE(Exists("unused.txt"));
  }
  EXPECT_EQ(Listing(PrivateTemp()), std::vector<std::string>{});
}

TEST_F(BuildWordListTest, ALargeTextCountedInPiecesGivesTheWordsAndMessagesOfTheFilePasses) {
  // A text of some megabytes is read and counted in pieces on every core: deletions, spans
  // and words running on over line ends cut at the pieces' bounds, long words and
  // ill-formed tokens with their warnings, must give what the collect, sort and count
  // passes give, in the same order.
  const std::vector<std::string> bits = {"е",
                                         "Е",
                                         "а",
                                         "ё",
                                         "-",
                                         "«",
                                         "»",
                                         "‰",
                                         "∔",
                                         " ",
                                         " ",
                                         "©",
                                         "®",
                                         "{",
                                         "}",
                                         "[",
                                         "]",
                                         ".",
                                         "@",
                                         "x",
                                         "ª",
                                         "º",
                                         "~",
                                         "все",
                                         "Все",
                                         "ее\x01",
                                         std::string(33, 'z') + "е",
                                         std::string(40, 'y') + "-е"};
  const std::vector<std::string> ends = {" »\n", " »x-\n", " »\r\n", " »|c\n", " »\n\n", " »\r"};
  std::mt19937 random(1222);
  std::string text;
  while (text.size() < (std::size_t{5} << 19)) {
    const int count = 1 + static_cast<int>(random() % 14);
    for (int k = 0; k < count; ++k) text += bits[random() % bits.size()];
    text += ends[random() % ends.size()];  // every "«" finds its "»" on the line
  }
  const std::string path = Write("text.txt", text);
  for (const bool split : {true, false}) {
    SCOPED_TRACE(split);
    const std::atomic<bool> splitting{split};
    checker::CheckOptions options;
    options.splitAtHyphen = &splitting;
    RecordedMessages byThePasses;
    const std::string temp = checker::PrivateFolderIn(checker::SystemTempFolder());
    const int64_t count = checker::CollectWords(path, temp, "TEMPWORK.TMP", options);
    checker::SortTempFile(temp + "TEMPWORK.TMP");
    const std::vector<checker::CountedWord> expected = checker::CountWords(temp + "TEMPWORK.TMP", count);
    const std::vector<std::string>& expectedMessages = byThePasses.Texts();  // byThePasses records no more

    std::filesystem::remove(Path("workfile0.txt"));
    RecordedMessages inPieces;
    checker::WordListBuilder built(options);
    EXPECT_TRUE(built.Build(path, "workfile0.txt"));
    EXPECT_EQ(built.CountedWords(), expected);
    EXPECT_EQ(inPieces.Texts(), expectedMessages);
    EXPECT_GT(expected.size(), 1000u);
  }
  EXPECT_EQ(Listing(PrivateTemp()), std::vector<std::string>{});
}

TEST_F(BuildWordListTest, WritesTheCountedSortedWordListFile) {
  std::string text;
  for (int k = 0; k < 12; ++k) text += "все, ";
  text += "Все ёлка.\nЕль ель ель\n";
  RecordedMessages messages;
  ASSERT_TRUE(BuildWordList(Write("text.txt", text), "workfile0.txt"));
  EXPECT_EQ(ReadBytes("workfile0.txt"), kBom + "все" + std::string(29, ' ') + std::string(6, ' ') + "12\r\n" + "Все" +
                                            std::string(29, ' ') + std::string(7, ' ') + "1\r\n" +
                                            ListLine("ель", "2") + "\r\n" + ListLine("Ель", "1") + "\r\n");
  EXPECT_TRUE(messages.Texts().empty());
  // The temporary word file is gone; nothing else was left in the working folder.
  EXPECT_EQ(Listing(PrivateTemp()), std::vector<std::string>{});
  EXPECT_EQ(Listing(Root()), (std::vector<std::string>{"text.txt", "tmp", "workfile0.txt"}));
}

TEST_F(BuildWordListTest, KeepsTheTemporaryFileWhereOnlyThisUserCanReachIt) {
  // A link planted under the fixed name does not redirect the write.
  ASSERT_EQ(::mkdir(PrivateTemp().c_str(), 0700), 0);
  Write("victim.txt", "untouched");
  std::filesystem::create_symlink(Path("victim.txt"), PrivateTemp() + "/TEMPWORK.TMP");
  EXPECT_TRUE(BuildWordList(Write("text.txt", "все\n"), "workfile0.txt"));
  EXPECT_EQ(ReadBytes("victim.txt"), "untouched");
  struct stat st {};
  ASSERT_EQ(::lstat(PrivateTemp().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(BuildWordListTest, RefusesATemporaryFolderOthersCanReach) {
  ASSERT_EQ(::mkdir(PrivateTemp().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(PrivateTemp().c_str(), 0755), 0);
  try {
    BuildWordList(Write("text.txt", "все\n"), "workfile0.txt");
    FAIL() << "no error";
  } catch (const platform::RunError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Cannot use the temporary folder " + PrivateTemp() + ": other users have access to it");
  }
  EXPECT_TRUE(Listing(PrivateTemp()).empty());
}

TEST_F(BuildWordListTest, RefusesALinkInPlaceOfTheTemporaryFolder) {
  std::filesystem::create_directory(Path("elsewhere"));
  ::chmod(Path("elsewhere").c_str(), 0700);
  std::filesystem::create_directory_symlink(Path("elsewhere"), PrivateTemp());
  EXPECT_THROW(BuildWordList(Write("text.txt", "все\n"), "workfile0.txt"), platform::RunError);
  EXPECT_TRUE(Listing(Path("elsewhere")).empty());
}

TEST_F(BuildWordListTest, RefusesWhenTempworkExistsInTheWorkingFolder) {
  Write("TEMPWORK.TMP", "old");
  try {
    BuildWordList(Write("text.txt", "все\n"), "workfile0.txt");
    FAIL() << "no refusal";
  } catch (const platform::EndProgramError& error) {
    EXPECT_EQ(std::string(error.what()), "File TEMPWORK.TMP already exists. Not overwritten.");
  }
  // Nothing was touched: no private folder, no word list.
  EXPECT_FALSE(Exists(PrivateTemp()));
  EXPECT_EQ(ReadBytes("TEMPWORK.TMP"), "old");
  EXPECT_EQ(Listing(Root()), (std::vector<std::string>{"TEMPWORK.TMP", "text.txt", "tmp"}));
}

TEST_F(BuildWordListTest, RefusesAfterTheWorkWhenTheWordListFileExists) {
  Write("workfile0.txt", "old list");
  try {
    BuildWordList(Write("text.txt", "все ее\n"), "workfile0.txt");
    FAIL() << "no refusal";
  } catch (const platform::EndProgramError& error) {
    EXPECT_EQ(std::string(error.what()), "File workfile0.txt already exists. Not overwritten.");
  }
  EXPECT_EQ(ReadBytes("workfile0.txt"), "old list");
  EXPECT_EQ(Listing(PrivateTemp()), std::vector<std::string>{});  // the count pass had finished
  EXPECT_EQ(Listing(Root()), (std::vector<std::string>{"text.txt", "tmp", "workfile0.txt"}));
  // The sorted, counted entries were made before the refusal.
  EXPECT_EQ(builder.CountedWords(), (std::vector<checker::CountedWord>{{u"все", 1}, {u"ее", 1}}));
}

TEST_F(BuildWordListTest, ShowsTheNoWordMessageAndWritesNoWordList) {
  for (const char* text : {"", "кот и пёс\n", "<N 1>\n"}) {
    SCOPED_TRACE(text);
    RecordedMessages messages;
    EXPECT_FALSE(BuildWordList(Write("text.txt", text), "workfile0.txt"));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kNoWords});
    EXPECT_FALSE(Exists("workfile0.txt"));
    // The temporary word file, holding only its mark, is removed all the same.
    EXPECT_EQ(Listing(PrivateTemp()), std::vector<std::string>{});
  }
}

TEST_F(BuildWordListTest, PassesTheOpenErrorOfTheTextOn) {
  try {
    BuildWordList(Path("missing.txt"), "workfile0.txt");
    FAIL() << "no error";
  } catch (const platform::IoError& error) {
    EXPECT_NE(std::string(error.what()).find("missing.txt"), std::string::npos) << error.what();
  }
  EXPECT_FALSE(Exists("workfile0.txt"));
}

}  // namespace
