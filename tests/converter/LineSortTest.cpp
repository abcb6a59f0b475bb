// The sort of work lines: the order of work lines case by case, the agreement of the sort
// keys with it wherever it tells lines apart, and the parallel sort giving the same order
// as a single thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "converter/LineSort.h"
#include "converter/LineSortKey.h"
#include "platform/Utf.h"
#include "tests/converter/LineOrder.h"

namespace {

// Random work-like lines over pieces that stress the comparison: "е" and "ё" in both
// cases, a stress mark, punctuation, completely ignorable code points (U+0001, U+00AD,
// U+200B), ß against ss, inner and trailing blanks and controls, empty fields, a final
// ", ", and long fields of 150 units and more.
class LineGenerator {
 public:
  explicit LineGenerator(unsigned seed) : random_(seed) {}

  std::u16string Line() {
    std::u16string line;
    const int fields = Pick(4) + 1;
    for (int f = 0; f < fields; ++f) {
      if (f > 0) line += u", ";
      line += Field();
    }
    if (Pick(6) == 0) line += u", ";
    return line;
  }

  // A line that CompareLines should find equal at sensitivity 0 but that is not identical.
  std::u16string Variant(std::u16string line) {
    static const std::u16string kInvisible[] = {u"\x01", u"\u00AD", u"\u200B"};
    switch (Pick(3)) {
      case 0: line.insert(Pick(static_cast<int>(line.size()) + 1), kInvisible[Pick(3)]); return line;
      case 1: {
        const std::size_t at = line.find(u", ");
        line.insert(at == std::u16string::npos ? line.size() : at, u" \t");
        return line;
      }
      default:  // more fields after a final ", ", which agrees with them
        if (line.size() < 2 || line.compare(line.size() - 2, 2, u", ") != 0) line += u", ";
        return line + Field();
    }
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  std::u16string Field() {
    static const std::u16string kPieces[] = {u"е",      u"ё",    u"Е",      u"Ё",      u"ж", u"Ж", u"а", u"б",
                                             u"л",      u"ка",   u"'",      u"-",      u"&", u"9", u"ß", u"ss",
                                             u"\u0301", u"\x01", u"\u00AD", u"\u200B", u" ", u",", u"*", u"x"};
    std::u16string field;
    const int kind = Pick(20);
    const int length = kind == 0 ? 0 : kind == 1 ? 150 + Pick(60) : Pick(6) + 1;
    for (int i = 0; i < length; ++i) field += kPieces[Pick(std::size(kPieces))];
    if (Pick(5) == 0) field += Pick(2) ? u" " : u"\t ";
    return field;
  }

  std::mt19937 random_;
};

int KeyOrder(const std::string& a, const std::string& b) {
  const int c = a.compare(b);  // char_traits<char> compares as unsigned bytes
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

struct LinesCase {
  std::u16string a, b;
  int s;
  int expected;
};

// The order of work lines, case by case: the reference comparison gives it, and wherever
// it tells two lines apart at kFull, their sort keys agree with it.
TEST(LineOrder, ComparesFieldByField) {
  const std::vector<LinesCase> cases = {
      {u"дом, дом", u"дома, дом", 0, -1},
      {u"дома, дом", u"дом, дом", 0, 1},
      {u"дом, дом", u"дом, дом", 0, 0},
      {u"стали, сталь", u"стали, стать", 0, -1},  // first fields equal: the second decides
      {u"дом , дом", u"дом, дом", 0, 0},          // trailing blanks of a field do not count
      {u"а", u"а, б", 0, -1},                     // out of fields: an empty field
      {u"а, б", u"а", 0, 1},
      {u"а, б, в", u"а, б", 0, 1},  // a lemma holding ", " adds a field
      {u"а, ", u"а, б", 0, 0},      // a line ending in ", " ...
      {u"а, б", u"а, ", 0, 0},
      {u"а, ", u"а, а", 0, 0},
      {u"а, ", u"а", 0, 0},
      {u"а, ", u"б", 0, -1},  // ... only agrees up to there
      {u"", u"", 0, 0},
      {u"", u"а", 0, -1},
      {u"кто-то, x", u"ктото, x", 0, -1},
      {u"кто-то, x", u"ктото, x", 1, 0},
      {u"ёлка, ёлка", u"елка, елка", 3, 0},
      {u"ёлка, ёлка", u"елка, елка", 2, 1},
      {u"Ёж, ёж", u"ёж, ёж", 1, 1},
      {u"Ёж, ёж", u"ёж, ёж", 2, 0},
      {u"дом,кот", u"дом, кот", 0, 1},  // "," alone does not separate fields
  };
  collation::KeyBuilder builder(collation::Sensitivity::kFull);
  for (const auto& c : cases) {
    const auto s = static_cast<collation::Sensitivity>(c.s);
    EXPECT_EQ(converter_test::CompareLines(c.a, c.b, s), c.expected) << "case " << &c - cases.data();
    if (s != collation::Sensitivity::kFull || c.expected == 0) continue;
    std::string ka, kb;
    converter::AppendLineSortKey(builder, c.a, ka);
    converter::AppendLineSortKey(builder, c.b, kb);
    EXPECT_EQ(KeyOrder(ka, kb), c.expected) << "keys, case " << &c - cases.data();
  }
}

TEST(LineSortKeys, AgreeWithCompareLinesWhereverItIsNotZero) {
  LineGenerator generate(20240611);
  std::vector<std::u16string> lines;
  for (int i = 0; i < 700; ++i) {
    lines.push_back(generate.Line());
    if (i % 3 == 0) lines.push_back(generate.Variant(lines.back()));
  }
  collation::KeyBuilder builder(collation::Sensitivity::kFull);
  std::vector<std::string> keys(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) converter::AppendLineSortKey(builder, lines[i], keys[i]);

  int ordered = 0;
  int equalButDifferent = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    for (std::size_t j = 0; j < lines.size(); ++j) {
      const int c = converter_test::CompareLines(lines[i], lines[j], collation::Sensitivity::kFull);
      if (c == 0) {
        if (lines[i] != lines[j]) ++equalButDifferent;
        continue;
      }
      ++ordered;
      ASSERT_EQ(KeyOrder(keys[i], keys[j]), c) << "line " << i << " against line " << j;
    }
  }
  // The generator did reach both kinds of pairs.
  EXPECT_GT(ordered, 100000);
  EXPECT_GT(equalButDifferent, 500);
}

TEST(LineSortKeys, EndEachFieldInZeroAndLeaveOutAFinalEmptyField) {
  collation::KeyBuilder builder(collation::Sensitivity::kFull);
  std::string field;
  builder.AppendKey(u"дом", field);
  std::string key;
  converter::AppendLineSortKey(builder, u"дом, дом", key);
  EXPECT_EQ(key, field + field);
  std::string trailing;
  converter::AppendLineSortKey(builder, u"дом, ", trailing);
  EXPECT_EQ(trailing, field);
}

TEST(SortedOrder, ParallelSortMatchesOneThreadAndCompareLines) {
  LineGenerator generate(7);
  converter::LineStore lines;
  std::vector<std::u16string> copies;
  for (int i = 0; i < 40000; ++i) {
    copies.push_back(i % 10 == 0 && i > 0 ? copies[i / 2] : generate.Line());  // repeats too
    lines.Add(copies.back());
  }
  const auto single = converter::SortedOrder(lines, 1);
  const auto parallel = converter::SortedOrder(lines, 8);
  ASSERT_EQ(single.size(), copies.size());
  std::vector<std::u16string> a, b;
  for (std::size_t i = 0; i < single.size(); ++i) {
    a.push_back(platform::Utf8ToUtf16(lines.Utf8(single[i])));
    b.push_back(platform::Utf8ToUtf16(lines.Utf8(parallel[i])));
  }
  EXPECT_EQ(a, b);
  // Every line is there once.
  std::vector<std::uint32_t> seen(parallel);
  std::sort(seen.begin(), seen.end());
  for (std::size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], i);
  // No later line sorts before an earlier one, and identical lines stand together.
  std::mt19937 random(3);
  std::uniform_int_distribution<std::size_t> index(0, b.size() - 1);
  for (int n = 0; n < 200000; ++n) {
    std::size_t i = index(random), j = index(random);
    if (i > j) std::swap(i, j);
    ASSERT_LE(converter_test::CompareLines(b[i], b[j], collation::Sensitivity::kFull), 0) << i << " before " << j;
    if (b[i] == b[j]) {
      ASSERT_EQ(b[i], b[(i + j) / 2]) << "identical lines " << i << ", " << j << " apart";
    }
  }
}

// The order of the whole lines' keys, then their bytes: what the sort must give.
std::vector<std::u16string> SortedByWholeKeys(const std::vector<std::u16string>& lines) {
  collation::KeyBuilder builder(collation::Sensitivity::kFull);
  std::vector<std::pair<std::string, std::string>> keyed;
  for (const auto& line : lines) {
    std::string key;
    converter::AppendLineSortKey(builder, line, key);
    keyed.emplace_back(key, platform::Utf16ToUtf8(line));
  }
  std::sort(keyed.begin(), keyed.end());
  std::vector<std::u16string> sorted;
  for (const auto& k : keyed) sorted.push_back(platform::Utf8ToUtf16(k.second));
  return sorted;
}

TEST(SortedOrder, IsTheOrderOfWholeLineKeysWhenNeighboursShareTheirRest) {
  // As in a work file: runs of forms of one lemma. Some rests differ only where the
  // comparison does not look (a soft hyphen, a trailing blank), some have more fields,
  // and some lines have no rest or an empty one.
  LineGenerator generate(99);
  const std::vector<std::u16string> rests = {u"дом", u"дом\u00AD", u"дом ", u"дом, дома", u"ёж",
                                             u"еж",  u"Ёж",        u"ёж, ", u"",          u"а, б, в"};
  std::mt19937 random(5);
  std::vector<std::u16string> copies;
  while (copies.size() < 60000) {
    const auto& rest = rests[random() % rests.size()];
    const int kind = static_cast<int>(random() % 8);
    for (int run = static_cast<int>(random() % 12) + 1; run > 0; --run) {
      const std::u16string form = random() % 4 ? generate.Line().substr(0, 6) : u"дом";
      copies.push_back(kind == 0 ? form : kind == 1 ? form + u", " : form + u", " + rest);
    }
  }
  converter::LineStore lines;
  for (const auto& line : copies) lines.Add(line);
  const std::vector<std::u16string> expected = SortedByWholeKeys(copies);
  for (const unsigned threads : {1u, 3u, 8u}) {
    const auto order = converter::SortedOrder(lines, threads);
    ASSERT_EQ(order.size(), copies.size());
    std::vector<std::u16string> got;
    for (const auto i : order) got.push_back(platform::Utf8ToUtf16(lines.Utf8(i)));
    EXPECT_TRUE(got == expected) << threads << " threads";
  }
}

TEST(SortedOrder, OfNoLines) { EXPECT_TRUE(converter::SortedOrder(converter::LineStore(), 4).empty()); }

}  // namespace
