// The forms list builder: the sort of the work file with its messages, the opening of the
// sorted file past its byte-order mark and the grouping into forms lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "converter/FormsList.h"
#include "platform/Errors.h"
#include "platform/Utf.h"
#include "tests/converter/ConverterTestSupport.h"
#include "tests/support/RecordedMessages.h"
#include "tests/support/ScratchFolder.h"

namespace {

using converter_test::RecordingReporter;
using converter_test::Utf8File;
using test_support::ReadBytes;
using test_support::RecordedMessages;
using test_support::WriteBytes;

class FormsListBuilder : public test_support::InScratchFolder {
 protected:
  yo::SilentReporter silent;
};

TEST_F(FormsListBuilder, SortWorkFileShowsCountThenDoneAndSavesTheSortedLines) {
  // Lines broken by CR LF, a lone CR and LF, the last one without its end.
  WriteBytes("workfile1.txt",
             "\xEF\xBB\xBF"
             "ёлка, ёлка\r\nдом, дом\rелка, елка\nдом, дом\r\nдома, дом");
  struct Shown {
    std::string text;
    bool sortedFileThere;
  };
  struct ShownReporter : RecordingReporter {
    void Message(const std::u16string& text, std::string_view) override {
      shown.push_back({converter_test::Utf8(text), std::filesystem::exists("workfile2.txt")});
    }
    std::vector<Shown> shown;
  } reporter;
  RecordedMessages outlet;
  EXPECT_EQ(converter::SortWorkFile("workfile1.txt", "workfile2.txt", reporter), 5u);
  EXPECT_TRUE(outlet.Texts().empty());
  EXPECT_EQ(reporter.stages, (std::vector<yo::Stage>{yo::Stage::Sorting, yo::Stage::Writing}));
  const std::vector<Shown>& shown = reporter.shown;
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "About to sort 5");
  EXPECT_EQ(shown[1].text, "Sorting done");
  EXPECT_FALSE(shown[1].sortedFileThere) << "saved before the last message was closed";
  EXPECT_EQ(ReadBytes("workfile2.txt"), Utf8File({"дом, дом", "дом, дом", "дома, дом", "елка, елка", "ёлка, ёлка"}));
}

TEST_F(FormsListBuilder, SortWorkFileOfAnEmptyWorkFile) {
  WriteBytes("workfile1.txt", "\xEF\xBB\xBF");
  WriteBytes("workfile2.txt", "stale");
  RecordingReporter reporter;
  EXPECT_EQ(converter::SortWorkFile("workfile1.txt", "workfile2.txt", reporter), 0u);
  EXPECT_EQ(reporter.texts, (std::vector<std::string>{"About to sort 0", "Sorting done"}));
  EXPECT_EQ(ReadBytes("workfile2.txt"), "\xEF\xBB\xBF");
}

TEST_F(FormsListBuilder, SortWorkFileWithoutWorkFileFails) {
  RecordingReporter reporter;
  EXPECT_THROW(converter::SortWorkFile("workfile1.txt", "workfile2.txt", reporter), platform::IoError);
  EXPECT_TRUE(reporter.texts.empty());
}

TEST_F(FormsListBuilder, OpenSortedWorkFileReadsPastThreeBytesOrToTheLineEnd) {
  WriteBytes("a.txt",
             "\xEF\xBB\xBF"
             "дом, дом\r\nкот, кот\r\n");
  std::string line;
  {
    auto file = converter::OpenSortedWorkFile("a.txt");
    ASSERT_TRUE(file->ReadLine(line));
    EXPECT_EQ(line, "дом, дом");
  }
  WriteBytes("b.txt", "ab\r\ncd\r\n");  // a first line shorter than the mark
  auto file = converter::OpenSortedWorkFile("b.txt");
  ASSERT_TRUE(file->ReadLine(line));
  EXPECT_EQ(line, "");
  ASSERT_TRUE(file->ReadLine(line));
  EXPECT_EQ(line, "cd");
  EXPECT_THROW(converter::OpenSortedWorkFile("absent.txt"), platform::IoError);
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
      {"three lemmas in their order", {"стали, сталь", "стали, стать", "стали, стая"}, {"стали, сталь, стать, стая"}},
      {"last line reaches the list", {"а, а", "б, б", "в, в"}, {"а, а", "б, б", "в, в"}},
      {"lemma split at its comma", {"кот, кот,кошка"}, {"кот, кот, кошка"}},
      {"form and lemmas trimmed", {" \tдом \t, дом ,  кот "}, {"дом, дом, кот"}},
      {"lemmas differing in end blanks are two lines", {"дом, дом", "дом, дом "}, {"дом, дом, дом"}},
      {"repeats only count when adjacent", {"дом, а", "дом, б", "дом, а"}, {"дом, а, б, а"}},
      {"every change of form text starts a line",
       {"дом, а", "до\x01м, б", "дом, в"},
       {"дом, а", "до\x01м, б", "дом, в"}},
      {"form without lemma", {"кот", "кот, кот", "кот, "}, {"кот, кот, "}},
      {"blank form dropped", {"  , пробел", "дом, дом"}, {"дом, дом"}},
      {"blank form between lines of one form", {"дом, дом", " , пробел", "дом, кот"}, {"дом, дом, кот"}},
      {"blank form at the end", {"дом, дом", "\t, пробел"}, {"дом, дом"}},
      // Repeats are told by their bytes, forms by their decoded text.
      {"invalid UTF-8 decodes to U+FFFD", {"д\xFFм, а", "д\xFEм, а"}, {"д\xEF\xBF\xBDм, а, а"}},
  };
  for (const auto& c : cases) {
    WriteBytes("workfile2.txt", Utf8File(c.sorted));
    auto sorted = converter::OpenSortedWorkFile("workfile2.txt");
    converter::WriteFormsList(*sorted, "forms.txt", silent);
    EXPECT_EQ(ReadBytes("forms.txt"), Utf8File(c.forms)) << c.what;
  }
  // Each list replaced the one before, and no temporary file is left behind.
  EXPECT_EQ(converter_test::NamesIn(Root()), (std::vector<std::string>{"forms.txt", "workfile2.txt"}));
}

