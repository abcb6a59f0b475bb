#pragma once
// The ё-hit matcher: merges the text's word list with the ё-form list in one forward pass
// over both (both are in collation order) and writes the hits file next to the text, one
// hit line for each word that a ё form matches when "е" and "ё", case, stress marks and
// punctuation are disregarded (sensitivity 3) but that is not yet written like it
// (sensitivity 2), or whose ё line carries the homograph mark.
#include <string>
#include <string_view>
#include <vector>

namespace yofind {

// The ё-form list read by the matcher: "kelmora_forms_e.txt" in the working folder unless set.
extern std::string YoListPath;

// Every line of the ё-form list, held for one merge.
extern std::vector<std::u16string> YoList;

inline constexpr char kWordListName[] = "workfile0.txt";

// Writes baseName + "_hits.txt" from the word list file "workfile0.txt" and the ё-form
// list. Refuses (platform::EndProgramError) if the hits file exists, before writing or
// when it appears while the file is written; raises every input/output error.
void WriteHits(const std::string& baseName);

// The same for a text that gave no word: the hits file holds its header and the empty
// line only. The ё-form list is still loaded, so a missing one is reported the same way.
void WriteHitsWithoutWords(const std::string& baseName);

// Starts reading the ё-form list at YoListPath, and making the sort keys of its forms, in a
// second thread, for the next WriteHits (or WriteHitsWithoutWords) of this run to take
// over when it reads the same path. What the reading raises is raised there, as without
// it. A pipe or a device is not read ahead.
void PreloadYoList();
// Waits for the preload, if any, and drops it.
void DiscardPreloadedYoList();

// The merge over any word list file (the word-list lines of the word list builder).
void WriteHitsFrom(const std::string& baseName, const std::string& wordListName);

// "Words in " + baseName + " with near-homographs in “ё”"; bytes of the path that are not
// UTF-8 show as U+FFFD.
std::u16string HitsHeader(const std::string& baseName);

// The form of a ё line: the text before its first ",".
std::u16string_view FormOfYoLine(std::u16string_view line);

// The word of a word-list line: the text before its first " ".
std::u16string_view WordOfListLine(std::u16string_view line);

// A ё line marked as a homograph carries U+2013 EN DASH anywhere; its every match is a hit.
bool HasHomographMark(std::u16string_view line);

}  // namespace yofind
