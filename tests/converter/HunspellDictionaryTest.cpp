// A hunspell dictionary read as lemmas and forms: every kind of affix rule on small
// hand-made .aff/.dic pairs, the forms worked out by hand; the faults of either file,
// each named by file and line; and the whole conversion of a .dic against the same
// dictionary written out as lemmas and forms.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "converter/Expand.h"
#include "converter/HunspellDictionary.h"
#include "platform/Errors.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ScratchFolder.h"
#include "yo/Reporter.h"

namespace {

using test_support::ReadBytes;
using test_support::WriteBytes;

class HunspellDictionaryTest : public test_support::InScratchFolder {
 protected:
  yo::SilentReporter silent;
  // The lemmas-and-forms lines of the dictionary d.dic with d.aff beside it.
  std::vector<std::string> Entries(const std::string& aff, const std::string& dic) {
    WriteBytes("d.aff", aff);
    WriteBytes("d.dic", dic);
    converter::HunspellDictionary dictionary("d.dic");
    std::vector<std::string> lines;
    std::string line;
    while (dictionary.NextEntry(line)) lines.push_back(line);
    dictionary.Close();
    return lines;
  }
  // The message of the error that reading the pair raises; empty when none does.
  std::string ErrorOf(const std::string& aff, const std::string& dic) {
    try {
      Entries(aff, dic);
    } catch (const platform::RunError& error) {
      return error.what();
    }
    return std::string();
  }
};

// Suffixes with strip strings and conditions (a set, a negated set, a plain letter, "."),
// prefixes with and without cross products, a prefix with a strip string, a rule that
// would strip the whole stem, a form generated twice, forms the format cannot carry.
const std::string kCharAff =
    "SET UTF-8\n"
    "# comment line\n"
    "SFX A Y 3\n"
    "SFX A 0 ы [^ак]\n"
    "SFX A а ы [^к]а\n"
    "SFX A а и ка\n"
    "PFX B Y 1\n"
    "PFX B 0 по .\n"
    "PFX C N 1\n"
    "PFX C 0 за .\n"
    "PFX D Y 1\n"
    "PFX D не при не\n"
    "SFX E Y 2\n"
    "SFX E о а о\n"
    "SFX E 0 м ..о\n"
    "SFX G N 1\n"
    "SFX G да нет да\n"
    "SFX H N 3\n"
    "SFX H 0 ,x .\n"
    "SFX H 0 #y .\n"
    "SFX H 0 ы .\n"
    "PFX I N 1\n"
    "PFX I 0 - .\n";

TEST_F(HunspellDictionaryTest, ExpandsSuffixesPrefixesAndCrossProducts) {
  const std::string dic =
      "9\n"
      "стол/AB\n"  // ы after a letter other than а or к; по- and its cross product
      "вода/AC\n"  // а becomes ы after a letter other than к; за- without cross product
      "рука/A\n"   // а becomes и after к
      "небо/DE\n"  // не becomes при; о becomes а; м after a stem of 3 letters ending in о
      "да/G\n"     // the strip would take the whole stem: no form
      "кот/HH\n"   // forms with "," or "#" are left out; the second H gives nothing new
      "сон/I\n"    // a form with a leading hyphen is left out
      "дом\n"      // no flags
      "\n";
  EXPECT_EQ(Entries(kCharAff, dic), (std::vector<std::string>{
                                        "стол#стол,столы,постол,постолы",
                                        "вода#вода,воды,завода",
                                        "рука#рука,руки",
                                        "небо#небо,неба,небом,прибо,приба,прибом",
                                        "да#да",
                                        "кот#кот,коты",
                                        "сон#сон",
                                        "дом#дом",
                                    }));
}

// Forms come out as UTF-8 of one to four bytes a character, whatever the encoding read.
TEST_F(HunspellDictionaryTest, WritesEveryCharacterAsUtf8) {
  struct Case {
    const char* what;
    std::string aff;
    std::string dic;
    std::string entry;
  };
  const std::vector<Case> cases = {
      {"one to four bytes", "SET UTF-8\nSFX A Y 1\nSFX A 0 \xF0\x9D\x94\xB8 .\n", "a\xC3\xA9\xE2\x82\xAC/A\n",
       "a\xC3\xA9\xE2\x82\xAC#a\xC3\xA9\xE2\x82\xAC,a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x94\xB8"},
      {"from KOI8-R", "SET KOI8-R\nSFX A Y 1\nSFX A 0 \xD9 .\n", "\xD3\xCF\xCE/A\n", "сон#сон,соны"},
      {"from ISO8859-1 without SET", "SFX A Y 1\nSFX A 0 \xFF .\n", "\xE9t\xE9/A\n", "été#été,étéÿ"},
  };
  for (const Case& c : cases) EXPECT_EQ(Entries(c.aff, c.dic), std::vector<std::string>{c.entry}) << c.what;
}

TEST_F(HunspellDictionaryTest, FullStripMayTakeTheWholeStem) {
  EXPECT_EQ(Entries("SET UTF-8\nFULLSTRIP\nSFX G N 1\nSFX G да нет да\n", "да/G\n"),
            (std::vector<std::string>{"да#да,нет"}));
}

TEST_F(HunspellDictionaryTest, ReadsTheWordAndFlagsOfALine) {
  // The first line is the count only when it is all digits; "\/" is a slash of the word;
  // after a tab or a blank come morphological fields; a word without forms still counts.
  const std::string aff = "SET UTF-8\nSFX A Y 1\nSFX A 0 s .\n";
  EXPECT_EQ(Entries(aff, "a\\/b/A\n12\nc/A\tpo:noun\n  d/A st:x\n#e/A\n"),
            (std::vector<std::string>{"a/b#a/b,a/bs", "12#12", "c#c,cs", "d#d,ds"}));
  EXPECT_EQ(Entries(aff, "x/A\r\ny/A\rz/A"), (std::vector<std::string>{"x#x,xs", "y#y,ys", "z#z,zs"}));
}

TEST_F(HunspellDictionaryTest, ReadsEachFlagType) {
  struct Case {
    const char* aff;
    const char* dic;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"FLAG long\nSFX Aa Y 1\nSFX Aa 0 s .\nSFX Bb Y 1\nSFX Bb 0 ed .\nSFX Ab Y 1\nSFX Ab 0 ing .\n",
       "walk/AaBb\n",
       {"walk#walk,walks,walked"}},
      {"FLAG num\nSFX 101 Y 1\nSFX 101 0 s .\nSFX 202 Y 1\nSFX 202 0 er .\nSFX 10 Y 1\nSFX 10 0 x .\n",
       "jump/101,202\n",
       {"jump#jump,jumps,jumper"}},
      {"SET UTF-8\nFLAG UTF-8\nSFX Ж Y 1\nSFX Ж 0 а .\nSFX Щ Y 1\nSFX Щ 0 у .\n", "дом/ЩЖ\n", {"дом#дом,дому,дома"}},
      // Flag aliases: the stem names its flags by the number of an AF line.
      {"FLAG num\nAF 2\nAF 101,202 # both\nAF 202\nSFX 101 Y 1\nSFX 101 0 s .\nSFX 202 Y 1\nSFX 202 0 er .\n",
       "jump/1\nrun/2\n",
       {"jump#jump,jumps,jumper", "run#run,runer"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Entries(c.aff, c.dic), c.expected) << c.aff;
}

TEST_F(HunspellDictionaryTest, DecodesTheSetEncodingAndRemovesIgnoredLetters) {
  // KOI8-R: д о м ы are C4 CF CD D9; IGNORE takes ь out of the affixes.
  EXPECT_EQ(Entries("SET KOI8-R\nIGNORE \xD8\nSFX A Y 1\nSFX A 0 \xD8\xD9 \xCD\n", "\xC4\xCF\xCD/A\n"),
            (std::vector<std::string>{"дом#дом,домы"}));
  // Without SET the files are ISO 8859-1.
  EXPECT_EQ(Entries("SFX A Y 1\nSFX A 0 \xE9 .\n", "caf/A\n"), (std::vector<std::string>{"caf#caf,café"}));
}

TEST_F(HunspellDictionaryTest, NamesTheFileAndLineOfEachFault) {
  struct Case {
    const char* what;
    std::string aff;
    std::string dic;
    std::string message;
  };
  const Case cases[] = {
      {"unknown SET", "# x\nSET NO-SUCH-CODE\n", "a\n", "d.aff, line 2: unknown encoding \"NO-SUCH-CODE\""},
      {"unclosed set", "SET UTF-8\nSFX A Y 1\nSFX A 0 s [ab\n", "a/A\n",
       "d.aff, line 3: the condition \"[ab\" has a \"[\" without its \"]\""},
      {"header without count", "SET UTF-8\n\nSFX A Y many\n", "a\n",
       "d.aff, line 3: the affix class header has no rule count, but \"many\""},
      {"odd long alias", "FLAG long\nAF 1\nAF AaB\n", "a\n",
       "d.aff, line 3: the flags \"AaB\" are not pairs of characters, as FLAG long has them"},
      {"odd long flags of a stem", "FLAG long\nSFX Aa Y 1\nSFX Aa 0 s .\n", "2\nb/Aa\nc/AaB\n",
       "d.dic, line 3: the flags \"AaB\" are not pairs of characters, as FLAG long has them"},
      {"alias out of range", "AF 1\nAF AB\n", "a/1\nb/2\n", "d.dic, line 2: there is no flag alias (AF) number 2"},
      {"bytes the encoding lacks", "SET UTF-8\n", "a\nb\xFF\n",
       "d.dic, line 2: the line is not valid UTF-8 (the encoding of the affix file's SET line)"},
      {"affix file not in its encoding", "SET UTF-8\nSFX A Y 1\nSFX A 0 \xC0 .\n", "a\n",
       "d.aff: the text is not valid UTF-8 (the encoding of the affix file's SET line)"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.aff, c.dic), c.message) << c.what;
}

// Lines are expanded many thousand at a time: a fault far into the dictionary, and in a
// later batch, still comes after every entry before it and names its own line, however
// the lines before it are cut into lines (CR, CR LF, LF).
TEST_F(HunspellDictionaryTest, AFaultAfterManyLinesComesAfterTheirEntriesAndNamesItsLine) {
  const std::string aff = "SET UTF-8\nAF 1\nAF A\nSFX A Y 1\nSFX A 0 s .\n";
  for (const std::size_t before : {std::size_t{8191}, std::size_t{8192}, std::size_t{30000}}) {
    for (const char* fault : {"x/7", "x\xFF"}) {
      SCOPED_TRACE(std::to_string(before) + " " + fault);
      std::string dic = "9999\n";  // the count of stems, line 1
      std::vector<std::string> expected;
      for (std::size_t i = 0; i < before; ++i) {
        const std::string word = "w" + std::to_string(i);
        dic += word + "/1" + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\r" : "\n");
        expected.push_back(word + "#" + word + "," + word + "s");
      }
      dic += std::string(fault) + "\ny/1\n";
      WriteBytes("d.aff", aff);
      WriteBytes("d.dic", dic);
      converter::HunspellDictionary dictionary("d.dic");
      std::vector<std::string> lines;
      std::string line;
      std::string message;
      try {
        while (dictionary.NextEntry(line)) lines.push_back(line);
      } catch (const platform::RunError& error) {
        message = error.what();
      }
      EXPECT_EQ(lines, expected);
      const std::string where = "d.dic, line " + std::to_string(before + 2) + ": ";
      EXPECT_EQ(message, where + (fault[1] == '/' ? "there is no flag alias (AF) number 7"
                                                  : "the line is not valid UTF-8 (the encoding of the affix "
                                                    "file's SET line)"));
    }
  }
}

TEST_F(HunspellDictionaryTest, AMissingAffixFileIsNamedAndLeavesTheWorkFileAsItWas) {
  WriteBytes("d.dic", "a\n");
  WriteBytes("work.txt", "old");
  try {
    converter::ExpandDictionary("d.dic", "work.txt", silent);
    ADD_FAILURE() << "no error";
  } catch (const platform::RunError& error) {
    EXPECT_STREQ(error.what(), "The affix file d.aff of the hunspell dictionary d.dic does not exist.");
  }
  EXPECT_EQ(ReadBytes("work.txt"), "old");
}

TEST_F(HunspellDictionaryTest, ConvertsAsTheSameDictionaryInLemmasAndForms) {
  WriteBytes("d.aff", kCharAff);
  WriteBytes("d.dic", "3\nстол/AB\nвода/AC\nнебо/DE\n");
  WriteBytes("d.txt",
             "стол#стол,столы,постол,постолы\nвода#вода,воды,завода\nнебо#небо,неба,небом,прибо,приба,прибом\n");
  EXPECT_EQ(converter::ExpandDictionary("d.dic", "from-dic.txt", silent), 3u);
  EXPECT_EQ(converter::ExpandDictionary("d.txt", "from-txt.txt", silent), 3u);
  EXPECT_FALSE(ReadBytes("from-dic.txt").empty());
  EXPECT_EQ(ReadBytes("from-dic.txt"), ReadBytes("from-txt.txt"));
}

// The batch run: a dictionary in KOI8-R is read in its SET encoding, not refused as a file
// that is not UTF-8; --encoding replaces the SET line's encoding.
TEST(HunspellDictionaryBatch, ReadsTheSetEncodingAndTheOneAskedFor) {
  struct Case {
    std::vector<std::string> options;
    std::string aff;
    std::string dic;
  };
  const Case cases[] = {
      {{}, "SET KOI8-R\nSFX A Y 1\nSFX A 0 \xD9 \xCD\n", "1\n\xC4\xCF\xCD/A\n\xD3\xCF\xCD/A\n"},
      {{"--encoding", "KOI8-R"}, "SET UTF-8\nSFX A Y 1\nSFX A 0 \xD9 \xCD\n", "1\n\xC4\xCF\xCD/A\n\xD3\xCF\xCD/A\n"},
      {{"--encoding", "UTF-8"}, "SET KOI8-R\nSFX A Y 1\nSFX A 0 ы м\n", "1\nдом/A\nсом/A\n"},
  };
  for (const Case& c : cases) {
    const test_support::CaseFolder folder;
    folder.Write("d.aff", c.aff);
    folder.Write("d.dic", c.dic);
    std::vector<std::string> args = c.options;
    for (const char* path : {"d.dic", "forms.txt", "yo.txt"}) args.push_back(path);
    const auto run = test_support::RunProgram(LEXPAND_EXE, args, folder);
    EXPECT_EQ(run.status, 0) << run.stdErr;
    EXPECT_EQ(folder.Read("forms.txt"), test_support::Utf8File({"дом, дом", "домы, дом", "сом, сом", "сомы, сом"}))
        << c.aff;
  }
}

// hunspell's own unmunch lists the forms of a dictionary; where hunspell-tools is
// installed, it must list the same forms (as a set: its order and line layout differ).
TEST_F(HunspellDictionaryTest, ListsTheFormsThatUnmunchLists) {
  if (std::system("command -v unmunch >/dev/null 2>&1") != 0) GTEST_SKIP() << "unmunch is not installed";
  const std::string aff =
      "SET UTF-8\n"
      "SFX A Y 3\nSFX A 0 ы [^ак]\nSFX A а ы [^к]а\nSFX A а и ка\n"
      "PFX B Y 1\nPFX B 0 по .\n"
      "PFX C N 1\nPFX C 0 за .\n"
      "SFX E Y 2\nSFX E о а о\nSFX E 0 м ..о\n";
  const std::string dic = "5\nстол/AB\nвода/AC\nрука/AB\nнебо/BE\nдом\n";
  std::set<std::string> ours;
  for (const std::string& line : Entries(aff, dic)) {
    std::stringstream forms(line.substr(line.find('#') + 1));
    for (std::string form; std::getline(forms, form, ',');) ours.insert(form);
  }
  ASSERT_EQ(std::system("unmunch d.dic d.aff > unmunched.txt 2>/dev/null"), 0);
  std::set<std::string> theirs;
  std::stringstream listed(ReadBytes("unmunched.txt"));
  for (std::string form; std::getline(listed, form);)
    if (!form.empty()) theirs.insert(form);
  EXPECT_GT(theirs.size(), 10u);
  EXPECT_EQ(ours, theirs);
}

}  // namespace
