// The ё-form list builder: which forms lines are picked and which neighbours join them.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "collation/Collation.h"
#include "converter/YoLines.h"
#include "platform/Errors.h"
#include "tests/converter/ConverterTestSupport.h"
#include "tests/support/ScratchFolder.h"

namespace {

using converter_test::Utf8File;
using test_support::WriteBytes;

struct YoCase {
  const char* what;
  std::vector<std::string> formsList;
  std::vector<std::string> yoLines;
};

class CollectYoLines : public test_support::InScratchFolder {};

TEST_F(CollectYoLines, PicksTheYoFormsWithTheirHomographs) {
  const std::vector<YoCase> cases = {
      {"empty list", {}, {}},
      {"no ё form", {"дом, дом", "елка, елка"}, {}},
      {"no homograph", {"дом, дом", "ёж, ёж", "жук, жук"}, {"ёж, ёж"}},
      {"first line: only below", {"ёлка, ёлка", "елка, елка", "ель, ель"}, {"ёлка, ёлка — елка, елка"}},
      {"last line: only above", {"дом, дом", "елка, елка", "ёлка, ёлка"}, {"ёлка, ёлка — елка, елка"}},
      {"above nearest first, then below nearest first",
       {"Елка, Елка", "е'лка, x", "ёлка, ёлка", "ел-ка, y", "ЁЛКА, z", "ель, ель"},
       {"ёлка, ёлка — е'лка, x — Елка, Елка — ел-ка, y — ЁЛКА, z"}},
      {"two ё homographs carry each other",
       {"все, весь", "всё, весь, всё", "всё', всё"},
       {"всё, весь, всё — все, весь — всё', всё", "всё', всё — всё, весь, всё — все, весь"}},
      {"capital Ё alone is not picked", {"Ёж, Ёж"}, {}},
      {"ё in a lemma only is not picked", {"еж, ёж"}, {}},
      {"a walk stops at the first other form", {"елка, a", "дом, b", "ёлка, c", "жук, d", "елка, e"}, {"ёлка, c"}},
      {"a line without \", \" has an empty form", {"ёлка", "ёлка, x", "елка"}, {"ёлка, x"}},
  };
  for (const auto& c : cases) {
    WriteBytes("forms.txt", Utf8File(c.formsList));
    EXPECT_EQ(converter::CollectYoLines("forms.txt"), c.yoLines) << c.what;
  }
}

// The collection restated plainly, on the decoded lines: one walk up and one down from
// each ё form, one Compare per neighbour.
std::vector<std::u16string> YoLinesOneByOne(const std::vector<std::u16string>& lines) {
  const auto formOf = [](const std::u16string& line) {
    const std::size_t at = line.find(u", ");
    return at == std::u16string::npos ? std::u16string() : line.substr(0, at);
  };
  std::vector<std::u16string> result;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::u16string form = formOf(lines[i]);
    if (form.find(u'ё') == std::u16string::npos) continue;
    std::u16string yoLine = lines[i];
    for (std::size_t k = 1;
         k <= i && collation::Compare(form, formOf(lines[i - k]), collation::Sensitivity::kLetters) == 0; ++k)
      yoLine += u" — " + lines[i - k];
    for (std::size_t k = 1;
         i + k < lines.size() && collation::Compare(form, formOf(lines[i + k]), collation::Sensitivity::kLetters) == 0;
         ++k)
      yoLine += u" — " + lines[i + k];
    result.push_back(yoLine);
  }
  return result;
}

// A list long enough to be searched on several threads, with runs of homographs across
// the borders of their shares, gives what the plain walks give.
TEST_F(CollectYoLines, ALongListGivesWhatThePlainWalksGive) {
  const std::u16string kForms[] = {u"ёлка", u"елка", u"Ёлка", u"ЕЛКА", u"е'лка", u"ёлка'", u"ёж",
                                   u"еж",   u"ёж-",  u"дом",  u"ёё",   u"ее",    u"её"};
  std::mt19937 random(31);
  std::vector<std::u16string> lines;
  std::vector<std::string> file;
  while (lines.size() < 100000) {
    // Mostly runs of one family, sometimes a line without ", ", sometimes another word.
    const std::size_t family = random() % 3;
    for (int run = static_cast<int>(random() % 9) + 1; run > 0; --run) {
      const std::u16string form = kForms[family == 0   ? random() % 6
                                         : family == 1 ? 6 + random() % 4
                                                       : 10 + random() % 3];
      const int shape = static_cast<int>(random() % 10);
      lines.push_back(shape == 0 ? form : form + u", " + kForms[random() % std::size(kForms)]);
    }
  }
  for (const auto& line : lines) file.push_back(converter_test::Utf8(line));
  WriteBytes("forms.txt", Utf8File(file));
  std::vector<std::string> expected;
  for (const auto& line : YoLinesOneByOne(lines)) expected.push_back(converter_test::Utf8(line));
  EXPECT_GT(expected.size(), 20000u);
  EXPECT_TRUE(converter::CollectYoLines("forms.txt") == expected);
}

TEST_F(CollectYoLines, MissingFormsListFails) {
  EXPECT_THROW(converter::CollectYoLines("absent.txt"), platform::IoError);
}

}  // namespace