// The grouping restated plainly, one decoded line at a time: a line equal to the one
// before is skipped; fields end at "," (the text after a final "," is no field) and are
// trimmed of code units up to U+0020; a blank form's lemmas are dropped; a change of form
// starts a new forms line.
std::string FormsListLineByLine(const std::vector<std::string>& sorted) {
  const auto trim = [](std::u16string text) {
    while (!text.empty() && text.front() <= u' ') text.erase(0, 1);
    while (!text.empty() && text.back() <= u' ') text.pop_back();
    return text;
  };
  const auto fields = [](const std::u16string& line) {
    std::vector<std::u16string> pieces{u""};
    for (const char16_t c : line) {
      if (c == u',')
        pieces.emplace_back();
      else
        pieces.back() += c;
    }
    if (pieces.size() > 1 && line.back() == u',') pieces.pop_back();
    return pieces;
  };
  std::string file = "\xEF\xBB\xBF";
  std::u16string pending, lastForm;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    if (i > 0 && sorted[i] == sorted[i - 1]) continue;
    const std::vector<std::u16string> line = fields(platform::Utf8ToUtf16(sorted[i]));
    const std::u16string key = trim(line[0]);
    if (key.empty()) continue;
    if (key != lastForm) {
      if (!lastForm.empty()) file += platform::Utf16ToUtf8(pending) + "\r\n";
      pending = key;
      lastForm = key;
    }
    for (std::size_t f = 1; f < line.size(); ++f) pending += u", " + trim(line[f]);
  }
  if (!pending.empty()) file += platform::Utf16ToUtf8(pending) + "\r\n";
  return file;
}

// A work file of several reading batches, each cut into pieces for several threads, with
// runs of one form, repeats, blank forms and stray bytes across every border.
TEST_F(FormsListBuilder, WriteFormsListOfALongFileGroupsAsLineByLine) {
  const std::string kForms[] = {"дом", "дом ", " \tдом", "дома", "  ", "", "д\xFFм", "д\xFEм", "ёж", "\x01"};
  const std::string kLemmas[] = {"дом", "дом ", "кот,кошка", "", " , ", "ж\xC3", "ёж"};
  std::mt19937 random(37);
  std::vector<std::string> sorted;
  std::size_t bytes = 0;
  while (bytes < (19u << 20)) {
    const std::string& form = kForms[random() % std::size(kForms)];
    for (int run = static_cast<int>(random() % 40) + 1; run > 0; --run) {
      std::string line = form;
      for (int k = static_cast<int>(random() % 3); k > 0; --k) line += ", " + kLemmas[random() % std::size(kLemmas)];
      const int copies = random() % 5 == 0 ? 2 : 1;
      for (int c = 0; c < copies; ++c) sorted.push_back(line);
      bytes += copies * (line.size() + 2);
    }
  }
  WriteBytes("workfile2.txt", Utf8File(sorted));
  auto file = converter::OpenSortedWorkFile("workfile2.txt");
  converter::WriteFormsList(*file, "forms.txt", silent);
  EXPECT_TRUE(ReadBytes("forms.txt") == FormsListLineByLine(sorted));
}

// Every line twice, and all of one length, 29 bytes: the batches of 8 MiB of lines hold an
// odd number of them, so a line and its repeat stand on either side of a border.
TEST_F(FormsListBuilder, WriteFormsListDropsARepeatAcrossTheBorderOfTwoBatches) {
  std::vector<std::string> sorted;
  for (int i = 0; i < 300000; ++i) {
    char line[40];
    std::snprintf(line, sizeof line, "%06d, %021d", i / 3, i);
    ASSERT_EQ(std::string(line).size(), 29u);
    sorted.push_back(line);
    sorted.push_back(line);
  }
  WriteBytes("workfile2.txt", Utf8File(sorted));
  auto file = converter::OpenSortedWorkFile("workfile2.txt");
  converter::WriteFormsList(*file, "forms.txt", silent);
  EXPECT_TRUE(ReadBytes("forms.txt") == FormsListLineByLine(sorted));
}

TEST_F(FormsListBuilder, WriteFormsListNamesTheFileItCannotCreate) {
  WriteBytes("workfile2.txt", Utf8File({"дом, дом"}));
  auto sorted = converter::OpenSortedWorkFile("workfile2.txt");
  try {
    converter::WriteFormsList(*sorted, Path("no/such/forms.txt"), silent);
    FAIL() << "no error";
  } catch (const platform::IoError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot create " + Path("no/such/forms.txt") + ": No such file or directory");
  }
}

}  // namespace
