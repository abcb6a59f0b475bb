#pragma once
// The reading of one occurrence of a homograph from the words around it: the "ё" word,
// the "е" word, or undecided, with the reason a user can be shown.
//
// A few homographs are known (Knows): все/всё, всем/всём, нем/нём, чем/чём, перед/перёд,
// объем/объём, небо/нёбо, самое/самоё, зерна/зёрна, черно/чёрно, темно/тёмно, черным/чёрным,
// темным/тёмным, берет/берёт and the verb forms of -знать beside -знавать (узнаем/узнаём,
// распознает/распознаёт, ...). Grammar rules come first (the case a preposition asks for,
// set compounds such as "всё-таки", "вот и всё", "чёрно-белый", the usual
// reading of "перед"); what they leave is read by a logistic model of the neighbour
// patterns learned from texts that write "ё" consistently (context/data/model.tsv, made by
// bench/context/build_model.py), which decides where one reading is at least 90 % probable
// and names the pattern that pulled hardest towards it. A place that neither makes clear
// stays undecided.
//
// Only the occurrence's sentence counts, and within it at most two words or punctuation
// marks on each side, so the decision is the same whatever else of the text is given, as
// long as the sentence is inside it. A sentence ends at ".", "!", "?" or "…" followed by
// an upper-case letter, an opening quote or dash, a line break or the end of the text; at
// an empty line; and at a line break unless the next line goes on in lower case. The edges
// of the given text count as sentence edges.
//
// Everything is read-only once built (the tables on first use, thread-safely), so any
// number of threads may decide at once.
#include <cstddef>
#include <string>
#include <string_view>

namespace context {

enum class Choice { kYo, kYe, kUndecided };

struct Decision {
  Choice choice = Choice::kUndecided;
  // Why, in a few words with the deciding neighbours as the text writes them:
  // "after «в»", "before «равно»", "sentence start, before «люди»", "in «всё-таки»",
  // "usual reading". Empty when undecided.
  std::u16string reason;
};

// Whether the decider knows the homograph whose "ё" spelling is yoWordLower (lower case;
// for a hyphenated word, its part with "ё": "всё-таки" is known through "всё"). For any
// other word Decide is always undecided.
bool Knows(std::u16string_view yoWordLower);

// The reading of the occurrence text[begin, end): the word as the text writes it, with "е"
// where yoWord has "ё" (any case, ALL CAPS too; stress marks and soft hyphens inside are
// passed over), a whole word or a whole part of a hyphenated word ("все" in "все-таки"),
// or the whole hyphenated word ("все-таки" with yoWord "всё-таки"). yoWord is the same
// word with its "ё" put back, in any case. text is what surrounds the occurrence, in
// UTF-16: at least its sentence (see above). Undecided, never an error, when begin and end
// do not mark such an occurrence (out of range, empty, inside a longer word, letters that
// do not match yoWord) or when the homograph is not known.
Decision Decide(std::u16string_view text, std::size_t begin, std::size_t end, std::u16string_view yoWord);

}  // namespace context
