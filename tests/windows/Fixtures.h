#pragma once
// Small inputs for whole runs of the two windows, with the outputs the runs must give.
#include <QString>

#include <string>

#include "ModalDriver.h"

namespace windows_test {

// A dictionary of two lemmas: ёлка (two forms) and елка, the homograph that the ё-form list
// joins to ёлка.
inline const std::string kDictionary = "ёлка#ёлка,ёлки\nелка#елка\n";
// The forms list: sorted by form, е before ё, then the letters.
inline const std::initializer_list<std::string> kFormsList = {"елка, елка", "ёлка, ёлка", "ёлки, ёлка"};
// The ё-form list: ёлка with its homograph елка; ёлки has none.
inline const std::initializer_list<std::string> kYoList = {"ёлка, ёлка — елка, елка", "ёлки, ёлка"};

inline const QString kOpenDictionaryTitle = QStringLiteral("File containing lemma & forms data");
inline const QString kSaveFormsTitle = QStringLiteral("File to save form & lemmas data");
inline const QString kSaveYoTitle = QStringLiteral("File to save form & lemmas data for words containing “ё”");
inline const QString kOpenTextTitle = QStringLiteral("File containing text");

// A text with three words that have "е" and a ё form, and one written with "ё" already.
inline const std::string kText = "Елка и елка, ёлки и елки.\n";

// The word-list line of a word seen count times: the word in 32 columns, the count in 8.
std::string WordListLine(const std::u16string& word, int count);

// The hits file that the check of kText against kYoList writes for baseName.
std::string ExpectedHits(const std::string& baseName);

}  // namespace windows_test
