#pragma once
// The sort of work lines: one byte key per line, made of the collation keys of its fields,
// so that a plain byte comparison of two keys orders the lines as CompareLines does.
// To save memory and time, the sort stores only the first field's key and, in its place,
// the rank of the rest of the line's key among those of all the lines; neighbouring lines
// with the same rest (the forms of one lemma) share one key of it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "collation/Collation.h"
#include "lexpand/LineStore.h"

namespace lexpand {

// Appends the key of line: for every ", "-separated field, the collation key at
// sensitivity 0 ending in 0x00. The empty field after a final ", " is left out: such a
// line compares equal with every line that agrees with it so far, so it may sort
// anywhere among them. Wherever CompareLines(a, b, 0) is not 0, the byte order of the keys
// of a and b has its sign.
void AppendLineSortKey(collation::KeyBuilder& builder, std::u16string_view line, std::string& key);

// The indexes of lines in sorted order: by the keys of AppendLineSortKey, and lines of
// equal key by their bytes, so identical lines stand together and the order does not
// depend on the input order. The lines must be valid UTF-8, as a LineStore holds them.
// Keys are made and sorted on up to `threads` threads (0: one per core).
std::vector<std::uint32_t> SortedOrder(const LineStore& lines, unsigned threads = 0);

}  // namespace lexpand
