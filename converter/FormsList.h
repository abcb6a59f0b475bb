#pragma once
// Second stage of a conversion: the expanded work lines sorted into the sorted work file,
// then gathered into the forms list, one line per form with all its lemmas.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/LineReader.h"
#include "platform/LineWriter.h"
#include "yo/Reporter.h"

namespace converter {

// Loads the expanded work file, reports "About to sort N", sorts, reports "Sorting done" and
// saves the lines as the sorted work file (replacing any file there); returns N, the number
// of lines. The stages are Sorting (of unknown size) and Writing, of the lines; the cancel is
// polled after the sort and at every line written.
std::size_t SortWorkFile(const std::string& expandedPath, const std::string& sortedPath, yo::Reporter& reporter);

// Opens the sorted work file for WriteFormsList and reads past its first three bytes (its
// byte-order mark) without looking at them; stops early at a line end. The run opens it
// before it asks where the forms list goes.
std::unique_ptr<platform::ByteLineReader> OpenSortedWorkFile(const std::string& path);

// Reads sortedFile (as OpenSortedWorkFile left it) to its end and writes the forms list at path:
// repeated lines dropped, one line per form text with its lemmas in sorted order.
// The forms list replaces any file at path only once it is complete. Closes both files.
// Returns the number of forms lines written. Reports the bytes read so far of the stage the
// caller has begun, and polls the cancel at every batch of lines (a cancelled list replaces
// nothing).
std::size_t WriteFormsList(platform::ByteLineReader& sortedFile, const std::string& path, yo::Reporter& reporter);
// The same into out, which is left finished (platform::Utf8LineWriter::Finish) for the
// caller to commit.
std::size_t WriteFormsList(platform::ByteLineReader& sortedFile, platform::Utf8LineWriter& out, yo::Reporter& reporter);

}  // namespace converter
