#include "textlib/Chars.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "TextlibTestSupport.h"

using textlib_test::Utf8;

namespace {

struct PadCase {
  std::u16string text;
  char16_t ch;
  int width;
  std::u16string right;
  std::u16string left;
};

TEST(Chars, PadRightAndPadLeftGiveExactlyTheWidth) {
  const std::u16string forty(40, u'ж');
  const std::u16string nine = u"123456789";
  const PadCase cases[] = {
      {u"abc", u' ', 5, u"abc  ", u"  abc"},
      {u"7", u' ', 8, u"7       ", u"       7"},
      {forty, u' ', 32, forty.substr(0, 32), forty.substr(8)},
      {nine, u' ', 8, u"12345678", u"23456789"},
      {u"abc", u'.', 3, u"abc", u"abc"},
      {u"", u'-', 3, u"---", u"---"},
      {u"abc", u' ', 0, u"", u""},
      {u"abc", u' ', -4, u"", u""},
      {u"слово", u'_', 7, u"слово__", u"__слово"},
  };
  for (const PadCase& c : cases) {
    SCOPED_TRACE(Utf8(c.text) + " width " + std::to_string(c.width));
    EXPECT_EQ(Utf8(textlib::PadRight(c.text, c.ch, c.width)), Utf8(c.right));
    EXPECT_EQ(Utf8(textlib::PadLeft(c.text, c.ch, c.width)), Utf8(c.left));
  }
}

struct DepthCase {
  char16_t ch;
  int32_t before;
  bool bracket;
  int32_t after;
};

TEST(Chars, UpdateBracketDepthFollowsTheBracketTable) {
  const DepthCase cases[] = {
      {u'[', 0, true, -1},   {u'[', -1, true, -2}, {u'[', 1, true, 1},       {u']', -2, true, -1}, {u']', -1, true, 0},
      {u']', 0, true, 0},    {u']', 2, true, 2},   {u'{', 0, true, 1},       {u'{', 1, true, 2},   {u'{', -1, true, -1},
      {u'}', 2, true, 1},    {u'}', 1, true, 0},   {u'}', 0, true, 0},       {u'}', -3, true, -3}, {u'a', 5, false, 5},
      {u'(', -1, false, -1}, {u'^', 0, false, 0},  {u'\u00AB', 0, false, 0},
  };
  for (const DepthCase& c : cases) {
    SCOPED_TRACE(Utf8(std::u16string(1, c.ch)) + " at depth " + std::to_string(c.before));
    int32_t depth = c.before;
    EXPECT_EQ(textlib::UpdateBracketDepth(c.ch, depth), c.bracket);
    EXPECT_EQ(depth, c.after);
  }
}

TEST(Chars, NestedDeletionsCountDownAndBackUp) {
  int32_t depth = 0;
  for (const char16_t ch : std::u16string(u"[[{]]")) textlib::UpdateBracketDepth(ch, depth);
  EXPECT_EQ(depth, 0);
  for (const char16_t ch : std::u16string(u"[[")) textlib::UpdateBracketDepth(ch, depth);
  EXPECT_EQ(depth, -2);
}

TEST(Chars, BracketDepthSaturatesInsteadOfWrapping) {
  int32_t depth = std::numeric_limits<int32_t>::min();
  EXPECT_TRUE(textlib::UpdateBracketDepth(u'[', depth));
  EXPECT_EQ(depth, std::numeric_limits<int32_t>::min());
  depth = std::numeric_limits<int32_t>::max();
  EXPECT_TRUE(textlib::UpdateBracketDepth(u'{', depth));
  EXPECT_EQ(depth, std::numeric_limits<int32_t>::max());
}

struct NonLexCase {
  char16_t ch;
  bool openBefore;
  bool result;
  bool openAfter;
};

TEST(Chars, TestnonlexPairsCopyrightAndRegistered) {
  const NonLexCase cases[] = {
      {u'\u00A9', false, true, true},   {u'\u00A9', true, false, true}, {u'\u00AE', true, true, false},
      {u'\u00AE', false, false, false}, {u'a', true, true, true},       {u' ', false, true, false},
  };
  for (const NonLexCase& c : cases) {
    SCOPED_TRACE(Utf8(std::u16string(1, c.ch)) + (c.openBefore ? " open" : " closed"));
    bool open = c.openBefore;
    EXPECT_EQ(textlib::testnonlex(c.ch, open), c.result);
    EXPECT_EQ(open, c.openAfter);
  }
}

TEST(Chars, CaretIsOnlyTheCircumflexAccent) {
  EXPECT_TRUE(textlib::IsCaret(u'^'));
  EXPECT_FALSE(textlib::IsCaret(u'\u02C6'));
  EXPECT_FALSE(textlib::IsCaret(u'~'));
}

TEST(CharClasses, HaveExactlyTheirMembers) {
  EXPECT_EQ(Utf8(textlib::kSeparatorChars), " +—•#¬\\©®_");
  EXPECT_EQ(Utf8(textlib::kSkipMarkChars), "@‡†");
  EXPECT_EQ(Utf8(textlib::kHyphenChars), "-");
  EXPECT_EQ(Utf8(textlib::kOpeningPunctChars), "(\"‘“.‚„¹²³\\⁅");
  EXPECT_EQ(Utf8(textlib::kClosingPunctChars), "):;?!,\"’”.…‘“¹²³\\⁆");
  EXPECT_EQ(textlib::kSeparatorChars.size(), 10u);
  EXPECT_EQ(textlib::kOpeningPunctChars.size(), 12u);
  EXPECT_EQ(textlib::kClosingPunctChars.size(), 18u);
}

bool Has(uint8_t flags, unsigned flag) { return (flags & flag) != 0; }

TEST(CharClasses, LookupAgreesWithTheClassTextsForEveryCodeUnit) {
  const auto in = [](std::u16string_view members, char16_t ch) {
    return members.find(ch) != std::u16string_view::npos;
  };
  const std::u16string_view markUp = u"[]{}^\u00AB";
  int mismatches = 0;
  for (uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
    const auto ch = static_cast<char16_t>(unit);
    const uint8_t flags = textlib::FlagsOf(ch);
    const bool punct = in(textlib::kOpeningPunctChars, ch) || in(textlib::kClosingPunctChars, ch);
    if (Has(flags, textlib::kSeparatorFlag) != in(textlib::kSeparatorChars, ch) ||
        Has(flags, textlib::kSkipMarkFlag) != in(textlib::kSkipMarkChars, ch) ||
        Has(flags, textlib::kHyphenFlag) != in(textlib::kHyphenChars, ch) ||
        textlib::IsHyphenChar(ch) != in(textlib::kHyphenChars, ch) || Has(flags, textlib::kPunctFlag) != punct ||
        Has(flags, textlib::kBracketFlag | textlib::kCaretFlag | textlib::kLemmaOpenFlag) != in(markUp, ch)) {
      ADD_FAILURE() << "lookup differs from the class texts at U+" << std::hex << unit;
      if (++mismatches > 5) break;
    }
  }
  EXPECT_EQ(textlib::FlagsOf(u'['), textlib::kBracketFlag);
  EXPECT_EQ(textlib::FlagsOf(u'^'), textlib::kCaretFlag);
  EXPECT_EQ(textlib::FlagsOf(u'\u00AB'), textlib::kLemmaOpenFlag);
}

TEST(CharClasses, WordCharactersAreInNoClass) {
  for (const char16_t ch : std::u16string(u"\t\u00A0\u2013'09aZжЁ~\u00BB\u2030\u00AA\u00BA\u2214")) {
    SCOPED_TRACE(Utf8(std::u16string(1, ch)));
    EXPECT_EQ(textlib::FlagsOf(ch), 0);
  }
  EXPECT_TRUE(Has(textlib::FlagsOf(u'\u2014'), textlib::kSeparatorFlag));
  EXPECT_TRUE(Has(textlib::FlagsOf(u'\\'), textlib::kSeparatorFlag));
  EXPECT_TRUE(Has(textlib::FlagsOf(u'\\'), textlib::kPunctFlag));
}

}  // namespace
