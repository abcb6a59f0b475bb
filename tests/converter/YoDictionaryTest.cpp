// The ё-dictionaries: the notation stem(ending|…) expanded into words, each faulty line named
// by its fault, what the entries say of a spelling (sure, unsure, which cases), and a whole
// file read with its faults named by file and line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/YoDictionary.h"
#include "platform/Errors.h"
#include "tests/support/ScratchFolder.h"
#include "yo/Reporter.h"

namespace {

using converter::YoEntry;
using converter::YoVerdict;
using converter::YoWords;
using test_support::WriteBytes;
using Words = std::vector<std::string>;

TEST(YoEntryTest, ExpandsTheStemWithEachEnding) {
  struct Case {
    const char* what;
    std::string line;
    Words words;
    bool ownSpellingOnly;
  };
  const std::vector<Case> cases = {
      {"a word", "ещё", {"ещё"}, false},
      {"endings, the empty one the stem alone", "берёз(|а|ам)", {"берёз", "берёза", "берёзам"}, false},
      {"ё only in the endings", "бадь(ёй|ёю)", {"бадьёй", "бадьёю"}, false},
      {"an empty stem", "(ёж|ёжик)", {"ёж", "ёжик"}, false},
      {"one ending", "актёр(а)", {"актёра"}, false},
      {"\"_\" first", "_берёзник(ам|и)", {"берёзникам", "берёзники"}, true},
      {"a comment after the entry", "Киёв# Киев — столица", {"Киёв"}, false},
      {"blanks around the entry", " \tёлка  ", {"ёлка"}, false},
      {"a capital Ё", "Ёлкин(|а)", {"Ёлкин", "Ёлкина"}, false},
      {"a hyphen in the word", "кое-чём", {"кое-чём"}, false},
      {"an empty line", "", {}, false},
      {"blanks only", "  \t", {}, false},
      {"a comment line", "# всё о ё", {}, false},
      {"a comment with brackets", "#(|", {}, false},
  };
  for (const Case& c : cases) {
    YoEntry entry;
    std::string fault;
    EXPECT_TRUE(converter::ExpandYoEntry(c.line, entry, fault)) << c.what << ": " << fault;
    EXPECT_EQ(entry.words, c.words) << c.what;
    EXPECT_EQ(entry.ownSpellingOnly, c.ownSpellingOnly) << c.what;
  }
}

TEST(YoEntryTest, NamesTheFaultOfAFaultyLine) {
  const std::string shape =
      " is neither a word nor a stem followed by its endings in one pair of brackets "
      "that ends the entry";
  struct Case {
    std::string line;
    std::string fault;
  };
  const std::vector<Case> cases = {
      {"берёз(а|ы", "the entry \"берёз(а|ы\"" + shape},
      {"берёз)а", "the entry \"берёз)а\"" + shape},
      {"берёз(а)ы", "the entry \"берёз(а)ы\"" + shape},
      {"берёз(а)(ы)", "the entry \"берёз(а)(ы)\"" + shape},
      {"берёз(а(ы))", "the entry \"берёз(а(ы))\"" + shape},
      {"ёж|ёжик", "the entry \"ёж|ёжик\"" + shape},
      {"_(", "the entry \"_(\"" + shape},
      {"ёлка палка", "the word \"ёлка палка\" holds \" \": a word of a ё-dictionary holds no blank, \",\" or \"_\""},
      {"ёж,ёжик", "the word \"ёж,ёжик\" holds \",\": a word of a ё-dictionary holds no blank, \",\" or \"_\""},
      {"ёж(_ик)", "the word \"ёж_ик\" holds \"_\": a word of a ё-dictionary holds no blank, \",\" or \"_\""},
      {"__ёж", "the word \"_ёж\" holds \"_\": a word of a ё-dictionary holds no blank, \",\" or \"_\""},
      {"елка", "the word \"елка\" has no \"ё\""},
      {"ел(ка|ёк)", "the word \"елка\" has no \"ё\""},
      {"(|ёж)", "the word \"\" has no \"ё\""},
      {"_", "the word \"\" has no \"ё\""},
      {"ёл\xFFка", "the line is not valid UTF-8"},
  };
  for (const Case& c : cases) {
    YoEntry entry;
    std::string fault;
    EXPECT_FALSE(converter::ExpandYoEntry(c.line, entry, fault)) << c.line;
    EXPECT_EQ(fault, c.fault) << c.line;
  }
}

YoEntry Entry(const std::string& line) {
  YoEntry entry;
  std::string fault;
  EXPECT_TRUE(converter::ExpandYoEntry(line, entry, fault)) << line << ": " << fault;
  return entry;
}

// A lower-case entry speaks for both cases, a capitalised one (a name) for capitalised words
// only, one with "_" for its own spelling only; sure and unsure add up.
TEST(YoWordsTest, SaysWhatTheEntriesSayOfASpelling) {
  YoWords words;
  words.Add(Entry("ёж"), yo::YoCertainty::kSure);
  words.Add(Entry("Гёте"), yo::YoCertainty::kSure);
  words.Add(Entry("_берёзник(ам)"), yo::YoCertainty::kSure);
  words.Add(Entry("Берёзник(ам)"), yo::YoCertainty::kUnsure);
  words.Add(Entry("всё"), yo::YoCertainty::kUnsure);
  words.Add(Entry("актёр"), yo::YoCertainty::kSure);
  words.Add(Entry("актёр"), yo::YoCertainty::kUnsure);
  words.Add(Entry("ёлка"), yo::YoCertainty::kUnsure);
  words.Add(Entry("_Ёлка"), yo::YoCertainty::kSure);
  struct Case {
    const char* form;
    bool sure;
    bool unsure;
  };
  const std::vector<Case> cases = {
      {"ёж", true, false},    {"Ёж", true, false},         {"ЁЖ", false, false},        {"Гёте", true, false},
      {"гёте", false, false}, {"берёзникам", true, false}, {"Берёзникам", false, true}, {"всё", false, true},
      {"Всё", false, true},   {"актёр", true, true},       {"Актёр", true, true},       {"ёлка", false, true},
      {"Ёлка", true, true},   {"елка", false, false},      {"ёжик", false, false},      {"", false, false},
  };
  for (const Case& c : cases) {
    const YoVerdict verdict = words.Of(c.form);
    EXPECT_EQ(verdict.sure, c.sure) << c.form;
    EXPECT_EQ(verdict.unsure, c.unsure) << c.form;
    EXPECT_EQ(verdict.Known(), c.sure || c.unsure) << c.form;
  }
  // Each word once, in the order first given; a spelling found only through its case is
  // no word of the entries.
  EXPECT_EQ(std::vector<std::string>(words.Words().begin(), words.Words().end()),
            (Words{"ёж", "Гёте", "берёзникам", "Берёзникам", "всё", "актёр", "ёлка", "Ёлка"}));
  EXPECT_EQ(words.Find("актёр"), "актёр");
  EXPECT_TRUE(words.Find("Ёж").empty());
}

TEST(YoSpellingTest, EAndYoLetters) {
  EXPECT_EQ(converter::ESpelling("Тёлёгёнов"), "Телегенов");
  EXPECT_EQ(converter::ESpelling("ЁЖ ёж"), "ЕЖ еж");
  EXPECT_EQ(converter::ESpelling("дом"), "дом");
  EXPECT_EQ(converter::YoLetters("Тёлёгёнов"), 3u);
  EXPECT_EQ(converter::YoLetters("Ёлкин"), 1u);
  EXPECT_EQ(converter::YoLetters("ел"), 0u);
  EXPECT_TRUE(converter::HasYoLetter("Ёж"));
  EXPECT_FALSE(converter::HasYoLetter("еж"));
}

class ReadYoDictionaryTest : public test_support::InScratchFolder {
 protected:
  yo::SilentReporter silent;
};

TEST_F(ReadYoDictionaryTest, ReadsEveryLineOfTheFile) {
  WriteBytes("d.txt", "\xEF\xBB\xBFёж\r\n# comment\r\n\r\nберёз(|а)\rещё\nвсё");
  YoWords words;
  converter::ReadYoDictionary("d.txt", yo::YoCertainty::kUnsure, words, silent);
  EXPECT_EQ(std::vector<std::string>(words.Words().begin(), words.Words().end()),
            (Words{"ёж", "берёз", "берёза", "ещё", "всё"}));
  EXPECT_TRUE(words.Of("берёза").unsure);
  EXPECT_FALSE(words.Of("берёза").sure);
}

TEST_F(ReadYoDictionaryTest, AFaultyLineIsNamedByFileAndLine) {
  WriteBytes("d.txt", "ёж\n# comment\n\nберёз(а\nещё\n");
  YoWords words;
  try {
    converter::ReadYoDictionary("d.txt", yo::YoCertainty::kSure, words, silent);
    FAIL() << "no error";
  } catch (const platform::RunError& error) {
    EXPECT_EQ(std::string(error.what()),
              "d.txt, line 4: the entry \"берёз(а\" is neither a word nor a stem followed by its endings in one pair "
              "of brackets that ends the entry");
  }
}

TEST_F(ReadYoDictionaryTest, AMissingFileIsNamed) {
  YoWords words;
  try {
    converter::ReadYoDictionary("absent.txt", yo::YoCertainty::kSure, words, silent);
    FAIL() << "no error";
  } catch (const yo::FileSubjectError& error) {
    EXPECT_EQ(error.Subject(), "absent.txt");
    EXPECT_EQ(std::string(error.what()), "File does not exist.");
  }
}

TEST_F(ReadYoDictionaryTest, ACancelStopsTheReading) {
  struct Cancelling : yo::Reporter {
    void Message(const std::u16string&, std::string_view) override {}
    bool CancelRequested() const override { return true; }
  } cancelling;
  WriteBytes("d.txt", "ёж\n");
  YoWords words;
  EXPECT_THROW(converter::ReadYoDictionary("d.txt", yo::YoCertainty::kSure, words, cancelling), yo::Cancelled);
}

}  // namespace
