#include "checker/Abbreviations.h"

#include <algorithm>
#include <iterator>

namespace checker {
namespace {

// Abbreviations with "е" in common use in Russian bibliographic and reference text, as
// GOST R 7.0.12-2011 (abbreviation of words and word combinations in Russian) lists them,
// and a few of everyday text ("т. е."). Only those whose letters could be read as a word
// with "ё" matter; the list keeps a few more so that it reads as a list of abbreviations.
// Sorted by code unit, for the binary search.
constexpr std::u16string_view kAbbreviations[] = {
    u"е",        // то есть (т. е.)
    u"еж",       // ежегодный, ежегодник
    u"ежедн",    // ежедневный
    u"ежемес",   // ежемесячный
    u"еженед",   // еженедельный
    u"жен",      // женский
    u"лег",      // легкий
    u"мед",      // медицинский
    u"нем",      // немецкий
    u"пер",      // перевод, переулок, переработанный
    u"перераб",  // переработанный
    u"сев",      // северный
    u"сел",      // сельский, село
    u"сем",      // семейный
    u"сер",      // серия
    u"стер",     // стереотипный
    u"тел",      // телефон
    u"учеб",     // учебный
    u"чет",      // четный
};

}  // namespace

bool IsCommonAbbreviation(std::u16string_view lowerWord) {
  return std::binary_search(std::begin(kAbbreviations), std::end(kAbbreviations), lowerWord);
}

}  // namespace checker
