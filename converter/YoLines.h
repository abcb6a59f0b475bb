#pragma once
// Third stage of a conversion: the forms with "ё" picked out of the forms list, each with
// the neighbouring lines of its homographs.
#include <cstddef>
#include <string>
#include <vector>

namespace converter {

class YoWords;

// Loads the forms list at path and returns, in file order, one ё line (yolist/YoListFormat.h)
// for each forms line whose form (the text before its first ", ") contains "ё": that line,
// then as its homographs each neighbouring line whose form equals it at
// Sensitivity::kLetters, those above first (nearest first), then those below (nearest
// first). The lines are in UTF-8, as saving them writes them (the forms list's lines as a
// decoded and saved line would be: each invalid UTF-8 sequence becomes U+FFFD), and are
// collected on several threads.
std::vector<std::string> CollectYoLines(const std::string& path);

// The kind of dictionary the forms list was made from besides the ё-dictionaries.
enum class MainDictionary {
  kLemmasAndForms,  // one spelling per word: an е-spelling it gives is a word of its own
  kHunspell,        // its е-spellings beside its ё words are spelling variants of them
};

struct MergedYoLines {
  std::vector<std::string> lines;  // the ё-form list, in file order
  std::size_t leftOut = 0;         // the malformed ё forms left out of it
};

// The ё-form list of a forms list that the ё-dictionaries of yoWords were merged into. A
// form's neighbours are the lines CollectYoLines gives it, in the same order; a ё-dictionary
// knows a form when YoWords::Of gives it as sure or unsure.
//
// The ё forms are the forms with "ё", and the forms with "Ё" a ё-dictionary knows. Left out,
// as a line and as anyone's homograph, is each ё form that a rare ё-dictionary lists (not
// counted in leftOut), and each ё form of a hunspell dictionary that no
// ё-dictionary knows and that
//   - has two or more letters "ё"/"Ё", or
//   - is, for one of its lemmas (the hunspell stems that give it), a form K of that lemma
//     that a ё-dictionary knows, then an ending that begins with a vowel letter, where no
//     vowel letter follows K's last "ё": the ё-dictionaries know the stem's form but not
//     this one, and the ending came after the ё's syllable, where the stress may move to
//     the ending, which then takes "е" (включён known: включёна, бельё: бельёа, грабёж:
//     грабёже; not ретушёван: ретушёвана, nor сманён: сманённою).
// The line of every other ё form F is F's forms-list line, then its homographs:
//   - no ё-dictionary knows F: every neighbour (the rule of CollectYoLines);
//   - a sure ё-dictionary knows F and no unsure one does, and the main dictionary gives no
//     neighbour without "ё"/"Ё" as a word of its own (a dictionary of lemmas and forms
//     does, a hunspell one does not): none;
//   - otherwise: the neighbours with "ё"/"Ё"; those without, when the main dictionary is a
//     dictionary of lemmas and forms; and when an unsure ё-dictionary knows F, its
//     е-spelling (ESpelling): the neighbour of that very spelling, or, when the forms list
//     has none, the е-spelling alone, after the neighbours.
MergedYoLines CollectYoLines(const std::string& path, const YoWords& yoWords, MainDictionary main);

}  // namespace converter
