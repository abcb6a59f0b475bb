#pragma once
// The byte key of one work line, by which the sort orders the lines (see LineSort.h).
// Internal to the sort (which stores the key of a line's rest only once for neighbouring
// lines that share it, see LineSort.cpp); its tests check it against the order it stands for.
#include <string>
#include <string_view>

#include "collation/Collation.h"

namespace converter {

// Appends the key of line: for every ", "-separated field, the collation key at
// Sensitivity::kFull ending in 0x00. The empty field after a final ", " is left out: such a
// line ties with every line that agrees with it so far, so it may sort anywhere among
// them. Wherever the order of work lines tells two lines apart, the byte order of their
// keys agrees with it.
void AppendLineSortKey(collation::KeyBuilder& builder, std::u16string_view line, std::string& key);

}  // namespace converter
