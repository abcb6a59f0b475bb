#pragma once
// What the run over several texts (yo/CheckTexts.h) is made of: the summary's word list
// and its header.
#include <cstddef>
#include <string>
#include <vector>

#include "checker/WordList.h"

namespace checker {

// The word list of several texts together: the texts' counted words, each list in the word
// list's order, merged into one list in that order, the counts of a word that is in
// several lists added up.
std::vector<CountedWord> MergeCountedWords(const std::vector<std::vector<CountedWord>>& lists);

// The summary's header names the texts by their number: "1 text", "12 texts".
std::string TextsByCount(std::size_t count);

}  // namespace checker
