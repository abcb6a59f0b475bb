// The placing of values in a catalogue's text, and the texts as designed where no language
// has been chosen.
#include <gtest/gtest.h>

#include <string>

#include "yo/Translate.h"

namespace {

TEST(Format, PlacesEachValueWhereItsNumberStands) {
  struct Case {
    const char* pattern;
    const char* expected;
  };
  for (const Case& c :
       {Case{"{1}, line {2}: {3}", "a.dic, line 7: bad"},
        Case{"{3} — {1} ({2})", "bad — a.dic (7)"},                // another order, as a translation may have
        Case{"Read it as {1}? {1}!", "Read it as a.dic? a.dic!"},  // one value twice
        Case{"An insertion \"{\" is never closed by \"}\".", "An insertion \"{\" is never closed by \"}\"."},
        Case{"{0} {4} {x} {12}", "{0} {4} {x} {12}"},  // no value or no mark: they stay
        Case{"{1", "{1"}, Case{"", ""}})
    EXPECT_EQ(yo::Format(std::string_view(c.pattern), std::string("a.dic"), std::string("7"), std::string("bad")),
              c.expected)
        << c.pattern;
}

TEST(Format, PlacesUtf16ValuesAsWell) {
  EXPECT_EQ(yo::Format(std::u16string_view(u"Лемма {1}: {2}"), std::u16string(u"ёж"), std::u16string(u"-ся")),
            u"Лемма ёж: -ся");
}

TEST(Translations, WithoutALanguageEveryTextStaysAsDesigned) {
  const char* text = "File does not exist.";
  EXPECT_EQ(yo::Tr(text), text);  // the same pointer: nothing looked up
  EXPECT_STREQ(yo::TrIn("file kind", "text"), "text");
  EXPECT_EQ(yo::Tr(std::u16string_view(u"Sorting done")), u"Sorting done");
  EXPECT_STREQ(yo::Tr(""), "");  // never the catalogue's header
}

}  // namespace
