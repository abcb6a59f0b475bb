#pragma once
// First stage of a conversion: every form of the dictionary becomes one work line
// "form, lemma" in workfile1.txt, endings joined to a stem for a few fixed lemmas.
#include <cstddef>
#include <string>
#include <string_view>

namespace lexpand {

// The work file this stage writes, in the current directory.
inline constexpr char kExpandedWorkFile[] = "workfile1.txt";

// Positions count UTF-16 code units from 1. If "#" occurs at or after pos, lemma gets the
// text from pos up to it and pos moves just past it; otherwise lemma is empty and pos
// becomes length + 1. A pos of 0 is taken as 1.
void TakeLemma(std::u16string_view line, std::size_t& pos, std::u16string& lemma);

// As TakeLemma for ",", except that without a further "," field gets the rest of the line
// (empty when pos is past its end).
void TakeField(std::u16string_view line, std::size_t& pos, std::u16string& field);

// Reads the dictionary at path line by line and writes workfile1.txt, showing a message
// for each faulty entry. Streams: memory does not grow with the dictionary.
// Input/output failures raise platform::IoError.
void ExpandDictionary(const std::string& path);

}  // namespace lexpand
