#pragma once
// What the front ends print of a check's result: the hits file and the places' lines.
#include <string>
#include <string_view>
#include <vector>

#include "yo/Check.h"

namespace yo {

// "Words in " + headerName + " with near-homographs in “ё”"; bytes of the name that are
// not UTF-8 show as U+FFFD.
std::u16string HitsHeader(const std::string& headerName);

// The bytes of a hits file: the byte-order mark, the header, an empty line, the hit lines,
// CR LF after each.
std::string HitsFileBytes(std::u16string_view header, const std::vector<std::u16string>& hitLines);

// Writes the result's hits file, result.baseName + "_hits.txt", headed by its base name.
// Refuses (yo::Refusal) when it exists, before writing or when it appears meanwhile; never
// leaves it half-written. Its permission bits are no wider than the text's at
// result.textPath (and the umask's), as it tells the text's words.
void WriteHitsFile(const CheckResult& result);

// The hits file a check of the text at textPath writes: its path up to the first "." of
// its file name, then "_hits.txt".
std::string HitsPathOf(const std::string& textPath);

// The line of a place for an editor's list of places:
// "PATH:LINE:COLUMN: WORD → ЁWORD", then " (homograph: актер)" for a hit with homographs
// and " (abbreviation, left alone)" for an abbreviation; a word without a place is
// "PATH: WORD → ЁWORD (no place: ...)". PATH is shownPath.
std::string WhereLine(const std::string& shownPath, const CheckResult& result, const Place& place);

// How the line of a place counts its COLUMN: in characters (code points) from 1, or in
// bytes of the line's UTF-8 from 1 (for a UTF-8 text, its own bytes), as the editors
// that count bytes read it (Vim's and Neovim's "%c" in an errorformat).
enum class WhereColumns { kCharacters, kUtf8Bytes };
// The same line with its COLUMN counted as columns says; kUtf8Bytes needs the result's
// places found (FindPlaces, PlaceListedHits), else the column is in characters.
std::string WhereLine(const std::string& shownPath, const CheckResult& result, const Place& place,
                      WhereColumns columns);

}  // namespace yo
