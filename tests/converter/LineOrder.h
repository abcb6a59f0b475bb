#pragma once
// The order of work lines as a plain comparison (LineSort.h says it in words): the
// reference that the sort keys of the work lines are checked against.
#include <cstddef>
#include <string_view>

#include "collation/Collation.h"

namespace converter_test {

// Compares two lines field by field (fields end at ", ") with collation::Compare at s:
// -1, 0 or 1. A line that has run out of fields counts as an empty field; a line ending in
// ", " compares equal with every line that agrees with it up to there.
inline int CompareLines(std::u16string_view a, std::u16string_view b, collation::Sensitivity s) {
  // Splits off the first field of rest; tells whether a separator followed it.
  const auto split = [](std::u16string_view& rest, bool& separated) {
    const std::size_t at = rest.find(u", ");
    separated = at != std::u16string_view::npos;
    const std::u16string_view field = rest.substr(0, at);
    rest = separated ? rest.substr(at + 2) : std::u16string_view();
    return field;
  };
  for (;;) {
    bool separatedA = false;
    bool separatedB = false;
    const std::u16string_view fieldA = split(a, separatedA);
    const std::u16string_view fieldB = split(b, separatedB);
    const int r = collation::Compare(fieldA, fieldB, s);
    if (r == 0 && ((separatedA && a.empty()) || (separatedB && b.empty()))) return 0;
    if (r != 0) return r;
    if (a.empty() && b.empty()) return 0;
  }
}

}  // namespace converter_test
