#pragma once
// Third stage of a conversion: the forms with "ё" picked out of the forms list, each with
// the neighbouring lines of its homographs.
#include <string>
#include <vector>

namespace converter {

// Loads the forms list at path and returns, in file order, one ё line (yolist/YoListFormat.h)
// for each forms line whose form (the text before its first ", ") contains "ё": that line,
// then as its homographs each neighbouring line whose form equals it at
// Sensitivity::kLetters, those above first (nearest first), then those below (nearest
// first). The lines are in UTF-8, as saving them writes them (the forms list's lines as a
// decoded and saved line would be: each invalid UTF-8 sequence becomes U+FFFD), and are
// collected on several threads.
std::vector<std::string> CollectYoLines(const std::string& path);

}  // namespace converter
