// The collation service: the comparison table and the tailoring, trimming, range checks,
// long operands, a second start, ICU's heap functions, and agreement of sort keys with the
// comparison.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "collation/Collation.h"
#include "collation/IcuHeap.h"
#include "platform/Utf.h"
#include "tests/support/RecordedMessages.h"
#include "yo/Reporter.h"

namespace {

using test_support::RecordedMessages;

struct CompareCase {
  std::u16string a, b;
  int expected[4];  // at sensitivity 0, 1, 2, 3
};

TEST(Compare, FollowsTheTableOfSensitivities) {
  const std::vector<CompareCase> cases = {
      {u"ёлка", u"елка", {1, 1, 1, 0}}, {u"Ёж", u"ёж", {1, 1, 0, 0}},    {u"кто-то", u"ктото", {-1, 0, 0, 0}},
      {u"дом ", u"дом", {0, 0, 0, 0}},  {u"ß", u"ss", {0, 0, 0, 0}},     {u"9", u"&", {-1, -1, -1, -1}},
      {u"&", u"а", {-1, -1, -1, -1}},   {u"дом&", u"дом", {1, 1, 1, 1}}, {u"все", u"всё", {-1, -1, -1, 0}},
      {u"все", u"Все", {-1, -1, 0, 0}}, {u"а", u"б", {-1, -1, -1, -1}},  {u"б", u"а", {1, 1, 1, 1}},
      {u"", u"", {0, 0, 0, 0}},
  };
  for (const auto& c : cases)
    for (const collation::Sensitivity s : collation::kEverySensitivity)
      EXPECT_EQ(collation::Compare(c.a, c.b, s), c.expected[static_cast<int>(s)])
          << "sensitivity " << static_cast<int>(s) << " case " << &c - cases.data();
}

TEST(Compare, IgnoresTrailingSpacesAndControlsButNotOtherBlanks) {
  EXPECT_EQ(collation::Compare(u"слово \t\r\n", u"слово", collation::Sensitivity::kFull), 0);
  EXPECT_EQ(collation::Compare(std::u16string(u"слово\0\0", 7), u"слово", collation::Sensitivity::kFull), 0);
  EXPECT_EQ(collation::Compare(u"  ", u"", collation::Sensitivity::kFull), 0);
  EXPECT_NE(collation::Compare(u"слово\u00A0", u"слово", collation::Sensitivity::kFull), 0);
  // Leading blanks are not trimmed.
  EXPECT_NE(collation::Compare(u" слово", u"слово", collation::Sensitivity::kFull), 0);
}

TEST(Compare, ReadsEachOperandUpToItsFirstZero) {
  // ICU sees each operand up to its terminating zero, so what follows an inner U+0000
  // takes no part once the texts differ.
  EXPECT_EQ(collation::Compare(std::u16string(u"ab\0x", 4), std::u16string(u"ab\0y", 4), collation::Sensitivity::kFull),
            0);
}

TEST(Compare, OutOfRangeSensitivityIsReportedAndTakenAsZero) {
  RecordedMessages messages;
  EXPECT_EQ(collation::Compare(u"кто-то", u"ктото", static_cast<collation::Sensitivity>(4)), -1);
  EXPECT_EQ(collation::Compare(u"кто-то", u"ктото", static_cast<collation::Sensitivity>(-1)), -1);
  EXPECT_EQ(collation::Compare(u"а", u"а", static_cast<collation::Sensitivity>(7)), 0);
  EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"Out of range comparison sensitivity 4 being reset to 0",
                                                        "Out of range comparison sensitivity -1 being reset to 0",
                                                        "Out of range comparison sensitivity 7 being reset to 0"}));
}

// Keeps the messages given to it, as UTF-8.
class KeptMessages final : public yo::Reporter {
 public:
  void Message(const std::u16string& text, std::string_view) override { texts.push_back(platform::Utf16ToUtf8(text)); }
  std::vector<std::string> texts;
};

// Given a reporter, the same messages go to it and none to the outlet; the start of the
// service, once done, reports nothing.
TEST(Compare, OutOfRangeSensitivityIsReportedToTheReporterGiven) {
  RecordedMessages outlet;
  KeptMessages reporter;
  EXPECT_EQ(collation::Compare(u"кто-то", u"ктото", static_cast<collation::Sensitivity>(4), reporter), -1);
  EXPECT_EQ(collation::Compare(u"ёж", u"еж", collation::Sensitivity::kLetters, reporter), 0);
  std::string key, fullKey;
  collation::KeyBuilder(static_cast<collation::Sensitivity>(-2), reporter).AppendKey(u"кто-то", key);
  collation::KeyBuilder(collation::Sensitivity::kFull).AppendKey(u"кто-то", fullKey);
  EXPECT_EQ(key, fullKey);
  collation::StartCollation(reporter);
  EXPECT_EQ(reporter.texts, (std::vector<std::string>{"Out of range comparison sensitivity 4 being reset to 0",
                                                      "Out of range comparison sensitivity -2 being reset to 0"}));
  EXPECT_TRUE(outlet.Texts().empty());
}

TEST(Compare, ComparesLongOperandsWhole) {
  const std::u16string stem(150, u'д');
  EXPECT_EQ(collation::Compare(stem + u"а", stem + u"б", collation::Sensitivity::kFull), -1);
  EXPECT_EQ(collation::Compare(stem + u"ё", stem + u"е", collation::Sensitivity::kLetters), 0);
  EXPECT_EQ(collation::Compare(stem + u"ё", stem + u"е", collation::Sensitivity::kAccents), 1);
  EXPECT_EQ(collation::Compare(stem, stem + u"а", collation::Sensitivity::kFull), -1);
}

