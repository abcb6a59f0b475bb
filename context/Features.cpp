#include "context/Features.h"

namespace context {
namespace {

constexpr std::array<std::string_view, kPatternCount> kNames = {"lr",  "r2",  "l2",  "r",   "l",
                                                                "r~3", "r~2", "l~3", "l~2", "-"};

constexpr uint64_t kFnvOffset = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

void Mix(uint64_t& hash, uint32_t value) {
  hash ^= value;
  hash *= kFnvPrime;
}

void MixText(uint64_t& hash, std::u16string_view text) {
  for (char16_t ch : text) Mix(hash, ch);
  Mix(hash, 0x10000u);  // a separator no code unit equals
}

// The last n letters of a word that is at least minimum long; empty otherwise.
std::u16string_view Ending(const Token& token, std::size_t n, std::size_t minimum) {
  if (token.kind != TokenKind::kWord || token.key.cut || token.key.size < minimum) return {};
  return token.key.View().substr(token.key.size - n);
}

void Add(Features& features, Pattern pattern, std::u16string_view first, std::u16string_view second = {}) {
  features.items[features.size++] = Feature{pattern, first, second};
}

}  // namespace

std::string_view PatternName(Pattern pattern) {
  auto index = static_cast<std::size_t>(pattern);
  return index < kNames.size() ? kNames[index] : std::string_view{};
}

bool PatternOfName(std::string_view name, Pattern& pattern) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) {
      pattern = static_cast<Pattern>(i);
      return true;
    }
  }
  return false;
}

uint64_t FeatureHash(std::u16string_view word, Pattern pattern, std::u16string_view first, std::u16string_view second) {
  uint64_t hash = kFnvOffset;
  MixText(hash, word);
  Mix(hash, static_cast<uint32_t>(pattern));
  MixText(hash, first);
  MixText(hash, second);
  return hash;
}

Features FeaturesOf(const Surroundings& around) {
  Features features;
  const Token& l1 = around.left[0];
  const Token& l2 = around.left[1];
  const Token& r1 = around.right[0];
  const Token& r2 = around.right[1];
  Add(features, Pattern::kLeftRight, l1.key.View(), r1.key.View());
  if (r1.kind != TokenKind::kEdge && r2.kind != TokenKind::kNone) {
    Add(features, Pattern::kRightTwo, r1.key.View(), r2.key.View());
  }
  if (l1.kind != TokenKind::kEdge && l2.kind != TokenKind::kNone) {
    Add(features, Pattern::kLeftTwo, l2.key.View(), l1.key.View());
  }
  Add(features, Pattern::kRight, r1.key.View());
  Add(features, Pattern::kLeft, l1.key.View());
  if (auto e = Ending(r1, 3, 5); !e.empty()) Add(features, Pattern::kRightEnding3, e);
  if (auto e = Ending(r1, 2, 4); !e.empty()) Add(features, Pattern::kRightEnding2, e);
  if (auto e = Ending(l1, 3, 5); !e.empty()) Add(features, Pattern::kLeftEnding3, e);
  if (auto e = Ending(l1, 2, 4); !e.empty()) Add(features, Pattern::kLeftEnding2, e);
  Add(features, Pattern::kAlone, {});
  return features;
}

}  // namespace context
