#pragma once
// First stage of a conversion: every form of the dictionary becomes one work line
// "form, lemma" in the expanded work file, endings joined to a stem for a few fixed lemmas.
#include <cstddef>
#include <string>

#include "yo/Reporter.h"

namespace converter {

class YoWords;

// Reads the dictionary at dictionaryPath line by line (a hunspell ".dic" with its ".aff"
// beside it as the lemmas and forms its affix rules give, see HunspellDictionary.h) and
// writes the work file at workFilePath (replacing any file there), reporting a message for
// each faulty entry. Returns the number of entries read: the lines with a "#", each a lemma
// and its forms. The dictionary is opened first: one that cannot be read leaves the work
// file as it was. Streams: memory does not grow with the dictionary. Input/output failures
// raise platform::IoError. encoding: the dictionary's, any name ICU knows; empty or UTF-8
// for its bytes as they stand (a hunspell pair: empty for the encoding of its SET line).
// The stage is Reading, of the dictionary's bytes (a hunspell pair: of unknown size); the
// bytes read are reported and the cancel polled at every line (every entry of a hunspell pair).
//
// yoWords, when given: the words of the ё-dictionaries merged into the conversion. After the
// dictionary's work lines come those of the words it does not give as forms, each "word, word"
// (the word its own lemma, as a lemma's own form is in a dictionary of lemmas and forms), once
// each, in the order of yoWords; a word the dictionary gives has only the dictionary's lemmas.
std::size_t ExpandDictionary(const std::string& dictionaryPath, const std::string& workFilePath, yo::Reporter& reporter,
                             const std::string& encoding = {}, const YoWords* yoWords = nullptr);

}  // namespace converter
