#include "textlib/PlainReader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/Utf.h"
#include "tests/support/PlainBlanked.h"
#include "tests/textlib/TextlibTestSupport.h"

namespace {

using textlib::PlainWord;
using textlib::PlainWordReader;
using textlib::WordPlace;

struct Placed {
  std::string text;
  int64_t line;
  int64_t column;
  int64_t byteOffset;
  int64_t lastLine;
  bool operator==(const Placed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Placed& w) {
  return out << "\"" << w.text << "\"@" << w.line << ":" << w.column << "+" << w.byteOffset << ".." << w.lastLine;
}

std::vector<Placed> ReadPiece(std::string_view bytes, WordPlace start, int64_t* lines = nullptr) {
  PlainWordReader reader(bytes, start);
  std::vector<Placed> words;
  PlainWord word;
  while (reader.Next(word))
    words.push_back({std::string(word.text), word.place.line, word.place.column, word.place.byteOffset, word.lastLine});
  EXPECT_FALSE(reader.Next(word));
  if (lines != nullptr) *lines = reader.LinesRead();
  return words;
}

std::vector<Placed> ReadWhole(std::string_view bytes) { return ReadPiece(bytes, WordPlace{}); }

std::vector<std::string> TextsOf(const std::vector<Placed>& words) {
  std::vector<std::string> texts;
  for (const auto& w : words) texts.push_back(w.text);
  return texts;
}

using test_support::PlainBlanked;

std::vector<std::string> CorpusTokens(const std::string& bytes) {
  textlib_test::ScratchFolder folder;
  textlib_test::RecordedMessages messages;
  textlib::Tokenizer tokenizer(folder.Write("text.txt", bytes), messages);
  std::vector<std::string> tokens;
  std::u16string token;
  for (tokenizer.NextToken(token); !token.empty(); tokenizer.NextToken(token))
    tokens.push_back(platform::Utf16ToUtf8(token));
  tokenizer.Close();
  return tokens;
}

TEST(PlainReaderTest, PlacesEveryWordByLineColumnAndByte) {
  // "«Ещё" is one clean word; the line end joins "ска-" and "зал" into one word placed at
  // its first piece; "ё" is two bytes but one column.
  const std::string text = "«Ещё»,\tдо-мой\r\n\r\nон ска-\nзал: ёж\rX";
  const std::vector<Placed> expected = {
      {"Ещё", 1, 2, 2, 1},      {"до-мой", 1, 8, 12, 1}, {"он", 3, 1, 27, 3},
      {"ска-зал", 3, 4, 32, 4}, {"ёж", 4, 6, 48, 4},     {"X", 5, 1, 53, 5},
  };
  int64_t lines = 0;
  EXPECT_EQ(ReadPiece(text, WordPlace{}, &lines), expected);
  EXPECT_EQ(lines, 5);
}

TEST(PlainReaderTest, EveryMarkUpAndSpaceCharacterEndsAWord) {
  struct Case {
    std::string text;
    std::vector<std::string> words;
  };
  const std::vector<Case> cases = {
      {"елка,еще", {"елка", "еще"}},
      {"a[b]c{d}e^f|g<h>i", {"a", "b", "c", "d", "e", "f", "g", "h", "i"}},
      {"сказал«сказать»", {"сказал", "сказать"}},
      {"\u00A9еще\u00AE ª1º a‰b a~b", {"еще", "1", "a", "b", "a", "b"}},
      {"a@b a\u2021b a+b a_b a#b a\\b", {"a", "b", "a", "b", "a", "b", "a", "b", "a", "b", "a", "b"}},
      {"a\u00A0b a\u2009b a\u3000b a\tb", {"a", "b", "a", "b", "a", "b", "a", "b"}},
      {"a\u2013b a'b a\u2019b a…b", {"a", "b", "a", "b", "a", "b", "a", "b"}},
      {"<Nid>\n> ещё", {"Nid", "ещё"}},
      {"при\u00ADмер x\xFF\xFEy", {"при\u00ADмер", "x\xFF\xFEy"}},
      {std::string("a\0b", 3), {"a", "b"}},
      {"", {}},
      {" \n\n \r\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(TextsOf(ReadWhole(c.text)), c.words) << c.text;
}

// Every letter of the Cyrillic block up to U+047F is a word character inside a word and
// at its start, as its Unicode category says.
TEST(PlainReaderTest, CyrillicLettersAreWordCharacters) {
  for (char32_t ch = 0x400; ch < 0x480; ++ch) {
    const std::string letter = platform::Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(ch)));
    EXPECT_TRUE(textlib::IsPlainWordChar(ch)) << std::hex << static_cast<uint32_t>(ch);
    EXPECT_EQ(TextsOf(ReadWhole("a" + letter + "b " + letter)), (std::vector<std::string>{"a" + letter + "b", letter}))
        << std::hex << static_cast<uint32_t>(ch);
  }
}

TEST(PlainReaderTest, JoinsAtALineEndHyphenAsTheCorpusReadingDoes) {
  struct Case {
    std::string text;
    std::vector<std::string> words;
  };
  const std::vector<Case> cases = {
      {"до-\nмой", {"до-мой"}},
      {"до-\n\n\r\nмой", {"до-мой"}},  // empty lines are passed over
      {"до-\n мой", {"до-", "мой"}},   // the next line starts with a space
      {"до-\n,мой", {"до-", "мой"}},
      {"до- \nмой", {"до-", "мой"}},  // the hyphen is not the line's last character
      {"a-\nb", {"a-", "b"}},         // a line of two code units does not join
      {"x a-\nb", {"x", "a-b"}},
      {"\xF0\x9D\x90\x80-\nb", {"\xF0\x9D\x90\x80-b"}},  // one code point, two code units
      {"x ,-\nb", {"x", "-", "b"}},                      // "-" after no word character
      {"раз-\nдва-\nтри", {"раз-два-три"}},
      {"конец-", {"конец-"}},
      {"\xEF\xBB\xBF"
       "ab-\ncd",
       {"ab-cd"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextsOf(ReadWhole(c.text)), c.words) << c.text;
    EXPECT_EQ(CorpusTokens(PlainBlanked(c.text)), c.words) << c.text;
  }
}

// The plain reading of a text gives the tokens the corpus reading gives on the same text
// with every word-ending character blanked, on random texts of characters of every kind.
TEST(PlainReaderTest, GivesTheCorpusTokensOfTheBlankedText) {
  const std::vector<std::string> pieces = {"е",
                                           "Ё",
                                           "a",
                                           "1",
                                           "-",
                                           " ",
                                           "\t",
                                           "\u00A0",
                                           "\n",
                                           "\r\n",
                                           "\r",
                                           ",",
                                           "«",
                                           "»",
                                           "[",
                                           "]",
                                           "{",
                                           "}",
                                           "©",
                                           "®",
                                           "^",
                                           "|",
                                           "<",
                                           ">",
                                           "@",
                                           "ª",
                                           "º",
                                           "‰",
                                           "~",
                                           "\u00AD",
                                           "\xF0\x9F\x98\x80",
                                           "\xFF",
                                           "\u2014"};
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 40);
    for (int k = 0; k < length; ++k) text += pieces[random() % pieces.size()];
    // Ill-formed bytes stay in the plain word as they are; the corpus token has U+FFFD.
    std::vector<std::string> decoded;
    for (const auto& word : TextsOf(ReadWhole(text)))
      decoded.push_back(platform::Utf16ToUtf8(platform::Utf8ToUtf16(word)));
    EXPECT_EQ(decoded, CorpusTokens(PlainBlanked(text))) << text;
  }
}

// Pieces cut where CanCutAfterLine allows, each read with the place of its first byte,
// give exactly the words and places of the whole text.
TEST(PlainReaderTest, PiecesCutAtAllowedLineEndsGiveTheWholeReading) {
  const std::vector<std::string> pieces = {"ёж", "a", "-", " ", "\n", "\r\n", "\r", ",", "\n\n", "-\n"};
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 60);
    for (int k = 0; k < length; ++k) text += pieces[random() % pieces.size()];
    const std::vector<Placed> whole = ReadWhole(text);
    std::vector<Placed> joined;
    WordPlace start;
    std::size_t from = 0;
    int64_t lines = 0;
    for (std::size_t at = 0; at <= text.size(); ++at) {
      const bool last = at == text.size();
      if (!last && !(textlib::CanCutAfterLine(text, at) && random() % 2 == 0)) continue;
      const std::size_t to = last ? text.size() : at + 1;
      int64_t pieceLines = 0;
      for (const auto& w : ReadPiece(std::string_view(text).substr(from, to - from), start, &pieceLines))
        joined.push_back(w);
      start.line += pieceLines;
      start.byteOffset = static_cast<int64_t>(to);
      lines += pieceLines;
      from = to;
    }
    EXPECT_EQ(joined, whole) << text;
    int64_t wholeLines = 0;
    ReadPiece(text, WordPlace{}, &wholeLines);
    EXPECT_EQ(lines, wholeLines) << text;
  }
}

}  // namespace
