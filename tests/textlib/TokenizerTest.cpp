#include "textlib/Tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextlibTestSupport.h"

using textlib_test::RecordedMessages;
using textlib_test::Tokenize;
using textlib_test::Utf8;
using Lines = std::vector<std::string>;

namespace {

std::string BadBrackets(int depth, const std::string& id) {
  return "Lúibíní lochtach (" + std::to_string(depth) + ") i dtéacs " + id;
}
std::string NonLexError(long long offset) { return "Error in testnonlex: base_offset " + std::to_string(offset); }

struct TokenCase {
  const char* name;
  std::string bytes;
  Lines tokens;
  Lines messages = {};
  int32_t depthAfter = 0;
};

TEST(Tokenizer, TokenizerCases) {
  const TokenCase cases[] = {
      {"punctuation dropped, also inside words", "Он сказал: (да), т.е. нет\n", {"Он", "сказал", "да", "те", "нет"}},
      {"deletion inside a word", "сло[во]во\n", {"слово"}},
      {"insertion inside a word", "сло{в}о\n", {"слово"}},
      {"deletion across lines", "a [b\nc] d\n", {"a", "d"}},
      {"nested deletions", "a [b [c] d] e\n", {"a", "e"}},
      {"brace inside a deletion changes nothing", "a [b {c] d\n", {"a", "d"}},
      {"square bracket inside an insertion changes nothing", "{a [b] c}\n", {"a", "b", "c"}},
      {"stray closing brackets", "a ] b } c]d\n", {"a", "b", "cd"}},
      {"unclosed deletion at the end", "a [b c\n", {"a"}, {BadBrackets(-1, "")}, -1},
      {"unclosed insertion at the end", "<N 7>\n{a b\n", {"a", "b"}, {BadBrackets(1, "7")}, 1},
      {"N line resets the depth; first fetched character dropped",
       "a [b\n<N 2>\nc d\n",
       {"a", "d"},
       {BadBrackets(-1, "")}},
      {"N line resets; a fetched [ opens a new deletion",
       "<N 1>\na [b\n<N 2>\n[c] d\n",
       {"a", "d"},
       {BadBrackets(-1, "1")}},
      {"caret code of two", "x^1y\n", {"xy"}},
      {"caret code with a bracket", "x^{ay\n", {"xy"}, {BadBrackets(1, "")}, 1},
      {"caret with a stray closing bracket", "x^]yz\n", {"xz"}},
      {"caret between words", "a ^b c\n", {"a", "c"}},
      {"caret at the line end eats the line-end space", "ab^\ncd\n", {"abcd"}},
      {"caret code inside an insertion", "{x^[y}\n", {"x"}},
      {"non-lexical span", "a © b c ® d\n", {"a", "~b", "~c", "d"}},
      {"second © in a span", "a © b © c ® d\n", {"a", "~b", "~c", "d"}, {NonLexError(3)}},
      {"® without ©", "x\n\na ® b\n", {"x", "a", "b"}, {NonLexError(3 + 3 + 2)}},
      {"© ends a word and opens the span", "a©b ®c\n", {"a", "~b", "c"}},
      {"skip marks do not end a word", "ab@cd ab‡cd ab†cd @\n", {"abcd", "abcd", "abcd"}},
      {"separators",
       "a+b a—b a•b a#b a¬b a\\b a_b\n",
       {"a", "b", "a", "b", "a", "b", "a", "b", "a", "b", "a", "b", "a", "b"}},
      {"word characters", "a-b a\tb a–b a'b a\u00A0b 12\n", {"a-b", "a\tb", "a–b", "a'b", "a\u00A0b", "12"}},
      {"hyphen join", "при-\nмер\n", {"при-мер"}},
      {"hyphen join across an empty line", "при-\n\nмер\n", {"при-мер"}},
      {"no join after a space", "а -\nб\n", {"а", "-", "б"}},
      {"comment runs on", "сло|коммент\nво\n", {"слово"}},
      {"last word without a line end", "один два", {"один", "два"}},
      {"last line a hyphen without a line end", "при-", {"при-"}},
      {"last line cut by a comment", "abc|x", {"abc"}},
      {"empty file", "", {}},
      {"only reference and empty lines", "<N 1>\n\n<B 2>\n\r\n", {}},
      {"only spaces and punctuation", "  (.,) ... !? \n", {}},
      {"lemma annotation copied unchanged", "слово«лемма» x\n", {"слово«лемма»", "x"}},
      {"lemma with spaces, brackets and punctuation", "a«b [c] {d}, e»f\n", {"a«b [c] {d}, e»f"}},
      {"lemma only", "«два слова»\n", {"«два слова»"}},
      {"lemma inside a span", "© «x»y ®\n", {"«x»y"}},
      {"wrapped token and extra part", "ªслово«лемма»º a‰b\n", {"ªслово«лемма»º", "a‰b"}},
      {"lemma then hyphen", "«Да»-то\n", {"«Да»-то"}},
      {"tilde and closing guillemet are word characters", "~a» b\n", {"~a»", "b"}},
      {"plus sign substitute is a word character", "a∔b\n", {"a∔b"}},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = Tokenize(c.bytes);
    EXPECT_FALSE(run.halted);
    EXPECT_EQ(run.tokens, c.tokens);
    EXPECT_EQ(run.messages, c.messages);
    EXPECT_EQ(run.depthAfter, c.depthAfter);
  }
}

TEST(Tokenizer, QuotationMarksAroundWordsAreDropped) {
  const auto run = Tokenize("„Ну…“ ‘да’ \"нет\" (ой) ⁅x⁆ ¹²³y.\n");
  EXPECT_EQ(run.tokens, (Lines{"Ну", "да", "нет", "ой", "x", "y"}));
  EXPECT_TRUE(run.messages.empty());
}

struct HaltCase {
  const char* name;
  std::string bytes;
  Lines tokensBefore;
  std::string message;
};

TEST(Tokenizer, HaltingErrorsReportTheirMessageAndHalt) {
  const HaltCase cases[] = {
      {"caret opening a deletion", "a x^[y\n", {"a"}, "Illegal input #^[#.  Halting."},
      {"caret opening a deletion at depth 0 inside a word", "слово^[\n", {}, "Illegal input #^[#.  Halting."},
      {"lemma without end on its line", "a «b c\nd»\n", {"a"}, "Error: line break within lemma.  Halting."},
      {"lemma without end on the last line", "x«y", {}, "Error: line break within lemma.  Halting."},
  };
  for (const HaltCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = Tokenize(c.bytes);
    EXPECT_TRUE(run.halted);
    EXPECT_EQ(run.tokens, c.tokensBefore);
    EXPECT_EQ(run.messages, Lines{c.message});
  }
  // The next run starts afresh.
  const auto after = Tokenize("снова {тут\n");
  EXPECT_FALSE(after.halted);
  EXPECT_EQ(after.tokens, (Lines{"снова", "тут"}));
  EXPECT_EQ(after.messages, Lines{BadBrackets(1, "")});
}

TEST(Tokenizer, EveryTokenizerStartsWithBracketsAndSpansClosed) {
  textlib_test::ScratchFolder folder;
  {
    RecordedMessages messages;
    textlib::Tokenizer deep(folder.Write("deep.txt", "[[[ a\n"), messages);
    std::u16string token;
    deep.NextToken(token);
    EXPECT_EQ(deep.BracketDepth(), -3);
  }
  RecordedMessages messages;
  textlib::Tokenizer fresh(folder.Write("fresh.txt", "b\n"), messages);
  EXPECT_EQ(fresh.BracketDepth(), 0);
  // A span left open by one tokenizer does not mark the words of the next.
  const auto first = Tokenize("© a\n");
  EXPECT_EQ(first.tokens, Lines{"~a"});
  const auto second = Tokenize("b\n");
  EXPECT_EQ(second.tokens, Lines{"b"});
}

// A window lets the user stop seeing the messages of one kind: each message of the reading
// is reported with its kind, the empty kind where its text without digits tells it apart.
TEST(Tokenizer, MessagesAreReportedWithTheirKinds) {
  struct KindCase {
    std::string bytes;
    Lines kinds;
  };
  const KindCase cases[] = {
      {"<Q>\n", {"reference letter"}},
      {"<N 1>\n{a\n<N 2>\nb [c\n", {"bracket depth", "bracket depth"}},
      {std::string("a\0b\n", 4), {""}},
      {"<N x\n", {""}},
      {"a \u00AE b\n", {""}},
      {"x\u00ABy", {""}},
      {"x^[y", {""}},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.bytes);
    textlib_test::ScratchFolder folder;
    RecordedMessages messages;
    textlib::Tokenizer tokenizer(folder.Write("text.txt", c.bytes), messages);
    std::u16string token;
    try {
      for (tokenizer.NextToken(token); !token.empty(); tokenizer.NextToken(token)) {
      }
    } catch (const yo::Halted&) {
    }
    EXPECT_EQ(messages.Kinds(), c.kinds);
  }
  RecordedMessages messages;
  std::u16string token = u"a\u00ABb", lemma, extra;
  textlib::SplitToken(token, lemma, extra, messages);
  EXPECT_EQ(messages.Kinds(), Lines{"illformed token"});
}

