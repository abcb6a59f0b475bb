#pragma once
// Second stage of a conversion: the expanded work lines sorted into the sorted work file,
// then gathered into the forms list, one line per form with all its lemmas.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collation/Collation.h"
#include "platform/LineReader.h"

namespace lexpand {

// Compares two lines field by field (fields end at ", ") with Compare at s: -1, 0 or 1.
// A line that has run out of fields counts as an empty field; a line ending in ", "
// compares equal with every line that agrees with it up to there.
int CompareLines(std::u16string_view a, std::u16string_view b, collation::Sensitivity s);

// CompareLines of items i and j of list at sensitivity 0.
int CompareListLines(const std::vector<std::u16string>& list, std::size_t i, std::size_t j);

// Loads the expanded work file, shows "About to sort N", sorts, shows "Sorting done" and
// saves the lines as the sorted work file (replacing any file there).
void SortWorkFile(const std::string& expandedPath, const std::string& sortedPath);

// Opens the sorted work file for WriteFormsList and reads past its first three bytes (its
// byte-order mark) without looking at them; stops early at a line end. The run opens it
// before it asks where the forms list goes.
std::unique_ptr<platform::ByteLineReader> OpenSortedWorkFile(const std::string& path);

// Reads sortedFile (as OpenSortedWorkFile left it) to its end and writes the forms list at path:
// repeated lines dropped, one line per form text with its lemmas in sorted order.
// The forms list replaces any file at path only once it is complete. Closes both files.
void WriteFormsList(platform::ByteLineReader& sortedFile, const std::string& path);

}  // namespace lexpand
