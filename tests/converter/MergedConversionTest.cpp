// Conversions with ё-dictionaries: the rules of the ё lines case by case on small forms
// lists, then whole conversions of a small dictionary of lemmas and forms and of a small
// hunspell pair merged with small ё-dictionaries (sure, unsure, both, neither, a name, a
// malformed form), and the full default sources converted twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "converter/YoDictionary.h"
#include "converter/YoLines.h"
#include "platform/Errors.h"
#include "tests/converter/ConverterTestSupport.h"
#include "tests/support/ScratchFolder.h"
#include "yo/Convert.h"

namespace {

using converter::MainDictionary;
using converter_test::RecordingReporter;
using converter_test::Utf8File;
using test_support::ReadBytes;
using test_support::WriteBytes;
using Lines = std::vector<std::string>;

constexpr MainDictionary kHunspell = MainDictionary::kHunspell;
constexpr MainDictionary kLemmas = MainDictionary::kLemmasAndForms;

converter::YoWords WordsOf(const Lines& sure, const Lines& unsure, const Lines& rare = {}) {
  converter::YoWords words;
  for (const auto& [lines, certainty] :
       {std::pair{&sure, yo::YoCertainty::kSure}, std::pair{&unsure, yo::YoCertainty::kUnsure},
        std::pair{&rare, yo::YoCertainty::kRare}})
    for (const std::string& line : *lines) {
      converter::YoEntry entry;
      std::string fault;
      EXPECT_TRUE(converter::ExpandYoEntry(line, entry, fault)) << line;
      words.Add(entry, certainty);
    }
  return words;
}

class MergedYoLines : public test_support::InScratchFolder {};

TEST_F(MergedYoLines, TheHomographsOfAFormFollowWhatTheYoDictionariesSay) {
  struct Case {
    const char* what;
    MainDictionary main;
    Lines formsList;
    Lines sure;
    Lines unsure;
    Lines yoLines;
    Lines rare = {};
  };
  const std::vector<Case> cases = {
      {"neither: every neighbour, as without ё-dictionaries",
       kHunspell,
       {"актер, актер", "актёр, актёр", "Актёр, Актёр"},
       {"ёж"},
       {},
       {"актёр, актёр — актер, актер — Актёр, Актёр", "Актёр, Актёр — актёр, актёр — актер, актер"}},
      {"sure, hunspell: its е-spelling is a spelling variant",
       kHunspell,
       {"актер, актер", "актёр, актёр", "Актёр, Актёр"},
       {"актёр"},
       {},
       {"актёр, актёр", "Актёр, Актёр"}},
      {"sure, lemmas and forms: its е-spelling is a word, and stays",
       kLemmas,
       {"елка, елка", "ёлка, ёлка", "Ёлка, x"},
       {"ёлка"},
       {},
       {"ёлка, ёлка — елка, елка — Ёлка, x", "Ёлка, x — ёлка, ёлка — елка, елка"}},
      {"sure, lemmas and forms without its е-spelling",
       kLemmas,
       {"мёд, мёд", "мёда, мёд"},
       {"мёд"},
       {},
       {"мёд, мёд", "мёда, мёд"}},
      {"sure and unsure: the е-spelling",
       kHunspell,
       {"актер, актер", "актёр, актёр"},
       {"актёр"},
       {"актёр"},
       {"актёр, актёр — актер, актер"}},
      {"unsure, hunspell: the е-spelling of that very spelling, no other one without ё",
       kHunspell,
       {"все, весь", "Все, Все", "всё, всё", "всё', x"},
       {},
       {"всё"},
       {"всё, всё — все, весь — всё', x", "всё', x — всё, всё — Все, Все — все, весь"}},
      {"unsure, lemmas and forms: every neighbour",
       kLemmas,
       {"все, весь", "Все, Все", "всё, всё"},
       {},
       {"всё"},
       {"всё, всё — Все, Все — все, весь"}},
      {"unsure, no е-spelling in the list: the е-spelling alone, after the neighbours",
       kHunspell,
       {"тёмно, тёмно", "Тёмно, x"},
       {},
       {"тёмно"},
       {"тёмно, тёмно — Тёмно, x — темно", "Тёмно, x — тёмно, тёмно — Темно"}},
      {"a capitalised entry is a name, for the capitalised form only",
       kHunspell,
       {"гете, гете", "Гете, Гете", "гёте, гёте", "Гёте, Гёте"},
       {"Гёте"},
       {},
       {"гёте, гёте — Гете, Гете — гете, гете — Гёте, Гёте", "Гёте, Гёте"}},
      {"\"_\": for its own spelling only",
       kHunspell,
       {"березникам, x", "Березникам, y", "берёзникам, берёзникам", "Берёзникам, Берёзникам"},
       {"_берёзник(ам)"},
       {"Берёзник(ам)"},
       {"берёзникам, берёзникам", "Берёзникам, Берёзникам — берёзникам, берёзникам — Березникам, y"}},
      {"a form with Ё alone: a ё form when a ё-dictionary knows it",
       kHunspell,
       {"Ёж, Ёж", "Ёлкин, Ёлкин", "Ёлкина, Ёлкин"},
       {"ёж"},
       {},
       {"Ёж, Ёж"}},
      {"rare: left out, as a line and as a homograph, whatever else lists it; not its other forms",
       kHunspell,
       {"перед, перед", "Перед, Перед", "перёд, перёд", "Перёд, Перёд", "перёда, перёд"},
       {"перёд"},
       {"перёд", "перёда"},
       {"перёда, перёд — переда"},
       {"перёд"}},
      {"rare with \"_\": the capitalised form stays",
       kHunspell,
       {"перёд, перёд", "Перёд, Перёд"},
       {"Перёд"},
       {},
       {"Перёд, Перёд"},
       {"_перёд"}},
  };
  for (const Case& c : cases) {
    WriteBytes("forms.txt", Utf8File(c.formsList));
    const converter::MergedYoLines merged =
        converter::CollectYoLines("forms.txt", WordsOf(c.sure, c.unsure, c.rare), c.main);
    EXPECT_EQ(merged.lines, c.yoLines) << c.what;
    EXPECT_EQ(merged.leftOut, 0u) << c.what;
  }
}

// A rare word only leaves its ё form out: it joins no forms list, and a word that a sure or
// unsure ё-dictionary also lists joins it once.
TEST(YoWords, ARareWordJoinsNoList) {
  const converter::YoWords words = WordsOf({"ёж"}, {"всё"}, {"перёд", "всё"});
  const std::vector<std::string_view> joined(words.Words().begin(), words.Words().end());
  EXPECT_EQ(joined, (std::vector<std::string_view>{"ёж", "всё"}));
  EXPECT_TRUE(words.Of("перёд").rare);
  EXPECT_TRUE(words.Of("Перёд").rare);
  EXPECT_FALSE(words.Of("перёд").Known());
  EXPECT_TRUE(words.Of("всё").rare && words.Of("всё").unsure);
}

TEST_F(MergedYoLines, MalformedFormsOfAHunspellDictionaryAreLeftOut) {
  struct Case {
    const char* what;
    MainDictionary main;
    Lines formsList;
    Lines known;  // sure
    Lines yoLines;
  };
  const std::vector<Case> cases = {
      {"a vowel ending after the ё's syllable of a known form of its stem",
       kHunspell,
       {"включен, включенный", "включён, включённый", "включена, включенный", "включёна, включённый",
        "включённый, включённый"},
       {"включён", "включённый"},
       {"включён, включённый", "включённый, включённый"}},
      {"the known form ends in its ё",
       kHunspell,
       {"бельё, бельё", "бельёа, бельё", "бельёу, бельё"},
       {"бельё"},
       {"бельё, бельё"}},
      {"an ending that begins with a consonant stays",
       kHunspell,
       {"сманён, сманённый", "сманённою, сманённый"},
       {"сманён"},
       {"сманён, сманённый", "сманённою, сманённый"}},
      {"a vowel after the known form's ё stays",
       kHunspell,
       {"ретушёван, ретушёванный", "ретушёвана, ретушёванный"},
       {"ретушёван"},
       {"ретушёван, ретушёванный", "ретушёвана, ретушёванный"}},
      {"a known form of another stem stays",
       kHunspell,
       {"включён, включённый", "включёна, включить"},
       {"включён"},
       {"включён, включённый", "включёна, включить"}},
      {"a form of two stems goes when one of them knows it",
       kHunspell,
       {"грабёж, грабёж", "грабёже, грабёж, x"},
       {"грабёж"},
       {"грабёж, грабёж"}},
      {"a form the ё-dictionaries know stays",
       kHunspell,
       {"включён, включённый", "включёна, включённый"},
       {"включён", "включёна"},
       {"включён, включённый", "включёна, включённый"}},
      {"a stem they do not know at all stays", kHunspell, {"мудрёна, мудрёный"}, {"ёж"}, {"мудрёна, мудрёный"}},
      {"two ё go, unless a ё-dictionary knows the form",
       kHunspell,
       {"трёхведёрный, трёхведёрный", "трёхзвёздный, трёхзвёздный"},
       {"трёхзвёздный"},
       {"трёхзвёздный, трёхзвёздный"}},
      {"a form left out is no homograph",
       kHunspell,
       {"бельё, бельё", "бельёа, бельё", "бельёа', x"},
       {"бельё"},
       {"бельё, бельё", "бельёа', x"}},
      {"a dictionary of lemmas and forms: nothing goes",
       kLemmas,
       {"включён, включённый", "включёна, включённый", "трёхведёрный, трёхведёрный"},
       {"включён"},
       {"включён, включённый", "включёна, включённый", "трёхведёрный, трёхведёрный"}},
  };
  for (const Case& c : cases) {
    WriteBytes("forms.txt", Utf8File(c.formsList));
    const converter::MergedYoLines merged = converter::CollectYoLines("forms.txt", WordsOf(c.known, {}), c.main);
    EXPECT_EQ(merged.lines, c.yoLines) << c.what;
    std::size_t yoForms = 0;
    for (const std::string& line : c.formsList)
      yoForms += line.substr(0, line.find(',')).find("ё") != std::string::npos;
    EXPECT_EQ(merged.leftOut, yoForms - c.yoLines.size()) << c.what;
  }
}

// ---- Whole conversions.

// A hunspell pair: short forms that keep the ё of the full form (включёна), an е-spelling
// beside each ё word, a noun whose ending follows its final ё (бельёа), two ё.
const std::string kAffixes =
    "SET UTF-8\n"
    "SFX S Y 2\n"
    "SFX S ённый ён ённый\n"
    "SFX S ённый ёна ённый\n"
    "SFX E Y 2\n"
    "SFX E енный ен енный\n"
    "SFX E енный ена енный\n"
    "SFX N Y 1\n"
    "SFX N 0 а .\n";
const std::string kStems =
    "10\n"
    "включённый/S\n"
    "включенный/E\n"
    "актёр/N\n"
    "актер/N\n"
    "бельё/N\n"
    "все\n"
    "всё\n"
    "трёхзвёздный\n"
    "четырёхбайтный\n"
    "четырехбайтный\n";
const std::string kSure =
    "# always with ё\n"
    "включён\n"
    "включённ(ый|ая)\n"
    "актёр(|а)\n"
    "бельё\n"
    "ещё\n"
    "_берёзник(ам|и)\n"
    "Гёте\n"
    "Ёлкин\n";
const std::string kUnsure =
    "всё   # also все\n"
    "Берёзник(ам|и)\n"
    "актёр\n";

class MergedConversion : public test_support::InScratchFolder {
 protected:
  yo::ConvertResult Convert(const std::string& dictionary, const std::vector<yo::YoDictionary>& yoDictionaries) {
    yo::ConvertRequest request;
    request.dictionaryPath = dictionary;
    request.formsListPath = "forms.txt";
    request.yoListPath = "yo.txt";
    request.yoDictionaries = yoDictionaries;
    return yo::ConvertDictionary(request, reporter);
  }
  RecordingReporter reporter;
};

TEST_F(MergedConversion, AHunspellPairWithSureAndUnsureYoDictionaries) {
  WriteBytes("d.aff", kAffixes);
  WriteBytes("d.dic", kStems);
  WriteBytes("sure.txt", kSure);
  WriteBytes("unsure.txt", kUnsure);
  const yo::ConvertResult result =
      Convert("d.dic", {{"sure.txt", yo::YoCertainty::kSure}, {"unsure.txt", yo::YoCertainty::kUnsure}});
  ASSERT_TRUE(result.finished);
  // The union: a form given by both sources once, with the hunspell stem as its lemma; the
  // words only a ё-dictionary gives, each its own lemma.
  EXPECT_EQ(ReadBytes("forms.txt"), Utf8File({"актер, актер",
                                              "актёр, актёр",
                                              "актера, актер",
                                              "актёра, актёр",
                                              "бельё, бельё",
                                              "бельёа, бельё",
                                              "берёзникам, берёзникам",
                                              "Берёзникам, Берёзникам",
                                              "берёзники, берёзники",
                                              "Берёзники, Берёзники",
                                              "включен, включенный",
                                              "включён, включённый",
                                              "включена, включенный",
                                              "включёна, включённый",
                                              "включённая, включённая",
                                              "включенный, включенный",
                                              "включённый, включённый",
                                              "все, все",
                                              "всё, всё",
                                              "Гёте, Гёте",
                                              "Ёлкин, Ёлкин",
                                              "ещё, ещё",
                                              "трёхзвёздный, трёхзвёздный",
                                              "четырехбайтный, четырехбайтный",
                                              "четырёхбайтный, четырёхбайтный"}));
  EXPECT_EQ(ReadBytes("yo.txt"),
            Utf8File({
                "актёр, актёр — актер, актер",  // sure and unsure: its е-spelling
                "актёра, актёр",                // sure: hunspell's актера is a spelling variant
                "бельё, бельё",                 // бельёа: malformed
                "берёзникам, берёзникам",       // sure, "_": for its own spelling
                "Берёзникам, Берёзникам — берёзникам, берёзникам — Березникам",  // unsure name
                "берёзники, берёзники",
                "Берёзники, Берёзники — берёзники, берёзники — Березники",
                "включён, включённый",  // включёна: malformed
                "включённая, включённая",
                "включённый, включённый",
                "всё, всё — все, все",  // unsure: hunspell's все
                "Гёте, Гёте",           // a name
                "Ёлкин, Ёлкин",         // Ё alone, known
                "ещё, ещё",
                // neither: the rule without ё-dictionaries; трёхзвёздный (two ё) is left out
                "четырёхбайтный, четырёхбайтный — четырехбайтный, четырехбайтный",
            }));
  EXPECT_EQ(result.leftOutYoForms, 3u);
  EXPECT_EQ(result.yoForms, 15u);
  EXPECT_EQ(result.forms, 25u);
  EXPECT_EQ(reporter.texts, (Lines{"About to sort 25", "Sorting done"}));
  // The work lines: the dictionary's, then the ё-dictionaries' words it does not give, in the
  // order first given.
  EXPECT_EQ(ReadBytes("workfile1.txt"), Utf8File({"включённый, включённый",
                                                  "включён, включённый",
                                                  "включёна, включённый",
                                                  "включенный, включенный",
                                                  "включен, включенный",
                                                  "включена, включенный",
                                                  "актёр, актёр",
                                                  "актёра, актёр",
                                                  "актер, актер",
                                                  "актера, актер",
                                                  "бельё, бельё",
                                                  "бельёа, бельё",
                                                  "все, все",
                                                  "всё, всё",
                                                  "трёхзвёздный, трёхзвёздный",
                                                  "четырёхбайтный, четырёхбайтный",
                                                  "четырехбайтный, четырехбайтный",
                                                  "включённая, включённая",
                                                  "ещё, ещё",
                                                  "берёзникам, берёзникам",
                                                  "берёзники, берёзники",
                                                  "Гёте, Гёте",
                                                  "Ёлкин, Ёлкин",
                                                  "Берёзникам, Берёзникам",
                                                  "Берёзники, Берёзники"}));
}

TEST_F(MergedConversion, ADictionaryOfLemmasAndFormsWithYoDictionaries) {
  WriteBytes("kelmora.txt",
             "ёлка#ёлка,ёлки\r\n"
             "елка#елка,елки\r\n"
             "мёд#мёд\r\n"
             "весь#все,всем,всём,всё\r\n"
             "трёхзвёздный#трёхзвёздный\r\n");
  WriteBytes("sure.txt", "ёлка\nмёд\nщёлк\nёж\n");
  WriteBytes("unsure.txt", "вс(ё|ём)\nтёмно\nёж\n");
  const yo::ConvertResult result =
      Convert("kelmora.txt", {{"unsure.txt", yo::YoCertainty::kUnsure}, {"sure.txt", yo::YoCertainty::kSure}});
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(ReadBytes("forms.txt"), Utf8File({"все, весь", "всё, весь", "всем, весь", "всём, весь", "ёж, ёж",
                                              "елка, елка", "ёлка, ёлка", "елки, елка", "ёлки, ёлка", "мёд, мёд",
                                              "тёмно, тёмно", "трёхзвёздный, трёхзвёздный", "щёлк, щёлк"}));
  EXPECT_EQ(ReadBytes("yo.txt"), Utf8File({
                                     "всё, весь — все, весь",       // unsure
                                     "всём, весь — всем, весь",     // unsure
                                     "ёж, ёж — еж",                 // both: its е-spelling alone
                                     "ёлка, ёлка — елка, елка",     // sure, but елка is a word
                                     "ёлки, ёлка — елки, елка",     // neither
                                     "мёд, мёд",                    // sure
                                     "тёмно, тёмно — темно",        // unsure, only its word
                                     "трёхзвёздный, трёхзвёздный",  // two ё stay here
                                     "щёлк, щёлк",                  // sure, only its word
                                 }));
  EXPECT_EQ(result.leftOutYoForms, 0u);
}

// A faulty or missing ё-dictionary ends the run before anything is written; one that is an
// output is refused as the dictionary is.
TEST_F(MergedConversion, AFaultyYoDictionaryEndsTheRunFirst) {
  WriteBytes("kelmora.txt", "ёлка#ёлка\r\n");
  WriteBytes("sure.txt", "ёж\nёлк(а|и\n");
  WriteBytes("workfile1.txt", "old");
  struct Case {
    std::vector<yo::YoDictionary> yoDictionaries;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{{"sure.txt", yo::YoCertainty::kSure}},
       "sure.txt, line 2: the entry \"ёлк(а|и\" is neither a word nor a stem followed by its endings in one pair of "
       "brackets that ends the entry"},
      {{{"absent.txt", yo::YoCertainty::kUnsure}}, "absent.txt: File does not exist."},
      {{{"yo.txt", yo::YoCertainty::kUnsure}},
       "yo.txt: The dictionary is the same file as the ё-form list yo.txt. Choose another name for the ё-form "
       "list."},
      {{{"workfile1.txt", yo::YoCertainty::kSure}},
       "workfile1.txt: The dictionary is the work file workfile1.txt, which the conversion makes anew. Move or "
       "rename the dictionary."},
  };
  WriteBytes("yo.txt", "ёж\n");
  for (const Case& c : cases) {
    try {
      Convert("kelmora.txt", c.yoDictionaries);
      ADD_FAILURE() << "no error: " << c.message;
    } catch (const yo::FileSubjectError& error) {
      EXPECT_EQ(error.Subject() + ": " + error.what(), c.message);
    } catch (const yo::Error& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
    EXPECT_EQ(ReadBytes("workfile1.txt"), "old") << c.message;
    EXPECT_EQ(ReadBytes("yo.txt"), "ёж\n") << c.message;
    EXPECT_FALSE(std::filesystem::exists("forms.txt")) << c.message;
  }
}

// The default list's sources, when this machine has them: two conversions give the same
// lists, and the build's default list is one of them.
TEST_F(MergedConversion, TheFullSourcesGiveTheSameListsOnEveryRun) {
  const std::string hunspell = YO_HUNSPELL_DICTIONARY;
  const std::string eyo = YO_EYO_DICTIONARY_DIR;
  if (!std::filesystem::exists(hunspell) || eyo.empty() || !std::filesystem::exists(eyo + "/safe.txt"))
    GTEST_SKIP() << "no hunspell-ru or no eyo-kernel word lists on this machine";
  const std::vector<yo::YoDictionary> yoDictionaries = {{eyo + "/safe.txt", yo::YoCertainty::kSure},
                                                        {eyo + "/not_safe.txt", yo::YoCertainty::kUnsure},
                                                        {YO_RARE_LIST, yo::YoCertainty::kRare}};
  std::string lists[2][2];
  for (auto& run : lists) {
    ASSERT_TRUE(Convert(hunspell, yoDictionaries).finished);
    run[0] = ReadBytes("forms.txt");
    run[1] = ReadBytes("yo.txt");
  }
  EXPECT_GT(lists[0][1].size(), 1000000u);
  EXPECT_TRUE(lists[0][0] == lists[1][0]) << "the forms lists differ";
  EXPECT_TRUE(lists[0][1] == lists[1][1]) << "the ё-form lists differ";
  const std::string built = YO_DEFAULT_LIST;
  if (!built.empty() && std::filesystem::exists(built)) {
    EXPECT_TRUE(ReadBytes(built) == lists[0][1]) << "the build's default list differs from " << built;
  }
}

}  // namespace
