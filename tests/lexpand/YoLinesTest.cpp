// The ё-form list builder: which forms lines are picked and which neighbours join them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lexpand/YoLines.h"
#include "platform/Errors.h"
#include "tests/lexpand/TestSupport.h"

namespace {

using lexpand_test::Utf8File;
using lexpand_test::WriteBytes;

struct YoCase {
  const char* what;
  std::vector<std::string> formsList;
  std::vector<std::string> yoLines;
};

class CollectYoLines : public lexpand_test::InScratchDir {};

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
      {"two ё homographs carry each other", {"все, весь", "всё, весь, всё", "всё', всё"},
       {"всё, весь, всё — все, весь — всё', всё", "всё', всё — всё, весь, всё — все, весь"}},
      {"capital Ё alone is not picked", {"Ёж, Ёж"}, {}},
      {"ё in a lemma only is not picked", {"еж, ёж"}, {}},
      {"a walk stops at the first other form", {"елка, a", "дом, b", "ёлка, c", "жук, d", "елка, e"},
       {"ёлка, c"}},
      {"a line without \", \" has an empty form", {"ёлка", "ёлка, x", "елка"}, {"ёлка, x"}},
  };
  for (const auto& c : cases) {
    WriteBytes("forms.txt", Utf8File(c.formsList));
    std::vector<std::string> got;
    for (const auto& line : lexpand::CollectYoLines("forms.txt")) got.push_back(lexpand_test::Utf8(line));
    EXPECT_EQ(got, c.yoLines) << c.what;
  }
}

TEST_F(CollectYoLines, MissingFormsListFails) {
  EXPECT_THROW(lexpand::CollectYoLines("absent.txt"), platform::IoError);
}

}  // namespace
