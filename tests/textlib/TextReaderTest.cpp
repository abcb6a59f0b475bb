#include "textlib/TextReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextlibTestSupport.h"
#include "platform/Errors.h"

using textlib_test::ReadAllLines;
using textlib_test::RecordedMessages;
using textlib_test::ScratchFolder;
using textlib_test::Utf8;
using Lines = std::vector<std::string>;
using namespace std::string_literals;

namespace {

const std::string kMissingEnd = "Rabhadh: níl deireadh leis an tagairt";
const std::string kNul = "Rabhadh! Tá carachtar hex 00 sa téacs, cuirfear spás ina áit.";
std::string UnknownLetter(const std::string& letter, int line) {
  return "Rabhadh: ní aithnítear an litir thagartha \"" + letter + "\" ar líne " + std::to_string(line);
}
std::string BadBrackets(int depth, const std::string& id) {
  return "Lúibíní lochtach (" + std::to_string(depth) + ") i dtéacs " + id;
}

struct ReaderCase {
  const char* name;
  std::string bytes;
  Lines lines;
  Lines messages;
  std::string textId;
};

TEST(TextReader, ReaderCases) {
  const ReaderCase cases[] = {
      {"plain lines, LF", "один\nдва\n", {"один ", "два "}, {}, ""},
      {"CR LF and lone CR end lines", "a\r\nb\rc\n", {"a ", "b ", "c "}, {}, ""},
      {"last line without ending", "a\nb", {"a ", "b "}, {}, ""},
      {"byte-order mark skipped",
       "\xEF\xBB\xBF"
       "a\nb",
       {"a ", "b "},
       {},
       ""},
      {"empty lines passed over", "\n\na\n\r\n\nb\n", {"a ", "b "}, {}, ""},
      {"empty file", "", {}, {}, ""},
      {"only a byte-order mark", "\xEF\xBB\xBF", {}, {}, ""},
      {"reference value", "<N 17>\nтекст\n", {"текст "}, {}, "17"},
      {"leading spaces skipped, trailing kept", "<N   17 >", {}, {}, "17 "},
      {"value right after the letter", "<N17>", {}, {}, "17"},
      {"rest after > ignored", "<N a>b>c\n", {}, {}, "a"},
      {"last N line wins", "<N 1>\nx\n<N 2>\n", {"x "}, {}, "2"},
      {"N without >", "<N 17\n", {}, {kMissingEnd}, "17"},
      {"N with nothing", "<N\n", {}, {kMissingEnd}, ""},
      {"known letters read their value", "<B 1>\n<C 2>\n<G 3>\n<L 4>\n<M 5>\n<U 6>\n", {}, {}, ""},
      {"B without >", "<B value\n", {}, {kMissingEnd}, ""},
      {"unknown letter", "x\n<x 5>\n", {"x "}, {UnknownLetter("x", 2)}, ""},
      {"small letter n is unknown", "<n 5>\n", {}, {UnknownLetter("n", 1)}, ""},
      {"unknown letter without >", "\n\n<Q", {}, {UnknownLetter("Q", 3)}, ""},
      {"lone <", "<\n", {}, {UnknownLetter("", 1)}, ""},
      {"letter outside the BMP", "<\xF0\x9F\x98\x80>\n", {}, {UnknownLetter("\xF0\x9F\x98\x80", 1)}, ""},
      {"space before < makes a text line", " <N 5>\n", {" <N 5> "}, {}, ""},
      {"NUL replaced, two messages", "a\0b\0c\n"s, {"a b c "}, {kNul, kNul}, ""},
      {"NUL first makes a text line", "\0<N 5>\n"s, {" <N 5> "}, {kNul}, ""},
      {"NUL in a reference line", "<N a\0b>\n"s, {}, {kNul}, "a b"},
      {"hyphen joins", "при-\nмер\n", {"при-", "мер "}, {}, ""},
      {"space before hyphen does not join", "а -\n-\nx\n", {"а - ", "- ", "x "}, {}, ""},
      {"closing braces ignored by the join test", "abc-}}\nx\n", {"abc-}}", "x "}, {}, ""},
      {"comment cut, runs on", "abc|def\nx\n", {"abc", "x "}, {}, ""},
      {"comment line passed over", "|note\nx\n", {"x "}, {}, ""},
      {"invalid UTF-8 gives U+FFFD silently",
       "a\xFF"
       "b\n",
       {"a\xEF\xBF\xBD"
        "b "},
       {},
       ""},
  };
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = ReadAllLines(c.bytes);
    EXPECT_EQ(run.lines, c.lines);
    EXPECT_EQ(run.messages, c.messages);
    EXPECT_EQ(run.textId, c.textId);
  }
}

