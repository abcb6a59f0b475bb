// Inputs that fuzzing found, kept as regression tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "collation/Collation.h"
#include "converter/LineSort.h"
#include "converter/LineSortKey.h"
#include "converter/LineStore.h"
#include "tests/converter/LineOrder.h"

namespace {

int Sign(const std::string& a, const std::string& b) { return (a > b) - (a < b); }

// A mark after a shifted character: ICU's ucol_strcoll found "(" + U+0A02 greater than
// "(" while the sort keys found them equal, so a sort by keys and a merge by Compare
// could disagree.
TEST(FuzzRegression, SortCompareAgreesWithTheSortKeysOnAMarkAfterAVariable) {
  for (const auto& [a, b] : {std::pair<std::u16string, std::u16string>{u"(\u0A02", u"("},
                             {u"\u3232\u3232\u0A02", u"\u3232\u3232"},
                             {u"\u0A02", u""}}) {
    for (const collation::Sensitivity s : collation::kEverySensitivity) {
      collation::KeyBuilder builder(s);
      std::string ka, kb;
      builder.AppendKey(a, ka);
      builder.AppendKey(b, kb);
      EXPECT_EQ(collation::Compare(a, b, s), Sign(ka, kb)) << "sensitivity " << static_cast<int>(s);
      EXPECT_EQ(collation::Compare(b, a, s), Sign(kb, ka)) << "sensitivity " << static_cast<int>(s);
    }
  }
  // A mark standing alone is no longer after a variable: it counts from sensitivity 2 on.
  EXPECT_EQ(collation::Compare(u"\u0A02", u"", collation::Sensitivity::kAccents), 1);
  EXPECT_EQ(collation::Compare(u"(\u0A02", u"(", collation::Sensitivity::kFull), 0);
}

TEST(FuzzRegression, LineKeysAgreeWithCompareLinesOnAMarkAfterAVariable) {
  collation::KeyBuilder builder(collation::Sensitivity::kFull);
  const std::u16string a = u"(\u0A02, б", b = u"(, а";
  std::string ka, kb;
  converter::AppendLineSortKey(builder, a, ka);
  converter::AppendLineSortKey(builder, b, kb);
  EXPECT_EQ(converter_test::CompareLines(a, b, collation::Sensitivity::kFull), 1);
  EXPECT_EQ(Sign(ka, kb), 1);
}

}  // namespace

namespace {

// A form of a million letters has a key longer than one block of the key store; the
// keys stored after it once ran past the end of its block.
TEST(HostileRegression, SortOfALineWhoseKeyOutgrowsAKeyBlock) {
  converter::LineStore lines;
  lines.Add(std::u16string(1'000'000, u'\u0451') + u", ёж");
  for (const char16_t* line : {u"еж, ёж", u"ад, ад", u"яд, яд"}) lines.Add(line);
  const std::vector<std::uint32_t> order = converter::SortedOrder(lines, 1);
  EXPECT_EQ(order, (std::vector<std::uint32_t>{2, 0, 1, 3}));
}

}  // namespace
