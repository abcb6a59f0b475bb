// Dictionary expansion: the field takers, the ending table, the two warnings and the
// byte rules of the dictionary file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lexpand/Expand.h"
#include "platform/Errors.h"
#include "platform/Utf.h"
#include "tests/lexpand/TestSupport.h"

namespace {

using lexpand_test::ReadBytes;
using lexpand_test::RecordedMessages;
using lexpand_test::Utf8File;
using lexpand_test::WriteBytes;

// Checks the expansion on two levels, mostly with tables of cases. TakeLemma and TakeField are
// called directly on UTF-16 lines, with a position that counts from 1 and is moved on by each
// call. ExpandDictionary is tested through files: the fixture writes the dictionary bytes, runs
// the expansion and returns the bytes of the work file, while a RecordedMessages object, created
// before the call, supplies the warnings. The later tests cover the reading of raw bytes, the
// replacing of an old work file, a missing dictionary and a long one.
struct TakeCase {
  bool lemma;  // TakeLemma, else TakeField
  std::u16string line;
  std::size_t pos;
  std::u16string expected;
  std::size_t expectedPos;
};

// The two differ when their separator is absent: TakeLemma then gives an empty piece, TakeField
// the rest of the line. The position ends just after the separator, or at length + 1 if there was
// none. For "дом#дом,дома" from 1 the lemma is "дом" and the position 5; for "абв" from 9 the
// field is empty and the position comes back to 4.
TEST(TakeLemmaAndField, CutAtTheirSeparator) {
  const std::vector<TakeCase> cases = {
      {true, u"дом#дом,дома", 1, u"дом", 5},
      {true, u"#дом", 1, u"", 2},
      {true, u"дом", 1, u"", 4},           // no "#": no lemma, pos past the end
      {true, u"", 1, u"", 1},
      {true, u"а#б#в", 3, u"б", 5},       // searched from pos
      {true, u"а#б", 4, u"", 4},
      {false, u"дом,дома", 1, u"дом", 5},
      {false, u"дом,дома", 5, u"дома", 9}, // the rest of the line
      {false, u"дом,", 5, u"", 5},         // pos past the end: empty
      {false, u"а,,б", 3, u"", 4},
      {false, u"а, б", 3, u" б", 5},      // nothing trimmed
      {false, u"а#б", 1, u"а#б", 4},
      {false, u"абв", 9, u"", 4},
      {false, u"а,б", 0, u"а", 3},        // pos 0 counts as 1
  };
  for (const auto& c : cases) {
    // A copy, because the call moves the position and the case itself is const.
    std::size_t pos = c.pos;
    // Filled beforehand so that a call which should give an empty piece but leaves the argument
    // untouched is caught.
    std::u16string piece = u"stale";
    if (c.lemma)
      lexpand::TakeLemma(c.line, pos, piece);
    else
      lexpand::TakeField(c.line, pos, piece);
    // The case's index in the table, worked out from its address; this needs c to be a reference
    // into the vector, not a copy.
    EXPECT_EQ(piece, c.expected) << "case " << &c - cases.data();
    EXPECT_EQ(pos, c.expectedPos) << "case " << &c - cases.data();
  }
}

class ExpandDictionary : public lexpand_test::InScratchDir {
 protected:
  // Expands a dictionary of these bytes; returns the work file.
  std::string Expand(const std::string& dictionary) {
    // Both file names are fixed, so each call overwrites the dictionary and the work file of the
    // one before.
    WriteBytes(Path("dict.txt"), dictionary);
    lexpand::ExpandDictionary(Path("dict.txt"), Path("workfile1.txt"));
    return ReadBytes(Path("workfile1.txt"));
  }
};

// A dictionary with the work lines and warnings it must give, both in order. A work line is the
// form, a comma, a blank and the lemma.
struct ExpandCase {
  const char* what;
  std::string dictionary;
  std::vector<std::string> workLines;
  std::vector<std::string> messages;
};

// A std::string, not a literal, so that "Lemma кот" + kCommas joins the two.
const std::string kCommas = " has consecutive commas — is something missing between them?";

// Forms are written as they stand; a lone "-" marks a missing form and gives no line. An ending is
// joined to an ordinary lemma with "*", as in "мыть*-ся", and the lemmas with rules of their own
// get the finished form instead.
TEST_F(ExpandDictionary, WritesTheWorkLinesOfEachRule) {
  // With истолочь the final "очь" gives way to the ending: истол + ку is "истолку". After -дься
  // the ехаться rule takes the next field as well: -ся yields a second form in "дьтесь", while any
  // other field gives a warning and is lost. So "-дься,-тесь,разъехался" writes "разъе'дься" and
  // "разъехался", but nothing for -тесь.
  const std::vector<ExpandCase> cases = {
      {"full forms", "дом#дом,дома,дому\r\n", {"дом, дом", "дома, дом", "дому, дом"}, {}},
      {"no # and empty lines", "просто текст\r\n\r\n\nдом#дом\r\n", {"дом, дом"}, {}},
      {"empty lemma", "#а,б\r\n", {"а, ", "б, "}, {}},
      {"second # is part of a form", "а#б#в\r\n", {"б#в, а"}, {}},
      {"final comma", "кот#кот,\r\n", {"кот, кот"}, {}},
      {"blank after comma kept, even before -", "кот#кот, кота, -а\r\n",
       {"кот, кот", " кота, кот", " -а, кот"}, {}},
      {"missing form", "кот#-,кота,-\r\n", {"кота, кот"}, {}},
      {"ending of an ordinary lemma", "мыть#мыть,-ся,-ю\r\n",
       {"мыть, мыть", "мыть*-ся, мыть", "мыть*-ю, мыть"}, {}},
      {"толочь", "истолочь#истолочь,-ку,-чёшь\r\n",
       {"истолочь, истолочь", "истолку, истолочь", "истолчёшь, истолочь"}, {}},
      {"толочь itself", "толочь#-ку\r\n", {"толку, толочь"}, {}},
      {"толочься", "истолочься#-кусь,-окся\r\n",
       {"истолкусь, истолочься", "истолокся, истолочься"}, {}},
      {"искренний", "искренний#-нен,-нна\r\n",
       {"и'скренен, искренний", "и'скренна, искренний"}, {}},
      {"искренний is matched whole", "неискренний#-нен\r\n",
       {"неискренний*-нен, неискренний"}, {}},
      {"ехаться with -ся and more", "съехаться#-дься,-ся,съехался\r\n",
       {"съе'дься, съехаться", "съе'дьтесь, съехаться", "съехался, съехаться"}, {}},
      {"ехаться itself", "ехаться#-дься,-ся\r\n", {"е'дься, ехаться", "е'дьтесь, ехаться"}, {}},
      {"ехаться without -ся", "разъехаться#-дься,-тесь,разъехался\r\n",
       {"разъе'дься, разъехаться", "разъехался, разъехаться"},
       {"Unexpected form of разъехаться after -ся: -тесь"}},
      {"ехаться at the end of the line", "съехаться#съехаться,-дься\r\n",
       {"съехаться, съехаться", "съе'дься, съехаться"},
       {"Unexpected form of съехаться after -ся: "}},
      // The empty form after -дься is consumed by the rule; -ся then starts the rule again.
      {"ехаться followed by consecutive commas", "съехаться#-дься,,-ся\r\n",
       {"съе'дься, съехаться", "съе'дься, съехаться"},
       {"Unexpected form of съехаться after -ся: ", "Unexpected form of съехаться after -ся: "}},
      {"развесёлый", "развесёлый#развесёлый,-ел,-ела\r\n",
       {"развесёлый, развесёлый", "развесела', развесёлый", "развесела', развесёлый"}, {}},
      {"развесёлый is matched whole", "неразвесёлый#-ел\r\n", {"неразвесёлый*-ел, неразвесёлый"}, {}},
      {"lemma shorter than the pattern", "очь#-ку\r\n", {"очь*-ку, очь"}, {}},
      {"consecutive commas", "кот#кот,,кота\r\n", {"кот, кот", "кота, кот"}, {"Lemma кот" + kCommas}},
      {"comma right after #", "кот#,кота\r\n", {"кота, кот"}, {"Lemma кот" + kCommas}},
      {"empty lemma with commas", "#,а\r\n", {"а, "}, {"Lemma " + kCommas}},
  };
  for (const auto& c : cases) {
    // A new recorder for each case, made before the expansion, so that the warnings of one case
    // don't count for the next.
    RecordedMessages messages;
    EXPECT_EQ(Expand(c.dictionary), Utf8File(c.workLines)) << c.what;
    EXPECT_EQ(messages.Texts(), c.messages) << c.what;
  }
}

// The rules on raw bytes. In "кот#ко\x1Aт" reading stops at 0x1A, yet the unfinished line still
// counts and gives "ко, кот", while the лес line after it is never seen. A stray 0xFF becomes one
// U+FFFD; so does 0xC3 without its second byte, and the letter м that follows it is kept.
TEST_F(ExpandDictionary, FollowsTheByteRulesOfTheDictionary) {
  const std::vector<ExpandCase> cases = {
      {"empty file", "", {}, {}},
      {"LF and CR LF end lines, a lone CR is dropped", "д\rом#дом\nкот#ко\rт\r\n",
       {"дом, дом", "кот, кот"}, {}},
      {"last line without its end", "дом#дом\r\nкот#кот", {"дом, дом", "кот, кот"}, {}},
      {"0x1A ends the file", "дом#дом\r\nкот#ко\x1Aт\r\nлес#лес\r\n", {"дом, дом", "ко, кот"}, {}},
      {"byte-order mark kept in the first lemma", "\xEF\xBB\xBF" "дом#дом,дома\r\nкот#кот\r\n",
       {"дом, \xEF\xBB\xBF" "дом", "дома, \xEF\xBB\xBF" "дом", "кот, кот"}, {}},
      {"invalid UTF-8 becomes U+FFFD", "д\xFFм#д\xC3м\r\n", {"д\xEF\xBF\xBDм, д\xEF\xBF\xBDм"}, {}},
      {"also in a message", "д\xFFм#,а\r\n", {"а, д\xEF\xBF\xBDм"}, {"Lemma д\xEF\xBF\xBDм" + kCommas}},
  };
  for (const auto& c : cases) {
    RecordedMessages messages;
    EXPECT_EQ(Expand(c.dictionary), Utf8File(c.workLines)) << c.what;
    EXPECT_EQ(messages.Texts(), c.messages) << c.what;
  }
  // Spells out the bytes of an empty result without the help of Utf8File: the work file is created
  // and holds just the byte-order mark.
  EXPECT_EQ(Expand(""), "\xEF\xBB\xBF");
}

TEST_F(ExpandDictionary, ReplacesAnExistingWorkFile) {
  // Far longer than the new content, so any part of the old file left at the end would show in the
  // comparison.
  WriteBytes(Path("workfile1.txt"), std::string(10000, 'x'));
  EXPECT_EQ(Expand("дом#дом"), Utf8File({"дом, дом"}));
}

TEST_F(ExpandDictionary, MissingDictionaryFailsBeforeTheWorkFileIsCreated) {
  // Caught by hand because the message is compared too, not only the type. FAIL returns from the
  // test at once if nothing is thrown.
  try {
    lexpand::ExpandDictionary(Path("absent.txt"), Path("workfile1.txt"));
    FAIL() << "no error";
  } catch (const platform::IoError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Cannot open " + Path("absent.txt") + ": No such file or directory");
  }
  // The dictionary must be opened before the work file is created; in the other order a failed run
  // would leave an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(Path("workfile1.txt")));
}

TEST_F(ExpandDictionary, StreamsALongDictionary) {
  // Many lines, and a long one, come through in order without loss.
  std::string dictionary;
  std::vector<std::string> expected;
  // Each line has its own number, so a lost, repeated or misplaced one shows. For i = 7 the line
  // "л7#ф7" must give "ф7, л7".
  for (int i = 0; i < 50000; ++i) {
    const std::string n = std::to_string(i);
    dictionary += "л" + n + "#ф" + n + "\r\n";
    expected.push_back("ф" + n + ", л" + n);
  }
  // A single form of 300,000 letters, for lines that go beyond a buffer of modest fixed size.
  std::string longForm(300000, 'a');
  dictionary += "x#" + longForm + "\n";
  expected.push_back(longForm + ", x");
  EXPECT_EQ(Expand(dictionary), Utf8File(expected));
}

}  // namespace
