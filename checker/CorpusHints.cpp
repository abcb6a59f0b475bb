#include "checker/CorpusHints.h"

#include <cmath>

#include "platform/Utf.h"
#include "yo/Translate.h"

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
  if (halted) add(yo::Format(yo::Tr(u"The check stopped on line {1} of the text."), Decimal(tally.line)));
  if (!halted && tally.bracketDepth < 0)
    add(yo::Format(
        yo::Tr(u"A deletion \"[\" opened on line {1} is never closed by \"]\": the text after it was not read."),
        Decimal(tally.bracketFromLine)));
  if (!halted && tally.bracketDepth > 0)
    add(yo::Format(yo::Tr(u"An insertion \"{\" opened on line {1} is never closed by \"}\"."),
                   Decimal(tally.bracketFromLine)));
  if (!halted && tally.spanOpen)
    add(yo::Format(yo::Tr(u"A non-lexical span \"\u00A9\" opened on line {1} is never closed by \"\u00AE\": every word "
                          u"after it is marked \"~\" as non-lexical."),
                   Decimal(tally.spanFromLine)));
  const int64_t hidden = tally.unitsDeleted + tally.unitsNonLexical;
  if (tally.unitsRead > 0 && static_cast<double>(hidden) >= kLargeHiddenShare * static_cast<double>(tally.unitsRead))
    add(yo::Format(yo::Tr(
                       u"{1} of the text read was in deletions or non-lexical spans: {2} in deletions \"[...]\", {3} "
                       u"in non-lexical spans \"\u00A9...\u00AE\"."),
                   Percent(hidden, tally.unitsRead), Percent(tally.unitsDeleted, tally.unitsRead),
                   Percent(tally.unitsNonLexical, tally.unitsRead)));
  if (hint.empty()) return hint;
  return yo::Format(yo::Tr(u"Hint: {1} If this is a plain text without corpus mark-up, read it with {2}."), hint,
                    plainReading);
}

}  // namespace checker
