// Dictionary expansion: the cutting of each line into lemma and forms, the ending table,
// the two warnings and the byte rules of the dictionary file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "converter/Expand.h"
#include "platform/Errors.h"
#include "tests/converter/ConverterTestSupport.h"
#include "tests/support/RecordedMessages.h"
#include "tests/support/ScratchFolder.h"

namespace {

using converter_test::RecordingReporter;
using converter_test::Utf8File;
using test_support::ReadBytes;
using test_support::RecordedMessages;
using test_support::WriteBytes;

class ExpandDictionary : public test_support::InScratchFolder {
 protected:
  // Expands a dictionary of these bytes, its messages to reporter; returns the work file.
  std::string Expand(const std::string& dictionary, RecordingReporter& reporter) {
    WriteBytes(Path("dict.txt"), dictionary);
    converter::ExpandDictionary(Path("dict.txt"), Path("workfile1.txt"), reporter);
    return ReadBytes(Path("workfile1.txt"));
  }
  std::string Expand(const std::string& dictionary) {
    RecordingReporter reporter;
    return Expand(dictionary, reporter);
  }
  // The kind each warning is reported with, by its template.
  static std::string KindOf(const std::string& message) {
    return message.rfind("Lemma ", 0) == 0 ? "consecutive commas" : "form after -ся";
  }
};

struct ExpandCase {
  const char* what;
  std::string dictionary;
  std::vector<std::string> workLines;
  std::vector<std::string> messages;
};

const std::string kCommas = " has consecutive commas — is something missing between them?";

TEST_F(ExpandDictionary, WritesTheWorkLinesOfEachRule) {
  const std::vector<ExpandCase> cases = {
      {"full forms", "дом#дом,дома,дому\r\n", {"дом, дом", "дома, дом", "дому, дом"}, {}},
      {"no # and empty lines", "просто текст\r\n\r\n\nдом#дом\r\n", {"дом, дом"}, {}},
      {"nothing after #", "дом#\r\n", {}, {}},
      {"empty lemma", "#а,б\r\n", {"а, ", "б, "}, {}},
      {"second # is part of a form", "а#б#в\r\n", {"б#в, а"}, {}},
      {"final comma", "кот#кот,\r\n", {"кот, кот"}, {}},
      {"blank after comma kept, even before -", "кот#кот, кота, -а\r\n", {"кот, кот", " кота, кот", " -а, кот"}, {}},
      {"missing form", "кот#-,кота,-\r\n", {"кота, кот"}, {}},
      {"ending of an ordinary lemma", "мыть#мыть,-ся,-ю\r\n", {"мыть, мыть", "мыть*-ся, мыть", "мыть*-ю, мыть"}, {}},
      {"толочь",
       "истолочь#истолочь,-ку,-чёшь\r\n",
       {"истолочь, истолочь", "истолку, истолочь", "истолчёшь, истолочь"},
       {}},
      {"толочь itself", "толочь#-ку\r\n", {"толку, толочь"}, {}},
      {"толочься", "истолочься#-кусь,-окся\r\n", {"истолкусь, истолочься", "истолокся, истолочься"}, {}},
      {"искренний", "искренний#-нен,-нна\r\n", {"и'скренен, искренний", "и'скренна, искренний"}, {}},
      {"искренний is matched whole", "неискренний#-нен\r\n", {"неискренний*-нен, неискренний"}, {}},
      {"ехаться with -ся and more",
       "съехаться#-дься,-ся,съехался\r\n",
       {"съе'дься, съехаться", "съе'дьтесь, съехаться", "съехался, съехаться"},
       {}},
      {"ехаться itself", "ехаться#-дься,-ся\r\n", {"е'дься, ехаться", "е'дьтесь, ехаться"}, {}},
      {"ехаться without -ся",
       "разъехаться#-дься,-тесь,разъехался\r\n",
       {"разъе'дься, разъехаться", "разъехался, разъехаться"},
       {"Unexpected form of разъехаться after -ся: -тесь"}},
      {"ехаться at the end of the line",
       "съехаться#съехаться,-дься\r\n",
       {"съехаться, съехаться", "съе'дься, съехаться"},
       {"Unexpected form of съехаться after -ся: "}},
      // The empty form after -дься is consumed by the rule; -ся then starts the rule again.
      {"ехаться followed by consecutive commas",
       "съехаться#-дься,,-ся\r\n",
       {"съе'дься, съехаться", "съе'дься, съехаться"},
       {"Unexpected form of съехаться after -ся: ", "Unexpected form of съехаться after -ся: "}},
      {"развесёлый",
       "развесёлый#развесёлый,-ел,-ела\r\n",
       {"развесёлый, развесёлый", "развесела', развесёлый", "развесела', развесёлый"},
       {}},
      {"развесёлый is matched whole", "неразвесёлый#-ел\r\n", {"неразвесёлый*-ел, неразвесёлый"}, {}},
      {"lemma shorter than the pattern", "очь#-ку\r\n", {"очь*-ку, очь"}, {}},
      {"consecutive commas", "кот#кот,,кота\r\n", {"кот, кот", "кота, кот"}, {"Lemma кот" + kCommas}},
      {"comma right after #", "кот#,кота\r\n", {"кота, кот"}, {"Lemma кот" + kCommas}},
      {"empty lemma with commas", "#,а\r\n", {"а, "}, {"Lemma " + kCommas}},
  };
  for (const auto& c : cases) {
    RecordedMessages outlet;
    RecordingReporter reporter;
    EXPECT_EQ(Expand(c.dictionary, reporter), Utf8File(c.workLines)) << c.what;
    EXPECT_EQ(reporter.texts, c.messages) << c.what;
    ASSERT_EQ(reporter.kinds.size(), c.messages.size()) << c.what;
    for (std::size_t k = 0; k < c.messages.size(); ++k) EXPECT_EQ(reporter.kinds[k], KindOf(c.messages[k])) << c.what;
    EXPECT_TRUE(outlet.Texts().empty()) << c.what << ": every message goes to the run's reporter";
  }
}

TEST_F(ExpandDictionary, FollowsTheByteRulesOfTheDictionary) {
  const std::vector<ExpandCase> cases = {
      {"empty file", "", {}, {}},
      {"LF and CR LF end lines, a lone CR is dropped", "д\rом#дом\nкот#ко\rт\r\n", {"дом, дом", "кот, кот"}, {}},
      {"last line without its end", "дом#дом\r\nкот#кот", {"дом, дом", "кот, кот"}, {}},
      {"0x1A ends the file", "дом#дом\r\nкот#ко\x1Aт\r\nлес#лес\r\n", {"дом, дом", "ко, кот"}, {}},
      {"byte-order mark kept in the first lemma",
       "\xEF\xBB\xBF"
       "дом#дом,дома\r\nкот#кот\r\n",
       {"дом, \xEF\xBB\xBF"
        "дом",
        "дома, \xEF\xBB\xBF"
        "дом",
        "кот, кот"},
       {}},
      {"invalid UTF-8 becomes U+FFFD", "д\xFFм#д\xC3м\r\n", {"д\xEF\xBF\xBDм, д\xEF\xBF\xBDм"}, {}},
      {"also in a message", "д\xFFм#,а\r\n", {"а, д\xEF\xBF\xBDм"}, {"Lemma д\xEF\xBF\xBDм" + kCommas}},
  };
  for (const auto& c : cases) {
    RecordedMessages outlet;
    RecordingReporter reporter;
    EXPECT_EQ(Expand(c.dictionary, reporter), Utf8File(c.workLines)) << c.what;
    EXPECT_EQ(reporter.texts, c.messages) << c.what;
    ASSERT_EQ(reporter.kinds.size(), c.messages.size()) << c.what;
    for (std::size_t k = 0; k < c.messages.size(); ++k) EXPECT_EQ(reporter.kinds[k], KindOf(c.messages[k])) << c.what;
    EXPECT_TRUE(outlet.Texts().empty()) << c.what << ": every message goes to the run's reporter";
  }
  EXPECT_EQ(Expand(""), "\xEF\xBB\xBF");
}

// The entries are the lines with a "#": each names a lemma, the empty one too.
TEST_F(ExpandDictionary, CountsTheEntriesAndReportsTheBytesRead) {
  const std::string dictionary = "дом#дом\r\nпросто текст\r\n#а\r\nкот#\r\n\r\nлес#лес,,леса";
  WriteBytes(Path("dict.txt"), dictionary);
  struct Progress : RecordingReporter {
    void SetDone(uint64_t done) override { last = done; }
    uint64_t last = 0;
  } reporter;
  EXPECT_EQ(converter::ExpandDictionary(Path("dict.txt"), Path("workfile1.txt"), reporter), 4u);
  EXPECT_EQ(reporter.stages, std::vector<yo::Stage>{yo::Stage::Reading});
  // Each line's bytes as read (its CR dropped) and one for its end, the last line's too.
  EXPECT_EQ(reporter.last, dictionary.size() - 4);
}

TEST_F(ExpandDictionary, ReplacesAnExistingWorkFile) {
  WriteBytes(Path("workfile1.txt"), std::string(10000, 'x'));
  EXPECT_EQ(Expand("дом#дом"), Utf8File({"дом, дом"}));
}

TEST_F(ExpandDictionary, MissingDictionaryFailsBeforeTheWorkFileIsCreated) {
  try {
    RecordingReporter reporter;
    converter::ExpandDictionary(Path("absent.txt"), Path("workfile1.txt"), reporter);
    FAIL() << "no error";
  } catch (const platform::IoError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot open " + Path("absent.txt") + ": No such file or directory");
  }
  EXPECT_FALSE(std::filesystem::exists(Path("workfile1.txt")));
}

TEST_F(ExpandDictionary, StreamsALongDictionary) {
  // Many lines, and a long one, come through in order without loss.
  std::string dictionary;
  std::vector<std::string> expected;
  for (int i = 0; i < 50000; ++i) {
    const std::string n = std::to_string(i);
    dictionary += "л" + n + "#ф" + n + "\r\n";
    expected.push_back("ф" + n + ", л" + n);
  }
  std::string longForm(300000, 'a');
  dictionary += "x#" + longForm + "\n";
  expected.push_back(longForm + ", x");
  EXPECT_EQ(Expand(dictionary), Utf8File(expected));
}

}  // namespace
