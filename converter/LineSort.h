#pragma once
// The sort of work lines. Lines are ordered field by field (fields end at ", "), each field
// by collation::Compare at Sensitivity::kFull; a line that has run out of fields counts as
// one more empty field, and a line ending in ", " ties with every line that agrees with it
// so far. Its ties are not transitive ("а, " ties with both "а, а" and "а, б"), so it is no
// order to sort by: the sort orders by byte keys instead (LineSortKey.h), which agree with
// it wherever it tells two lines apart.
#include <cstdint>
#include <vector>

#include "converter/LineStore.h"

namespace converter {

// The indexes of lines in sorted order: by their keys, and lines of equal key by their
// bytes, so identical lines stand together and the order does not depend on the input
// order. The lines must be valid UTF-8, as a LineStore holds them. Keys are made and
// sorted on up to `threads` threads (0: one per core).
std::vector<std::uint32_t> SortedOrder(const LineStore& lines, unsigned threads = 0);

}  // namespace converter
