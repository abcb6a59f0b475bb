#pragma once
// The model of the places the rules leave: for each homograph it learned, a weight per
// neighbour pattern (Features.h), learned by logistic regression from texts that write
// "ё" consistently (bench/context/build_model.py). The weights of the patterns of a place
// add up to the log-odds of the "ё" word; the place is decided when the reading is at least
// `decide` probable, and the pattern that pulls hardest that way is the reason.
//
// Its file (UTF-8, one entry a line, fields split by tabs):
//   decide <TAB> P                         the probability a decision needs, in (0.5, 1)
//   WORD <TAB> PATTERN <TAB> FIRST <TAB> SECOND <TAB> WEIGHT
// WORD is a homograph's "е" spelling, PATTERN a name of PatternName, FIRST and SECOND its
// parts (keys, may be empty), WEIGHT a decimal number. A homograph without a "-" (kAlone)
// entry was not learned: its places the rules leave stay undecided. Empty lines and lines
// starting with "#" are passed over.
#include <cstdint>
#include <string_view>
#include <vector>

#include "context/Features.h"

namespace context {

// The text of context/data/model.tsv, compiled in (generated at build time).
extern const std::string_view kShippedModel;

class Model {
 public:
  // The model of this text; throws std::invalid_argument naming the line for a line that
  // is none of the above, a weight that is no number, or no `decide` in (0.5, 1).
  static Model Parse(std::string_view text);
  // The model shipped with the library (context/data/model.tsv), parsed on first use.
  static const Model& Shipped();

  // The weight of a pattern (by FeatureHash); nullptr when the model does not have it.
  const float* Find(uint64_t hash) const;

  // The log-odds a decision needs: ln(decide / (1 - decide)).
  double decideLogOdds() const { return decideLogOdds_; }
  std::size_t size() const { return size_; }

 private:
  void Insert(uint64_t hash, float weight);

  // Open addressing with linear probing; a slot with hash 0 is empty (a pattern whose hash
  // is 0 is stored under 1: the lookup does the same).
  std::vector<uint64_t> hashes_;
  std::vector<float> weights_;
  std::size_t size_ = 0;
  double decideLogOdds_ = 0;
};

}  // namespace context
