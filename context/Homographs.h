#pragma once
// The homographs the decider knows, and the grammar rules that decide some of their places
// before the model is asked.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "context/Decide.h"
#include "context/Surroundings.h"

namespace context {

// Which rules apply to a homograph.
enum class RuleSet : uint8_t {
  kNone,            // the model alone
  kAll,             // все: "вот и всё"; the plural before a plural pronoun or "люди"
  kPrepositional,   // нём, чём, всём: the "ё" word is the prepositional case, after о, в, на, при
  kPreposition,     // перед: a preposition before its word; перёд (the front) is rare
  kUsualYe,         // небо, самое: the "е" word but in a few set phrases
  kUsualYo,         // объём, распознаётся: the "е" word is rare or none in use
  kCompoundFirst,   // чёрно, тёмно: the first part of a compound ("чёрно-белый"); alone, the
                    // short form stressed on its ending ("темно") is as likely
  kVerbBesideNoun,  // берёт: the verb, but not where the noun (берет, a beret) may stand
};

struct Homograph {
  std::u16string_view ye;  // the "е" spelling (a key: lower case)
  std::u16string_view yo;  // the "ё" spelling, lower case
  RuleSet rules = RuleSet::kNone;
};

// The known homograph whose "е" spelling is the key ye; nullptr for any other.
const Homograph* HomographOfYe(std::u16string_view ye);
// The known homograph whose "ё" spelling is yo (lower case); nullptr for any other.
const Homograph* HomographOfYo(std::u16string_view yo);

// The decision of the rules at the occurrence text[begin, end) with these surroundings:
// a choice, undecided (the rules know the place is not clear), or nullopt when they leave
// it to the model. A hyphenated word is never left to the model. yoWord is the
// occurrence with its "ё", in the text's case, for the reason.
std::optional<Decision> DecideByRules(const Homograph& homograph, const Surroundings& around, std::u16string_view text,
                                      std::size_t begin, std::size_t end, std::u16string_view yoWord);

// "«" + text + "»", with every run of spaces or line breaks made one space.
std::u16string Quoted(std::u16string_view text);

}  // namespace context
