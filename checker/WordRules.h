#pragma once
// Which words of a text go into its word list, and how they are written there: the word
// mask, the lower case it is matched against, and the shortening of a word too long for
// the word list's 32 columns.
#include <string>
#include <string_view>

#include "checker/WordList.h"

namespace checker {

// Whether the word goes into the word list: its lower-case form matches the mask.
bool IsRetained(std::u16string_view word, std::u16string_view mask);

// Wildcard test of the word mask: "*" in mask stands for any run of characters; a leading
// "~" of the subject (the tokenizer's mark of a non-lexical word) is passed over.
bool MaskMatches(std::u16string_view subject, std::u16string_view mask);

// Lower case by ICU's full-text lower-casing (root locale).
std::u16string LowerCase(std::u16string_view text);

// Whether the word has "е" or "Е": under the default mask, exactly the words it keeps.
bool HasIe(std::u16string_view word);

// Under the default mask, whether a token may give a word (it has "е" or "Е") or a message
// of SplitToken's (it has "«"); most tokens have neither and are done with at once.
bool MayGiveWordOrMessage(std::u16string_view token);

// A word longer than the 32 columns as the word list keeps it: its first 31 characters and
// "*"; and the warning shown for each occurrence of one ("Rabhadh! Gearradh goirid …").
std::u16string ShortenedWord(std::u16string_view word);
std::u16string LongWordWarning(std::u16string_view shortened);

// The word of the word list that an occurrence of word counts for: a word over 32
// characters shortened (ShortenedWord, kept in storage), any other without the characters
// U+0020 and below at its end (the list fills its columns with spaces, so a tab or a
// control character there is not told from the filling). The check keeps its words by
// it and the places are found by it, so the two cannot disagree on a word's bounds.
std::u16string_view ListedWord(std::u16string_view word, std::u16string& storage);
// word without the characters U+0020 and below at its end, as ListedWord drops them.
std::u16string_view WithoutTrailingBlanks(std::u16string_view word);

// The word of a temporary word file line: its first 32 characters without the trailing
// characters U+0020 and below.
std::u16string_view WordOfTempWordLine(std::u16string_view line);

}  // namespace checker
