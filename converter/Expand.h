#pragma once
// First stage of a conversion: every form of the dictionary becomes one work line
// "form, lemma" in the expanded work file, endings joined to a stem for a few fixed lemmas.
#include <string>

#include "platform/RunProgress.h"

namespace converter {

// Reads the dictionary at dictionaryPath line by line (a hunspell ".dic" with its ".aff"
// beside it as the lemmas and forms its affix rules give, see HunspellDictionary.h) and
// writes the work file at workFilePath (replacing any file there), showing a message for
// each faulty entry. The
// dictionary is opened first: one that cannot be read leaves the work file as it was.
// Streams: memory does not grow with the dictionary. Input/output failures raise
// platform::IoError. encoding: the dictionary's, any name ICU knows; empty or UTF-8 for
// its bytes as they stand (a hunspell pair: empty for the encoding of its SET line). With a
// progress: the share of the dictionary read is reported and the cancel flag checked at every
// line (at every entry of a hunspell pair).
void ExpandDictionary(const std::string& dictionaryPath, const std::string& workFilePath,
                      const std::string& encoding = {}, platform::RunProgress* progress = nullptr);

}  // namespace converter
