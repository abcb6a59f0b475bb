#pragma once
// A run over many texts at once: the ё-form list is read once and shared, the texts are
// checked on all cores, and what the user sees is as if they had been checked one after the
// other in the order given: each text's messages together, in that order, each prefixed
// with the text's path, each text's own hits file as a run on it alone writes it. A text
// that fails does not stop the others.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "checker/CheckOptions.h"
#include "checker/WordList.h"

namespace checker {

struct CorpusRun {
  std::vector<std::string> texts;      // as given on the command line
  CheckOptions options;                // for every text; its word list path is set per text
  std::optional<std::string> summary;  // the hits file of all texts together, if asked
};

// Runs the checks; messages go to standard error. Returns 0 when every text was checked
// (and the summary written), else 1. Errors of the run itself (the ё-form list, an
// existing summary file) are shown before any text is read.
int CheckCorpus(const CorpusRun& run);

// The word list of several texts together: the texts' counted words, each list in the word
// list's order, merged into one list in that order, the counts of a word that is in
// several lists added up.
std::vector<CountedWord> MergeCountedWords(const std::vector<std::vector<CountedWord>>& lists);

// The summary's header names the texts by their number: "1 text", "12 texts".
std::string TextsByCount(std::size_t count);

}  // namespace checker
