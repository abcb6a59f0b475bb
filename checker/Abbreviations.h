#pragma once
// Common Russian abbreviations that are spelled like a word with "е" whose "ё" form is
// another word: "мед." (медицинский) is not "мёд", "т. е." is not "ё". A word of the text
// that stands right before "." and is in this list is taken for the abbreviation when the
// sentence goes on after the dot (Places.cpp).
#include <string_view>

namespace checker {

// Whether lowerWord (in lower case, without its dot) is one of the listed abbreviations.
bool IsCommonAbbreviation(std::u16string_view lowerWord);

}  // namespace checker