struct SplitCase {
  std::u16string token;
  std::u16string word;
  std::u16string lemma;
  std::u16string extra;
  Lines messages = {};
};

TEST(Tokenizer, SplitTokenCases) {
  const SplitCase cases[] = {
      {u"слово«лемма»‰x", u"слово", u"лемма", u"x"},
      {u"«два слова»", u"", u"два слова", u""},
      {u"ªслово«лемма»º", u"ªсловоº", u"ªлеммаº", u""},
      {u"~слово", u"~слово", u"", u""},
      {u"слово", u"слово", u"", u""},
      {u"«Да»-то", u"", u"", u"", {"Warning - illformed token: #«Да»-то#"}},
      {u"a«b", u"a", u"", u"", {"Warning - illformed token: #a«b#"}},
      {u"a«b‰c", u"a", u"", u"c", {"Warning - illformed token: #a«b#"}},
      {u"ªa«bº", u"ªaº", u"ªº", u"", {"Warning - illformed token: #a«b#"}},
      {u"ªº", u"ªº", u"ªº", u""},
      {u"ªсловоº", u"ªсловоº", u"ªº", u""},
      {u"ªслово‰xº", u"ªсловоº", u"ªº", u"x"},
      {u"ª", u"ª", u"", u""},
      {u"ºaª", u"ºaª", u"", u""},
      {u"a‰b‰c", u"a", u"", u"b‰c"},
      {u"слово«лемма»‰x«y", u"слово", u"лемма", u"x«y"},
      {u"a«b»c»", u"a", u"b»c", u""},
      {u"«»", u"", u"", u""},
      {u"‰", u"", u"", u""},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(Utf8(c.token));
    RecordedMessages messages;
    std::u16string token = c.token;
    std::u16string lemma = u"old lemma";
    std::u16string extra = u"old extra";
    textlib::SplitToken(token, lemma, extra, messages);
    EXPECT_EQ(Utf8(token), Utf8(c.word));
    EXPECT_EQ(Utf8(lemma), Utf8(c.lemma));
    EXPECT_EQ(Utf8(extra), Utf8(c.extra));
    EXPECT_EQ(messages.Texts(), c.messages);
  }
}

