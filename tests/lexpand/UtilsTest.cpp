// The forms list builder: line comparison, the sort of the work file with its messages,
// the byte-order-mark skip and the grouping into forms lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "lexpand/Utils.h"
#include "platform/Errors.h"
#include "tests/lexpand/TestSupport.h"

namespace {

using lexpand_test::ReadBytes;
using lexpand_test::RecordedMessages;
using lexpand_test::Utf8File;
using lexpand_test::WriteBytes;

struct LinesCase {
  std::u16string a, b;
  int s;
  int expected;
};

TEST(CompareLines, ComparesFieldByField) {
  const std::vector<LinesCase> cases = {
      {u"дом, дом", u"дома, дом", 0, -1},
      {u"дома, дом", u"дом, дом", 0, 1},
      {u"дом, дом", u"дом, дом", 0, 0},
      {u"стали, сталь", u"стали, стать", 0, -1},   // first fields equal: the second decides
      {u"дом , дом", u"дом, дом", 0, 0},           // trailing blanks of a field do not count
      {u"а", u"а, б", 0, -1},                      // out of fields: an empty field
      {u"а, б", u"а", 0, 1},
      {u"а, б, в", u"а, б", 0, 1},                 // a lemma holding ", " adds a field
      {u"а, ", u"а, б", 0, 0},                     // a line ending in ", " ...
      {u"а, б", u"а, ", 0, 0},
      {u"а, ", u"а, а", 0, 0},
      {u"а, ", u"а", 0, 0},
      {u"а, ", u"б", 0, -1},                       // ... only agrees up to there
      {u"", u"", 0, 0},
      {u"", u"а", 0, -1},
      {u"кто-то, x", u"ктото, x", 0, -1},
      {u"кто-то, x", u"ктото, x", 1, 0},
      {u"ёлка, ёлка", u"елка, елка", 3, 0},
      {u"ёлка, ёлка", u"елка, елка", 2, 1},
      {u"Ёж, ёж", u"ёж, ёж", 1, 1},
      {u"Ёж, ёж", u"ёж, ёж", 2, 0},
      {u"дом,кот", u"дом, кот", 0, 1},             // "," alone does not separate fields
  };
  for (const auto& c : cases)
    EXPECT_EQ(lexpand::CompareLines(c.a, c.b, c.s), c.expected) << "case " << &c - cases.data();
}

TEST(CompareListLines, ComparesItemsAtTheFinestSensitivity) {
  const std::vector<std::u16string> list = {u"ёлка, ёлка", u"елка, елка", u"Елка, елка"};
  EXPECT_EQ(lexpand::CompareListLines(list, 0, 1), 1);
  EXPECT_EQ(lexpand::CompareListLines(list, 1, 2), -1);
  EXPECT_EQ(lexpand::CompareListLines(list, 2, 2), 0);
  EXPECT_THROW(lexpand::CompareListLines(list, 0, 3), std::out_of_range);
}

class FormsListBuilder : public lexpand_test::InScratchDir {};

TEST_F(FormsListBuilder, SortWorkFileShowsCountThenDoneAndSavesTheSortedLines) {
  // Lines broken by CR LF, a lone CR and LF, the last one without its end.
  WriteBytes("workfile1.txt",
             "\xEF\xBB\xBF" "ёлка, ёлка\r\nдом, дом\rелка, елка\nдом, дом\r\nдома, дом");
  struct Shown {
    std::string text;
    bool sortedFileThere;
  };
  std::vector<Shown> shown;
  const auto previous = platform::SetMessageBackend([&](const std::u16string& text) {
    shown.push_back({lexpand_test::Utf8(text), std::filesystem::exists("workfile2.txt")});
  });
  lexpand::SortWorkFile();
  platform::SetMessageBackend(previous);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "About to sort 5");
  EXPECT_EQ(shown[1].text, "Sorting done");
  EXPECT_FALSE(shown[1].sortedFileThere) << "saved before the last message was closed";
  EXPECT_EQ(ReadBytes("workfile2.txt"),
            Utf8File({"дом, дом", "дом, дом", "дома, дом", "елка, елка", "ёлка, ёлка"}));
}

TEST_F(FormsListBuilder, SortWorkFileOfAnEmptyWorkFile) {
  WriteBytes("workfile1.txt", "\xEF\xBB\xBF");
  WriteBytes("workfile2.txt", "stale");
  RecordedMessages messages;
  lexpand::SortWorkFile();
  EXPECT_EQ(messages.texts, (std::vector<std::string>{"About to sort 0", "Sorting done"}));
  EXPECT_EQ(ReadBytes("workfile2.txt"), "\xEF\xBB\xBF");
}

