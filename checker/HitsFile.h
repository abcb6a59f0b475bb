#pragma once
// The hits file: written by the check beside its text, or the user's copy of it with the
// lines of the words to leave alone deleted. Its format: UTF-8 with the byte-order mark, the
// header "Words in BASE with near-homographs in “ё”", an empty line, then one hit line per
// hit, CR LF after every line. A hit line is the word-list line (the word in 32 columns,
// its count in 8), ": " and the whole ё line it matched.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/Hits.h"

namespace checker {

// "Words in " + baseName + " with near-homographs in “ё”"; bytes of the path that are not
// UTF-8 show as U+FFFD.
std::u16string HitsHeader(const std::string& baseName);

// The bytes of a hits file with this header and these hit lines: the mark, the header, an
// empty line, the hit lines, CR LF after each.
std::string HitsFileBytes(std::u16string_view header, const std::vector<std::u16string>& hitLines);

// Writes the hits file at path: HitsHeader(headerName), an empty line and the hit lines.
// Refuses (platform::EndProgramError) if the file exists, before writing or when it appears
// while the file is written; raises every input/output error. With handOver, the finished
// file goes there instead of into place, and its refusal when the name was taken meanwhile
// is the taker's to make. With permissionsOf (the text's path), the file is no wider open
// than that file (platform::Utf8LineWriter::KeepNoWiderThan).
void WriteHitsFile(const std::string& path, const std::string& headerName, const std::vector<std::u16string>& hitLines,
                   const HitsHandOver& handOver = {}, const std::string& permissionsOf = {});

// A hits file read back as its lines: the header (the first line, when it is not a hit
// line) and every hit line, in the file's order, as the file has them. UTF-8, with or
// without the byte-order mark, or UTF-16 with its mark or, without one, plainly so for its
// zero bytes (platform::GuessEncoding); any other bytes are read as UTF-8.
struct HitsFileLines {
  std::u16string header;
  std::vector<std::u16string> hitLines;
};
HitsFileLines ReadHitLines(const std::string& path);

// The parts of a hit line: it is one when it has a word, then ": " and a ё line further on;
// nullopt for any other line.
struct HitLineParts {
  std::u16string_view word;    // the text before the first " "
  std::u16string_view yoLine;  // after the ": "
};
std::optional<HitLineParts> SplitHitLine(std::u16string_view line);

// A word listed with its dot ("мед."), without it: the abbreviation is meant.
std::u16string_view WithoutDot(std::u16string_view word);

// The word of a hit line as the hits are keyed: its word without the dot of an
// abbreviation ("мед." gives "мед"); empty for a line that is no hit.
std::u16string_view WordOfHitLine(std::u16string_view line);
// The count of a hit line: the number at the end of its word-list line, before ": "; 0
// for a line that is no hit or has no number there; the largest int64_t for a number
// beyond it.
int64_t CountOfHitLine(std::u16string_view line);

}  // namespace checker