struct FinishCase {
  std::u16string line;
  std::u16string finished;
};

TEST(TextReader, TheLineEndSpaceIsAppendedUnlessAWordRunsOn) {
  const FinishCase cases[] = {
      {u"при-", u"при-"},   {u"слово", u"слово "}, {u"а -", u"а - "},      {u"-", u"- "},
      {u"a-", u"a- "},      {u"ab-", u"ab-"},      {u"abc-}}", u"abc-}}"}, {u"}}-", u"}}-"},
      {u"a }-", u"a }- "},  {u"a}}-", u"a}}-"},    {u"-}", u"-} "},        {u"}}}", u"}}} "},
      {u"abc|def", u"abc"}, {u"|note", u""},       {u"a-|", u"a-"},        {u"x–", u"x– "},
  };
  for (const FinishCase& c : cases) {
    SCOPED_TRACE(Utf8(c.line));
    // A line finished to nothing is passed over like an empty one.
    const Lines expected = c.finished.empty() ? Lines{} : Lines{Utf8(c.finished)};
    EXPECT_EQ(ReadAllLines(Utf8(c.line) + "\n").lines, expected);
  }
}

TEST(TextReader, SameLinesWithAndWithoutByteOrderMark) {
  const std::string body = "<N 1>\nпервая строка\r\n\r\nвторая-\nтретья|x\n";
  const auto plain = ReadAllLines(body);
  const auto marked = ReadAllLines("\xEF\xBB\xBF" + body);
  EXPECT_EQ(plain.lines, marked.lines);
  EXPECT_EQ(plain.lines, (Lines{"первая строка ", "вторая-", "третья"}));
  EXPECT_EQ(plain.lineNumber, 5);
}

TEST(TextReader, EveryHundredThousandthLineIsReported) {
  std::string bytes;
  for (int i = 0; i < 250000; ++i) bytes += (i % 3 == 0) ? "\n" : "w\n";  // empty lines count too
  const auto run = ReadAllLines(bytes);
  EXPECT_EQ(run.messages, (Lines{"100000 líne léite go sea", "200000 líne léite go sea"}));
  EXPECT_EQ(run.lineNumber, 250000);
}

TEST(TextReader, MessagesOfOneLineComeInReadingOrder) {
  // NUL replacement happens on reading, before the line is counted and classified.
  std::string bytes;
  for (int i = 1; i < 100000; ++i) bytes += "\n";
  bytes += "<z\0>\n"s;
  const auto run = ReadAllLines(bytes);
  EXPECT_EQ(run.messages, (Lines{kNul, "100000 líne léite go sea", UnknownLetter("z", 100000)}));
}

TEST(TextReader, LineOffsetCountsBytesPlusTwoPerLine) {
  ScratchFolder folder;
  RecordedMessages messages;
  // Line ends of every kind; the offset counts each line as if it ended with CR LF.
  textlib::TextReader reader(folder.Write("t.txt",
                                          "\xEF\xBB\xBF"
                                          "ab\n\r\nда\rx"),
                             messages);
  int32_t depth = 0;
  EXPECT_EQ(reader.LineOffset(), 3);
  EXPECT_EQ(reader.LineNumber(), 0);
  std::u16string line;
  ASSERT_TRUE(reader.NextTextLine(line, depth));
  EXPECT_EQ(Utf8(line), "ab ");
  EXPECT_EQ(reader.LineOffset(), 3);
  ASSERT_TRUE(reader.NextTextLine(line, depth));
  EXPECT_EQ(Utf8(line), "да ");
  EXPECT_EQ(reader.LineOffset(), 3 + 4 + 2);
  EXPECT_EQ(reader.LineNumber(), 3);
  ASSERT_TRUE(reader.NextTextLine(line, depth));
  EXPECT_EQ(reader.LineOffset(), 3 + 4 + 2 + 6);
  EXPECT_FALSE(reader.NextTextLine(line, depth));
  EXPECT_EQ(reader.LineNumber(), 4);
  reader.Close();
}

