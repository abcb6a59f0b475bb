#include "context/Model.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/Utf.h"

namespace context {

namespace {

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

[[noreturn]] void Malformed(std::size_t lineNumber, std::string_view why) {
  throw std::invalid_argument("model line " + std::to_string(lineNumber) + ": " + std::string(why));
}

double Number(std::string_view field, std::size_t lineNumber) {
  std::string copy(field);
  std::size_t used = 0;
  double value = 0;
  try {
    value = std::stod(copy, &used);
  } catch (const std::exception&) {
    Malformed(lineNumber, "no number");
  }
  if (used != copy.size() || !std::isfinite(value)) Malformed(lineNumber, "no number");
  return value;
}

std::size_t SlotCountFor(std::size_t entries) {
  std::size_t slots = 16;
  while (slots < entries * 2) slots *= 2;
  return slots;
}

}  // namespace

Model Model::Parse(std::string_view text) {
  struct Entry {
    uint64_t hash;
    float weight;
  };
  std::vector<Entry> entries;
  double decide = 0;
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t newline = text.find('\n', start);
    std::string_view line =
        text.substr(start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
    start = newline == std::string_view::npos ? text.size() : newline + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    std::vector<std::string_view> fields = Fields(line);
    if (fields.size() == 2 && fields[0] == "decide") {
      decide = Number(fields[1], lineNumber);
      continue;
    }
    if (fields.size() != 5) Malformed(lineNumber, "not five fields");
    Pattern pattern;
    if (!PatternOfName(fields[1], pattern)) Malformed(lineNumber, "unknown pattern");
    auto weight = static_cast<float>(Number(fields[4], lineNumber));
    uint64_t hash = FeatureHash(platform::Utf8ToUtf16(fields[0]), pattern, platform::Utf8ToUtf16(fields[2]),
                                platform::Utf8ToUtf16(fields[3]));
    entries.push_back({hash, weight});
  }
  if (!(decide > 0.5 && decide < 1)) throw std::invalid_argument("model: no decide in (0.5, 1)");
  Model model;
  model.decideLogOdds_ = std::log(decide / (1 - decide));
  model.hashes_.assign(SlotCountFor(entries.size()), 0);
  model.weights_.assign(model.hashes_.size(), 0.0f);
  for (const Entry& e : entries) model.Insert(e.hash, e.weight);
  return model;
}

const Model& Model::Shipped() {
  static const Model model = Parse(kShippedModel);
  return model;
}

void Model::Insert(uint64_t hash, float weight) {
  if (hash == 0) hash = 1;
  std::size_t mask = hashes_.size() - 1;
  std::size_t slot = static_cast<std::size_t>(hash) & mask;
  while (hashes_[slot] != 0 && hashes_[slot] != hash) slot = (slot + 1) & mask;
  if (hashes_[slot] == 0) ++size_;
  hashes_[slot] = hash;
  weights_[slot] = weight;
}

const float* Model::Find(uint64_t hash) const {
  if (hashes_.empty()) return nullptr;
  if (hash == 0) hash = 1;
  std::size_t mask = hashes_.size() - 1;
  for (std::size_t slot = static_cast<std::size_t>(hash) & mask;; slot = (slot + 1) & mask) {
    if (hashes_[slot] == hash) return &weights_[slot];
    if (hashes_[slot] == 0) return nullptr;
  }
}

}  // namespace context
