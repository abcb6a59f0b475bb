#pragma once
// Second stage of a conversion: the expanded work lines sorted into the sorted work file,
// then gathered into the forms list, one line per form with all its lemmas.
#include <memory>
#include <string>

#include "platform/LineReader.h"
#include "platform/LineWriter.h"
#include "platform/RunProgress.h"

namespace converter {

// Loads the expanded work file, shows "About to sort N", sorts, shows "Sorting done" and
// saves the lines as the sorted work file (replacing any file there). With a progress: the
// stages sorting and writing, the cancel flag checked after the sort and at every line.
void SortWorkFile(const std::string& expandedPath, const std::string& sortedPath,
                  platform::RunProgress* progress = nullptr);

// Opens the sorted work file for WriteFormsList and reads past its first three bytes (its
// byte-order mark) without looking at them; stops early at a line end. The run opens it
// before it asks where the forms list goes.
std::unique_ptr<platform::ByteLineReader> OpenSortedWorkFile(const std::string& path);

// Reads sortedFile (as OpenSortedWorkFile left it) to its end and writes the forms list at path:
// repeated lines dropped, one line per form text with its lemmas in sorted order.
// The forms list replaces any file at path only once it is complete. Closes both files.
// Returns the number of forms lines written. With a progress: the bytes read so far of the
// stage the caller has begun, the cancel flag checked at every batch of lines (a cancelled
// list replaces nothing).
std::size_t WriteFormsList(platform::ByteLineReader& sortedFile, const std::string& path,
                           platform::RunProgress* progress = nullptr);
// The same into out, which is left finished (platform::Utf8LineWriter::Finish) for the
// caller to commit.
std::size_t WriteFormsList(platform::ByteLineReader& sortedFile, platform::Utf8LineWriter& out,
                           platform::RunProgress* progress = nullptr);

}  // namespace converter