TEST(Tokenizer, SplitTokenOfTheEmptyTokenGivesEmptyParts) {
  std::u16string token, lemma = u"x", extra = u"y";
  RecordedMessages messages;
  textlib::SplitToken(token, lemma, extra, messages);
  EXPECT_TRUE(token.empty());
  EXPECT_TRUE(lemma.empty());
  EXPECT_TRUE(extra.empty());
}

TEST(Tokenizer, TokenizedThenSplitLikeTheWordListBuilder) {
  const auto run = Tokenize("<N 1>\nОн «Да»-то сказал«сказать»‰v1.\n");
  ASSERT_EQ(run.tokens, (Lines{"Он", "«Да»-то", "сказал«сказать»‰v1"}));
  RecordedMessages messages;
  std::vector<std::string> words;
  std::vector<std::string> lemmas;
  for (const std::string& t : run.tokens) {
    std::u16string token = platform::Utf8ToUtf16(t), lemma, extra;
    textlib::SplitToken(token, lemma, extra, messages);
    words.push_back(Utf8(token));
    lemmas.push_back(Utf8(lemma));
  }
  EXPECT_EQ(words, (Lines{"Он", "", "сказал"}));
  EXPECT_EQ(lemmas, (Lines{"", "", "сказать"}));
  EXPECT_EQ(messages.Texts(), Lines{"Warning - illformed token: #«Да»-то#"});
}

}  // namespace

