#pragma once
// Counting the distinct words of a text on many threads, and putting them in the word
// list's order, with a cost that grows with the vocabulary divided by the cores: each
// thread counts into a table of its own, split by hash into shards; shard k of every table
// is then merged, given its sort keys and sorted by one thread, the shards on all cores at
// once; the sorted shards are merged in ranges, each range on a thread of its own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "checker/WordList.h"

namespace checker {

// Occurrences of distinct byte strings: an open-addressing table of a power-of-two size
// (a lookup costs a mask, not a division); the strings' bytes lie one after the other in
// one buffer, so a new string costs no allocation of its own.
class WordCounts {
 public:
  // Adds n (at least 1) occurrences of word, whose HashOfWord is hash.
  void Add(std::string_view word, std::size_t hash, uint64_t n);
  // Takes back n of the occurrences added; a word left with none is no longer visited.
  void Subtract(std::string_view word, std::size_t hash, uint64_t n);
  std::size_t Size() const { return used_; }
  // Calls visit(word, hash, count) for every distinct word.
  template <typename Visit>
  void ForEach(const Visit& visit) const {
    for (const Slot& slot : slots_)
      if (slot.count != 0 && slot.count != kGone) visit(WordOf(slot), slot.hash, slot.count);
  }
  // Gives the memory back.
  void Release();

 private:
  struct Slot {
    std::size_t hash = 0;
    std::size_t offset = 0;
    std::size_t length = 0;
    uint64_t count = 0;  // 0: the slot is free
  };
  static constexpr uint64_t kGone = UINT64_MAX;  // a word whose occurrences were all taken back
  std::string_view WordOf(const Slot& slot) const { return std::string_view(bytes_).substr(slot.offset, slot.length); }
  void Grow();
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t used_ = 0;
  std::string bytes_;
};

std::size_t HashOfWord(std::string_view word);

// One thread's counts, in shards by hash: shard k of two tables holds the same words.
class ShardedWordCounts {
 public:
  static constexpr unsigned kShards = 64;
  ShardedWordCounts() : shards_(kShards) {}
  void Add(std::string_view word, uint64_t n = 1) {
    const std::size_t hash = HashOfWord(word);
    shards_[ShardOf(hash)].Add(word, hash, n);
  }
  WordCounts& Shard(unsigned k) { return shards_[k]; }
  static unsigned ShardOf(std::size_t hash) { return static_cast<unsigned>(hash >> 58); }

 private:
  std::vector<WordCounts> shards_;
};

// A word of the tables is a kept word as the temporary word file has it (at most 32
// characters, a longer one shortened already), held as its UTF-16 code units.
std::string_view BytesOfWord(std::u16string_view word);

// The counted words of the tables together, in the order the sort and count passes give
// the temporary word file of the same words (BytesOfWord), the line of each that word
// filled with spaces to 32 columns. Empty when the tables are. The occurrences in takenBack
// (if not null), which the tables hold too, are taken off first. The tables are emptied on
// the way. Runs on `threads` threads (0: one per core).
std::vector<CountedWord> SortedCountedWords(std::vector<ShardedWordCounts>& tables,
                                            ShardedWordCounts* takenBack = nullptr, unsigned threads = 0);

}  // namespace checker
