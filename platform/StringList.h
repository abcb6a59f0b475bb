#pragma once
// Whole-file lists of lines.
#include <string>
#include <vector>

#include "platform/LineWriter.h"

namespace platform {

// Loads a text file: the encoding comes from the byte-order mark (UTF-8, UTF-16 LE or BE);
// a file without a mark is read as UTF-8, this system's 8-bit code page. The mark is not
// part of the first line. Lines break at CR LF, CR or LF; the ending after the last line
// makes no empty line.
std::vector<std::u16string> LoadStringList(const std::string& path);

// Saves as UTF-8: the mark first, CR LF after every line.
void SaveStringList(const std::vector<std::u16string>& lines, const std::string& path,
                    WriteMode mode);

}  // namespace platform
