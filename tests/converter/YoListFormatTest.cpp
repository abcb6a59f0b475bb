// The line format of the ё-form list (yolist/YoListFormat.h): the pieces each kind of line
// gives, in UTF-8 and in UTF-16 alike, and lines written by AppendHomograph read back.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/Utf.h"
#include "yolist/YoListFormat.h"

namespace {

using Pieces = std::vector<std::string>;

struct LineCase {
  const char* what;
  std::string line;
  std::string form;
  Pieces lemmas;
  Pieces homographs;
  bool marked;
};

Pieces Strings(const std::vector<std::string_view>& views) { return Pieces(views.begin(), views.end()); }

Pieces Strings(const std::vector<std::u16string_view>& views) {
  Pieces pieces;
  for (const auto view : views) pieces.push_back(platform::Utf16ToUtf8(view));
  return pieces;
}

TEST(YoListFormat, ReadsTheFormTheLemmasTheHomographsAndTheMark) {
  const std::vector<LineCase> cases = {
      {"one homograph", "ёлка, ёлка — елка, елка", "ёлка", {"ёлка"}, {"елка"}, false},
      {"two lemmas, two homographs",
       "всё, весь, всё — все, весь — всё', всё",
       "всё",
       {"весь", "всё"},
       {"все", "всё'"},
       false},
      {"no homograph", "ёж, ёж", "ёж", {"ёж"}, {}, false},
      {"no comma: no form and no lemma", "ёж", "", {}, {}, false},
      {"an empty lemma", "ёж, ", "ёж", {""}, {}, false},
      {"a comma without its blank", "ёж,ёж", "ёж", {"ёж"}, {}, false},
      {"a homograph line without a comma runs to the line's end",
       "ёлки, ёлка — елки",
       "ёлки",
       {"ёлка"},
       {"елки"},
       false},
      {"a homograph form runs to the next comma, past a separator",
       "ёж, ёж — еж — ежи, еж",
       "ёж",
       {"ёж"},
       {"еж — ежи", "ежи"},
       false},
      {"an empty homograph form and a repeat are kept",
       "ёж, a — , x — еж, b — еж, c",
       "ёж",
       {"a"},
       {"", "еж", "еж"},
       false},
      {"the hand-set mark anywhere", "ёж, ёж – еж", "ёж", {"ёж – еж"}, {}, true},
      {"the mark in a homograph", "ёлка, ёлка — ел–ка, x", "ёлка", {"ёлка"}, {"ел–ка"}, true},
      {"a hyphen is no mark", "ёж-то, ёж — еж-то, еж", "ёж-то", {"ёж"}, {"еж-то"}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(yolist::FormOfYoLine(std::string_view(c.line)), c.form) << c.what;
    EXPECT_EQ(Strings(yolist::LemmasOfYoLine(std::string_view(c.line))), c.lemmas) << c.what;
    EXPECT_EQ(Strings(yolist::HomographFormsOf(std::string_view(c.line))), c.homographs) << c.what;
    EXPECT_EQ(yolist::HasHomographMark(std::string_view(c.line)), c.marked) << c.what;
    // The checker reads the list as UTF-16: the same pieces.
    const std::u16string line16 = platform::Utf8ToUtf16(c.line);
    EXPECT_EQ(platform::Utf16ToUtf8(yolist::FormOfYoLine(std::u16string_view(line16))), c.form) << c.what;
    EXPECT_EQ(Strings(yolist::LemmasOfYoLine(std::u16string_view(line16))), c.lemmas) << c.what;
    EXPECT_EQ(Strings(yolist::HomographFormsOf(std::u16string_view(line16))), c.homographs) << c.what;
    EXPECT_EQ(yolist::HasHomographMark(std::u16string_view(line16)), c.marked) << c.what;
  }
}

TEST(YoListFormat, ALineWrittenWithItsHomographsReadsBack) {
  struct WriteCase {
    std::string own;
    Pieces homographLines;
    std::string line;
    Pieces homographs;
  };
  const std::vector<WriteCase> cases = {
      {"ёж, ёж", {}, "ёж, ёж", {}},
      {"ёлка, ёлка", {"елка, елка"}, "ёлка, ёлка — елка, елка", {"елка"}},
      {"всё, весь, всё", {"все, весь", "всё', всё"}, "всё, весь, всё — все, весь — всё', всё", {"все", "всё'"}},
  };
  for (const auto& c : cases) {
    std::string line = c.own;
    for (const auto& homograph : c.homographLines) yolist::AppendHomograph(line, homograph);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(yolist::FormOfYoLine(std::string_view(line)), yolist::FormOfYoLine(std::string_view(c.own)));
    EXPECT_EQ(Strings(yolist::HomographFormsOf(std::string_view(line))), c.homographs) << c.line;
    EXPECT_EQ(Strings(yolist::LemmasOfYoLine(std::string_view(line))),
              Strings(yolist::LemmasOfYoLine(std::string_view(c.own))))
        << c.line;
  }
}

}  // namespace
