#pragma once
// A whole text file read as a list of lines, in the encoding its byte-order mark names.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Loads a text file: the encoding comes from the byte-order mark (UTF-8, UTF-16 LE or BE);
// a file without a mark is read as UTF-8, this system's 8-bit code page. The mark is not
// part of the first line. Lines break at CR LF, CR or LF; the ending after the last line
// makes no empty line. Throws IoError when the file cannot be opened or read.
std::vector<std::u16string> LoadStringList(const std::string& path);

// The same lines, held in a few buffers instead of a string each: for a large list that is
// read once and kept to the end of the run, made and given back in a few allocations.
struct StringListView {
  std::vector<std::u16string> buffers;
  std::vector<std::u16string_view> lines;  // into buffers
};
StringListView LoadStringListView(const std::string& path);
// The lines of a file's bytes as LoadStringListView reads them.
StringListView StringListViewOf(std::string_view bytes);

}  // namespace platform
