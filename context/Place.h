#pragma once
// An occurrence as the decider reads it: its homograph, its surroundings and what the rules
// say of it. The decider goes on to the decision list when the rules leave the place; the
// model builder's feature dump (bench/context) reads places the same way.
#include <cstddef>
#include <optional>
#include <string_view>

#include "context/Decide.h"
#include "context/Homographs.h"
#include "context/Surroundings.h"

namespace context {

struct Place {
  const Homograph* homograph = nullptr;
  Surroundings around;
  std::optional<Decision> byRules;  // nullopt: left to the decision list
};

// The place of the occurrence text[begin, end) of yoWord (the arguments of Decide); false
// for an occurrence that Decide answers undecided whatever its context.
bool PlaceOf(std::u16string_view text, std::size_t begin, std::size_t end, std::u16string_view yoWord, Place& place);

}  // namespace context
