#pragma once
// The byte key of one work line, by which the sort orders the lines (see LineSort.h).
// Internal to the sort; its tests check it against the order it stands for.
//
// To save memory and time, the sort itself stores only the key of a line's first field
// and, in place of the rest, the rank of the rest's key among those of all the lines;
// neighbouring lines with the same rest (the forms of one lemma) share one key of it.
#include <string>
#include <string_view>

#include "collation/Collation.h"

namespace lexpand {

// Appends the key of line: for every ", "-separated field, the collation key at
// Sensitivity::kFull ending in 0x00. The empty field after a final ", " is left out: such a
// line ties with every line that agrees with it so far, so it may sort anywhere among
// them. Wherever the order of work lines tells two lines apart, the byte order of their
// keys agrees with it.
void AppendLineSortKey(collation::KeyBuilder& builder, std::u16string_view line, std::string& key);

}  // namespace lexpand