TEST(TextReader, BracketCheckAtNLinesAndAtTheEnd) {
  ScratchFolder folder;
  RecordedMessages messages;
  textlib::TextReader reader(folder.Write("t.txt", "<N first>\na\n<N second>\nb\n<B x>\nc\n"), messages);
  int32_t depth = 0;
  std::u16string line;
  ASSERT_TRUE(reader.NextTextLine(line, depth));
  EXPECT_EQ(Utf8(line), "a ");
  depth = -1;  // as if the tokenizer had met an unclosed "["
  ASSERT_TRUE(reader.NextTextLine(line, depth));
  EXPECT_EQ(Utf8(line), "b ");
  EXPECT_EQ(depth, 0);
  EXPECT_EQ(Utf8(reader.TextId()), "second");
  depth = 2;  // other reference lines leave the depth alone
  ASSERT_TRUE(reader.NextTextLine(line, depth));
  EXPECT_EQ(depth, 2);
  EXPECT_FALSE(reader.NextTextLine(line, depth));
  EXPECT_TRUE(line.empty());
  EXPECT_EQ(depth, 2);  // reported, not changed
  // Exhausted: keeps answering false, and the end is reported once.
  EXPECT_FALSE(reader.NextTextLine(line, depth));
  reader.Close();
  EXPECT_EQ(messages.Texts(), (Lines{BadBrackets(-1, "first"), BadBrackets(2, "second")}));
}

TEST(TextReader, BracketCheckAtTheEndWithoutAnyNLine) {
  ScratchFolder folder;
  RecordedMessages messages;
  textlib::TextReader reader(folder.Write("t.txt", "a\n"), messages);
  int32_t depth = 0;
  std::u16string line;
  ASSERT_TRUE(reader.NextTextLine(line, depth));
  depth = 1;
  EXPECT_FALSE(reader.NextTextLine(line, depth));
  reader.Close();
  EXPECT_EQ(messages.Texts(), (Lines{BadBrackets(1, "")}));
}

TEST(TextReader, AFileThatCannotBeOpenedLeavesAnotherReaderAlone) {
  ScratchFolder folder;
  RecordedMessages messages;
  textlib::TextReader reader(folder.Write("t.txt", "<N keep>\nx\n"), messages);
  int32_t depth = 0;
  std::u16string line;
  ASSERT_TRUE(reader.NextTextLine(line, depth));
  EXPECT_THROW(textlib::TextReader(folder.Path("missing.txt"), messages), platform::IoError);
  EXPECT_THROW(textlib::TextReader(folder.Path(""), messages), platform::IoError);  // the folder itself
  EXPECT_EQ(reader.LineNumber(), 2);
  EXPECT_EQ(Utf8(reader.TextId()), "keep");
  EXPECT_FALSE(reader.NextTextLine(line, depth));  // still the first file
  reader.Close();
}

TEST(TextReader, NothingCarriesOverToTheNextReader) {
  ScratchFolder folder;
  RecordedMessages messages;
  int32_t depth = 0;
  std::u16string line;
  textlib::TextReader one(folder.Write("one.txt", "<N one>\na\nb\n"), messages);
  while (one.NextTextLine(line, depth)) {
  }
  one.Close();
  EXPECT_FALSE(one.NextTextLine(line, depth));  // closed
  textlib::TextReader two(folder.Write("two.txt", "c\n"), messages);
  EXPECT_EQ(two.LineNumber(), 0);
  EXPECT_EQ(two.LineOffset(), 3);
  EXPECT_TRUE(two.TextId().empty());
  ASSERT_TRUE(two.NextTextLine(line, depth));
  EXPECT_EQ(Utf8(line), "c ");
  EXPECT_EQ(two.LineOffset(), 3);
  two.Close();
}

}  // namespace