namespace {

struct TallyCase {
  std::string text;
  int64_t read, deleted, nonLexical;
  int32_t depth;
  int64_t bracketFromLine;
  bool spanOpen;
  int64_t spanFromLine;
};

textlib::TokenizerTally TallyOf(const std::string& text, bool* halted = nullptr) {
  textlib_test::ScratchFolder folder;
  RecordedMessages messages;
  textlib::Tokenizer tokenizer(folder.Write("text.txt", text), messages);
  std::u16string token;
  try {
    for (tokenizer.NextToken(token); !token.empty(); tokenizer.NextToken(token)) {
    }
  } catch (const yo::Halted&) {
    if (halted != nullptr) *halted = true;
  }
  tokenizer.Close();
  return tokenizer.Tally();
}

}  // namespace

// The tally counts the code units of the finished lines, those passed over in deletions
// (after the opening bracket, the closing one included) and those of words in non-lexical spans, and tells where an open
// bracket or span began: the last line that started with none open.
TEST(Tokenizer, TallyCountsWhatTheMarkUpHidAndWhereWhatIsOpenBegan) {
  const std::vector<TallyCase> cases = {
      {"ab cd\n", 6, 0, 0, 0, 1, false, 1},
      {"ab [cd] ef\n", 11, 3, 0, 0, 1, false, 1},
      {"ab\ncd [ef\ngh\n", 3 + 7 + 3, 3 + 3, 0, -1, 2, false, 3},
      {"ab {cd\nef\n", 7 + 3, 0, 0, 1, 1, false, 2},
      {"ab\n\u00A9cd ef\ngh\n", 3 + 7 + 3, 0, 2 + 2 + 2, 0, 3, true, 2},
      {"\u00A9ab\u00AE cd\n", 8, 0, 2, 0, 1, false, 1},
      {"<N 1>\nab [cd\n<N 2>\nef\n", 7 + 3, 3 + 1, 0, 0, 4, false, 4},
  };
  for (const auto& c : cases) {
    const textlib::TokenizerTally tally = TallyOf(c.text);
    EXPECT_EQ(tally.unitsRead, c.read) << c.text;
    EXPECT_EQ(tally.unitsDeleted, c.deleted) << c.text;
    EXPECT_EQ(tally.unitsNonLexical, c.nonLexical) << c.text;
    EXPECT_EQ(tally.bracketDepth, c.depth) << c.text;
    if (c.depth != 0) {
      EXPECT_EQ(tally.bracketFromLine, c.bracketFromLine) << c.text;
    }
    EXPECT_EQ(tally.spanOpen, c.spanOpen) << c.text;
    if (c.spanOpen) {
      EXPECT_EQ(tally.spanFromLine, c.spanFromLine) << c.text;
    }
  }
}

TEST(Tokenizer, TallyAfterAHaltNamesTheLineItStoppedOn) {
  bool halted = false;
  const textlib::TokenizerTally tally = TallyOf("ab\ncd\nef «gh\nij\n", &halted);
  EXPECT_TRUE(halted);
  EXPECT_EQ(tally.line, 3);
}
