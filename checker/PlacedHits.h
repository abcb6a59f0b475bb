#pragma once
// What a check's result keeps for its corrected copy: the hits it placed, the text as read,
// and every occurrence of a hit with its letters.
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "checker/CheckOptions.h"
#include "checker/Places.h"
#include "checker/Restore.h"
#include "yo/Check.h"

namespace checker {

struct PlacedHits {
  HitTable table;
  std::unique_ptr<TextImage> image;
  std::vector<Occurrence> occurrences;  // in text order
  // The index in the result's hits of each hit of the table.
  std::unordered_map<const HitWord*, std::size_t> hitIndex;
};

// How the places of the hits are found: the text at textPath read as options say, in
// `encoding` (empty for UTF-8), the reading's messages to the options' reporter.
struct PlaceReading {
  std::string textPath;
  std::string encoding;
  const CheckOptions& options;
};

// Fills the result's hits from these hit lines (each word once, in the order of its first
// line, the lines' counts added up) and, with a reading, the place of every occurrence of
// them in the text; keeps what the corrected copy is made from.
void FillHits(const std::vector<std::u16string>& hitLines, const PlaceReading* reading, yo::CheckResult& result);

}  // namespace checker