TEST_F(FormsListBuilder, SortWorkFileWithoutWorkFileFails) {
  RecordedMessages messages;
  EXPECT_THROW(lexpand::SortWorkFile(), platform::IoError);
  EXPECT_TRUE(messages.texts.empty());
}

TEST_F(FormsListBuilder, SkipBomReadsPastThreeBytesOrToTheLineEnd) {
  WriteBytes("a.txt", "\xEF\xBB\xBF" "дом, дом\r\nкот, кот\r\n");
  std::string line;
  {
    auto file = lexpand::SkipBom("a.txt");
    ASSERT_TRUE(file->ReadLine(line));
    EXPECT_EQ(line, "дом, дом");
  }
  WriteBytes("b.txt", "ab\r\ncd\r\n");  // a first line shorter than the mark
  auto file = lexpand::SkipBom("b.txt");
  ASSERT_TRUE(file->ReadLine(line));
  EXPECT_EQ(line, "");
  ASSERT_TRUE(file->ReadLine(line));
  EXPECT_EQ(line, "cd");
  EXPECT_THROW(lexpand::SkipBom("absent.txt"), platform::IoError);
}

struct GroupCase {
  const char* what;
  std::vector<std::string> sorted;
  std::vector<std::string> forms;
};

TEST_F(FormsListBuilder, WriteFormsListGroupsTheSortedLines) {
  const std::vector<GroupCase> cases = {
      {"no work lines", {}, {}},
      {"the only line", {"кот, кот"}, {"кот, кот"}},
      {"repeated line entered once", {"дом, дом", "дом, дом", "дома, дом"}, {"дом, дом", "дома, дом"}},
      {"three lemmas in their order", {"стали, сталь", "стали, стать", "стали, стая"},
       {"стали, сталь, стать, стая"}},
      {"last line reaches the list", {"а, а", "б, б", "в, в"}, {"а, а", "б, б", "в, в"}},
      {"lemma split at its comma", {"кот, кот,кошка"}, {"кот, кот, кошка"}},
      {"form and lemmas trimmed", {" \tдом \t, дом ,  кот "}, {"дом, дом, кот"}},
      {"lemmas differing in end blanks are two lines", {"дом, дом", "дом, дом "}, {"дом, дом, дом"}},
      {"repeats only count when adjacent", {"дом, а", "дом, б", "дом, а"}, {"дом, а, б, а"}},
      {"every change of form text starts a line", {"дом, а", "до\x01м, б", "дом, в"},
       {"дом, а", "до\x01м, б", "дом, в"}},
      {"form without lemma", {"кот", "кот, кот", "кот, "}, {"кот, кот, "}},
      {"blank form dropped", {"  , пробел", "дом, дом"}, {"дом, дом"}},
      {"blank form between lines of one form", {"дом, дом", " , пробел", "дом, кот"},
       {"дом, дом, кот"}},
      {"blank form at the end", {"дом, дом", "\t, пробел"}, {"дом, дом"}},
      // Repeats are told by their bytes, forms by their decoded text.
      {"invalid UTF-8 decodes to U+FFFD", {"д\xFFм, а", "д\xFEм, а"}, {"д\xEF\xBF\xBDм, а, а"}},
  };
  for (const auto& c : cases) {
    WriteBytes("workfile2.txt", Utf8File(c.sorted));
    auto sorted = lexpand::SkipBom("workfile2.txt");
    lexpand::WriteFormsList(*sorted, "forms.txt");
    EXPECT_EQ(ReadBytes("forms.txt"), Utf8File(c.forms)) << c.what;
  }
  // Each list replaced the one before, and no temporary file is left behind.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"forms.txt", "workfile2.txt"}));
}

TEST_F(FormsListBuilder, WriteFormsListNamesTheFileItCannotCreate) {
  WriteBytes("workfile2.txt", Utf8File({"дом, дом"}));
  auto sorted = lexpand::SkipBom("workfile2.txt");
  try {
    lexpand::WriteFormsList(*sorted, Path("no/such/forms.txt"));
    FAIL() << "no error";
  } catch (const platform::IoError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Cannot create " + Path("no/such/forms.txt") + ": No such file or directory");
  }
}

}  // namespace
