#pragma once
// First stage of a conversion: every form of the dictionary becomes one work line
// "form, lemma" in the expanded work file, endings joined to a stem for a few fixed lemmas.
#include <cstddef>
#include <string>
#include <string_view>

namespace lexpand {

// Positions count UTF-16 code units from 1. If "#" occurs at or after pos, lemma gets the
// text from pos up to it and pos moves just past it; otherwise lemma is empty and pos
// becomes length + 1. A pos of 0 is taken as 1.
void TakeLemma(std::u16string_view line, std::size_t& pos, std::u16string& lemma);

// As TakeLemma for ",", except that without a further "," field gets the rest of the line
// (empty when pos is past its end).
void TakeField(std::u16string_view line, std::size_t& pos, std::u16string& field);

// Reads the dictionary at dictionaryPath line by line and writes the work file at
// workFilePath (replacing any file there), showing a message for each faulty entry. The
// dictionary is opened first: one that cannot be read leaves the work file as it was.
// Streams: memory does not grow with the dictionary. Input/output failures raise
// platform::IoError.
void ExpandDictionary(const std::string& dictionaryPath, const std::string& workFilePath);

}  // namespace lexpand
