#pragma once
// The neighbour patterns of an occurrence that the decision list knows readings of, each
// with the text key it is stored under in context/data/decisions.tsv and its hash, by which
// the list is looked up. The model builder reads the same patterns from texts through
// bench/context's feature dump, so what is learned and what is looked up cannot differ.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "context/Surroundings.h"

namespace context {

// The patterns, in the order that breaks a tie between two equally sure ones.
enum class Pattern : uint8_t {
  kLeftRight,     // the tokens on both sides: "sentence start, before «люди»"
  kRightTwo,      // the next two tokens: "before «, что»"
  kLeftTwo,       // the two tokens before: "after «вот и»"
  kRight,         // the next token: "before «равно»"
  kLeft,          // the token before: "after «это»"
  kRightEnding3,  // the next word's last three letters (a word of five or more)
  kRightEnding2,  // its last two letters (a word of four or more)
  kLeftEnding3,   // the same for the word before
  kLeftEnding2,
  kAlone,  // none: how the word reads anywhere ("usual reading")
};
inline constexpr std::size_t kPatternCount = 10;

// The pattern's name in the decision list's file: "lr", "r2", "l2", "r", "l", "r~3", "r~2",
// "l~3", "l~2", "-"; empty for a value out of range.
std::string_view PatternName(Pattern pattern);
// The pattern of a name; false when name is none of them.
bool PatternOfName(std::string_view name, Pattern& pattern);

// A pattern as it occurs at one place: its two parts (keys of tokens, endings, or empty).
struct Feature {
  Pattern pattern = Pattern::kAlone;
  std::u16string_view first;
  std::u16string_view second;
};

// The hash of the pattern with these parts for the homograph whose "е" spelling (a key) is
// word: the decision list's lookup key.
uint64_t FeatureHash(std::u16string_view word, Pattern pattern, std::u16string_view first, std::u16string_view second);

// The patterns of these surroundings, in the order of Pattern, only those that occur
// (the endings only for words; a two-token pattern only when the first is no sentence
// edge). The views point into around.
struct Features {
  std::array<Feature, kPatternCount> items;
  std::size_t size = 0;
};
Features FeaturesOf(const Surroundings& around);

}  // namespace context
