#include "checker/CorpusHints.h"

#include <cmath>

#include "platform/Utf.h"

namespace checker {
namespace {

std::u16string Decimal(int64_t value) { return platform::U16(std::to_string(value)); }

// A share as a whole percentage; a share above 0 never shows as 0.
std::u16string Percent(int64_t part, int64_t whole) {
  const double share = whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
  const auto rounded = static_cast<int64_t>(std::lround(share));
  return Decimal(part > 0 && rounded == 0 ? 1 : rounded) + u" %";
}

}  // namespace

std::u16string CorpusReadingHint(const textlib::TokenizerTally& tally, bool halted, std::u16string_view plainReading) {
  std::u16string hint;
  const auto add = [&hint](const std::u16string& sentence) {
    if (!hint.empty()) hint += u' ';
    hint += sentence;
  };
  if (halted) add(u"The check stopped on line " + Decimal(tally.line) + u" of the text.");
  if (!halted && tally.bracketDepth < 0)
    add(u"A deletion \"[\" opened on line " + Decimal(tally.bracketFromLine) +
        u" is never closed by \"]\": the text after it was not read.");
  if (!halted && tally.bracketDepth > 0)
    add(u"An insertion \"{\" opened on line " + Decimal(tally.bracketFromLine) + u" is never closed by \"}\".");
  if (!halted && tally.spanOpen)
    add(u"A non-lexical span \"\u00A9\" opened on line " + Decimal(tally.spanFromLine) +
        u" is never closed by \"\u00AE\": every word after it is marked \"~\" as non-lexical.");
  const int64_t hidden = tally.unitsDeleted + tally.unitsNonLexical;
  if (tally.unitsRead > 0 && static_cast<double>(hidden) >= kLargeHiddenShare * static_cast<double>(tally.unitsRead))
    add(Percent(hidden, tally.unitsRead) + u" of the text read was in deletions or non-lexical spans: " +
        Percent(tally.unitsDeleted, tally.unitsRead) + u" in deletions \"[...]\", " +
        Percent(tally.unitsNonLexical, tally.unitsRead) + u" in non-lexical spans \"\u00A9...\u00AE\".");
  if (hint.empty()) return hint;
  return u"Hint: " + hint + u" If this is a plain text without corpus mark-up, read it with " +
         std::u16string(plainReading) + u".";
}

}  // namespace checker