// What each tailoring rule and the shifted variable characters do, at every sensitivity.
TEST(Compare, FollowsTheTailoring) {
  const std::vector<CompareCase> cases = {
      // "&" one step after "9": after the digits, before the letters, and never ignored.
      {u"0", u"&", {-1, -1, -1, -1}},
      {u"&", u"a", {-1, -1, -1, -1}},
      {u"а&б", u"аб", {-1, -1, -1, -1}},
      // "ß" is "ss" at every level.
      {u"Straße", u"Strasse", {0, 0, 0, 0}},
      // The space, moved after "₵", sorts after the other punctuation where punctuation
      // counts, and is ignored like it elsewhere.
      {u"кто то", u"кто-то", {1, 0, 0, 0}},
      {u"кто то", u"кто'то", {1, 0, 0, 0}},
      {u"кто то", u"кто то", {1, 0, 0, 0}},
      {u"кто то", u"кто₵то", {1, 0, 0, 0}},
      {u"кто то", u"ктото", {-1, 0, 0, 0}},
      // Variable up to the end of the group of "₵": punctuation, symbols, currency signs.
      {u"е'лка", u"елка", {-1, 0, 0, 0}},
      {u"дом+", u"дом", {1, 0, 0, 0}},
      {u"дом₵", u"дом", {1, 0, 0, 0}},
      {u"дом₿", u"дом", {1, 0, 0, 0}},
      {u"дом9", u"дом", {1, 1, 1, 1}},
  };
  for (const auto& c : cases)
    for (const collation::Sensitivity s : collation::kEverySensitivity)
      EXPECT_EQ(collation::Compare(c.a, c.b, s), c.expected[static_cast<int>(s)])
          << "sensitivity " << static_cast<int>(s) << " case " << &c - cases.data();
}

// The collators are built once: starting the service again keeps them and shows nothing.
TEST(StartCollation, StartingAgainChangesNothingAndShowsNothing) {
  const std::u16string words[] = {u"ёлка", u"Елка", u"кто-то", u"&"};
  std::string before, after;
  for (const collation::Sensitivity s : collation::kEverySensitivity) {
    collation::KeyBuilder keys(s);
    for (const auto& word : words) keys.AppendKey(word, before);
  }
  RecordedMessages messages;
  collation::StartCollation();
  EXPECT_TRUE(messages.Texts().empty());
  for (const collation::Sensitivity s : collation::kEverySensitivity) {
    collation::KeyBuilder keys(s);
    for (const auto& word : words) keys.AppendKey(word, after);
  }
  EXPECT_EQ(after, before);
  EXPECT_EQ(collation::Compare(u"ёлка", u"елка", collation::Sensitivity::kLetters), 0);
  EXPECT_EQ(collation::Compare(u"ёлка", u"елка", collation::Sensitivity::kAccents), 1);
}

TEST(HeapFunctions, FollowTheAllocatorContract) {
  EXPECT_EQ(collation::IcuAlloc(nullptr, 0), nullptr);
  EXPECT_EQ(collation::IcuRealloc(nullptr, nullptr, 0), nullptr);
  void* block = collation::IcuRealloc(nullptr, nullptr, 8);
  ASSERT_NE(block, nullptr);
  block = collation::IcuRealloc(nullptr, block, 4096);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(collation::IcuRealloc(nullptr, block, 0), nullptr);  // frees it
  collation::IcuFree(nullptr, nullptr);
  EXPECT_EQ(collation::IcuAlloc(nullptr, SIZE_MAX), nullptr);  // exhausted: null, no crash
  void* kept = collation::IcuAlloc(nullptr, 16);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(collation::IcuRealloc(nullptr, kept, SIZE_MAX), nullptr);  // fails; the block stays
  collation::IcuFree(nullptr, kept);
}

int Sign(int v) { return (v > 0) - (v < 0); }

TEST(KeyBuilder, KeyOrderAgreesWithSortCompareAtEverySensitivity) {
  const std::vector<std::u16string> alphabet = {u"е",      u"ё",      u"Е",  u"Ё",
                                                u"ж",      u"-",      u" ",  u"'",
                                                u"&",      u"9",      u"ss", u"ß",
                                                u"\u00AD", u"\u00A0", u"\t", std::u16string(1, u'\0'),
                                                u"a"};
  std::mt19937 random(12345);
  auto word = [&] {
    std::u16string w;
    const int n = static_cast<int>(random() % 6);
    for (int i = 0; i < n; ++i) w += alphabet[random() % alphabet.size()];
    return w;
  };
  for (const collation::Sensitivity s : collation::kEverySensitivity) {
    collation::KeyBuilder keys(s);
    for (int i = 0; i < 3000; ++i) {
      const std::u16string a = word(), b = word();
      std::string ka, kb;
      keys.AppendKey(a, ka);
      keys.AppendKey(b, kb);
      EXPECT_EQ(Sign(ka.compare(kb)), collation::Compare(a, b, s)) << "sensitivity " << static_cast<int>(s);
      EXPECT_EQ(ka.find('\0'), ka.size() - 1) << "one terminating zero";
    }
  }
}

}  // namespace
