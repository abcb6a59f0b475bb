#include "checker/WordTables.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <queue>
#include <utility>

#include "collation/Collation.h"
#include "platform/Parallel.h"
#include "checker/WordRules.h"

namespace checker {

void WordCounts::Add(std::string_view word, std::size_t hash, uint64_t n) {
  if ((used_ + 1) * 2 > slots_.size()) Grow();
  for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
    Slot& slot = slots_[at];
    if (slot.count == 0) {
      slot = Slot{hash, bytes_.size(), word.size(), n};
      bytes_.append(word);
      ++used_;
      return;
    }
    if (slot.hash == hash && WordOf(slot) == word) {
      slot.count = slot.count == kGone ? n : slot.count + n;
      return;
    }
  }
}

void WordCounts::Subtract(std::string_view word, std::size_t hash, uint64_t n) {
  if (slots_.empty()) return;
  for (std::size_t at = hash & mask_; slots_[at].count != 0; at = (at + 1) & mask_) {
    Slot& slot = slots_[at];
    if (slot.hash != hash || slot.count == kGone || WordOf(slot) != word) continue;
    slot.count = slot.count > n ? slot.count - n : kGone;
    return;
  }
}

void WordCounts::Grow() {
  std::vector<Slot> old(std::max<std::size_t>(64, slots_.size() * 2));
  old.swap(slots_);
  mask_ = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.count == 0) continue;
    std::size_t at = slot.hash & mask_;
    while (slots_[at].count != 0) at = (at + 1) & mask_;
    slots_[at] = slot;
  }
}

void WordCounts::Release() {
  std::vector<Slot>().swap(slots_);
  std::string().swap(bytes_);
  mask_ = 0;
  used_ = 0;
}

std::size_t HashOfWord(std::string_view word) { return std::hash<std::string_view>{}(word); }

std::string_view BytesOfWord(std::u16string_view word) {
  return std::string_view(reinterpret_cast<const char*>(word.data()), word.size() * sizeof(char16_t));
}

namespace {

// A distinct word of a shard, with its sort key; both lie in the shard's buffers.
struct Entry {
  uint64_t keyPrefix;  // the key's first 8 bytes, the first the highest: most comparisons end here
  uint64_t count;
  std::size_t keyStart;
  std::size_t wordStart;
  uint32_t keyLength;
  uint32_t wordLength;
};

// One shard's distinct words in the sort pass's order.
struct SortedShard {
  std::string keys;
  std::u16string words;
  std::vector<Entry> entries;

  std::string_view Key(const Entry& e) const { return std::string_view(keys).substr(e.keyStart, e.keyLength); }
  std::u16string_view Word(const Entry& e) const {
    return std::u16string_view(words).substr(e.wordStart, e.wordLength);
  }
};

// The order of the temporary word file's lines (SortInTempFileOrder): the key, then the
// line's word, then the line, each line its word filled with spaces to 32 columns.
int ComparePadded(std::u16string_view a, std::u16string_view b) {
  const std::size_t n = std::max<std::size_t>({a.size(), b.size(), static_cast<std::size_t>(kWordColumns)});
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t ca = i < a.size() ? a[i] : u' ', cb = i < b.size() ? b[i] : u' ';
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

bool Before(const SortedShard& sa, const Entry& a, const SortedShard& sb, const Entry& b) {
  if (a.keyPrefix != b.keyPrefix) return a.keyPrefix < b.keyPrefix;
  if (const int c = sa.Key(a).compare(sb.Key(b)); c != 0) return c < 0;
  const std::u16string_view wa = sa.Word(a), wb = sb.Word(b);
  const std::u16string_view ta = WordOfTempWordLine(wa), tb = WordOfTempWordLine(wb);
  if (ta != tb) return ta < tb;
  return ComparePadded(wa, wb) < 0;
}

// Shard k of every table merged, keyed and sorted; the tables' shards are emptied.
void MakeShard(std::vector<ShardedWordCounts>& tables, ShardedWordCounts* takenBack, unsigned k,
               collation::KeyBuilder& keyBuilder, SortedShard& out) {
  WordCounts merged;
  for (ShardedWordCounts& table : tables) {
    table.Shard(k).ForEach(
        [&merged](std::string_view word, std::size_t hash, uint64_t n) { merged.Add(word, hash, n); });
    table.Shard(k).Release();
  }
  if (takenBack != nullptr) {
    takenBack->Shard(k).ForEach(
        [&merged](std::string_view word, std::size_t hash, uint64_t n) { merged.Subtract(word, hash, n); });
    takenBack->Shard(k).Release();
  }
  out.entries.reserve(merged.Size());
  merged.ForEach([&](std::string_view bytes, std::size_t, uint64_t n) {
    Entry e{0, n, out.keys.size(), out.words.size(), 0, static_cast<uint32_t>(bytes.size() / sizeof(char16_t))};
    const std::size_t at = out.words.size();
    out.words.resize(at + e.wordLength);
    std::memcpy(out.words.data() + at, bytes.data(), e.wordLength * sizeof(char16_t));
    keyBuilder.AppendKey(out.Word(e), out.keys);
    e.keyLength = static_cast<uint32_t>(out.keys.size() - e.keyStart);
    for (std::size_t i = 0; i < 8; ++i) {
      const uint8_t byte = i < e.keyLength ? static_cast<uint8_t>(out.keys[e.keyStart + i]) : 0;
      e.keyPrefix = e.keyPrefix << 8 | byte;
    }
    out.entries.push_back(e);
  });
  merged.Release();
  std::sort(out.entries.begin(), out.entries.end(),
            [&out](const Entry& a, const Entry& b) { return Before(out, a, out, b); });
}

// Where a shard's entries meet one range of the merged order.
struct Slice {
  std::size_t begin;
  std::size_t end;
};

// The counted words of one range: the shards' slices of it merged, runs of one word
// counted together (as CountRunsOfWords counts them).
std::vector<CountedWord> MergeRange(const std::vector<SortedShard>& shards, const std::vector<Slice>& slices) {
  using Head = std::pair<unsigned, std::size_t>;  // shard, entry
  const auto after = [&shards](const Head& a, const Head& b) {
    return Before(shards[b.first], shards[b.first].entries[b.second], shards[a.first],
                  shards[a.first].entries[a.second]);
  };
  std::priority_queue<Head, std::vector<Head>, decltype(after)> heads(after);
  for (unsigned k = 0; k < slices.size(); ++k)
    if (slices[k].begin < slices[k].end) heads.emplace(k, slices[k].begin);
  std::vector<CountedWord> counted;
  while (!heads.empty()) {
    const auto [k, at] = heads.top();
    heads.pop();
    const Entry& e = shards[k].entries[at];
    const std::u16string_view word = WordOfTempWordLine(shards[k].Word(e));
    if (!counted.empty() && counted.back().word == word)
      counted.back().count += e.count;
    else
      counted.push_back(CountedWord{std::u16string(word), e.count});
    if (at + 1 < slices[k].end) heads.emplace(k, at + 1);
  }
  return counted;
}

}  // namespace

std::vector<CountedWord> SortedCountedWords(std::vector<ShardedWordCounts>& tables, ShardedWordCounts* takenBack,
                                            unsigned threads) {
  if (threads == 0) threads = platform::UsableCores();
  constexpr unsigned kShards = ShardedWordCounts::kShards;
  std::vector<SortedShard> shards(kShards);
  std::atomic<unsigned> next{0};
  platform::RunInParallel(std::min(threads, kShards), [&](unsigned) {
    collation::KeyBuilder keyBuilder(collation::Sensitivity::kFull);
    for (unsigned k = next++; k < kShards; k = next++) MakeShard(tables, takenBack, k, keyBuilder, shards[k]);
  });

  // The ranges are cut at entries of the largest shard, spread evenly over it: the words
  // are spread over the shards by hash, so every shard meets each range about alike.
  const SortedShard& largest = *std::max_element(shards.begin(), shards.end(), [](const auto& a, const auto& b) {
    return a.entries.size() < b.entries.size();
  });
  constexpr std::size_t kLeastPerRange = 4096;  // fewer are not worth a thread
  const unsigned ranges = platform::ThreadsFor(largest.entries.size() * kShards, kLeastPerRange, threads);
  std::vector<std::vector<Slice>> slices(ranges, std::vector<Slice>(kShards));
  for (unsigned k = 0; k < kShards; ++k) {
    const SortedShard& shard = shards[k];
    std::size_t begin = 0;
    for (unsigned r = 0; r < ranges; ++r) {
      std::size_t end = shard.entries.size();
      if (r + 1 < ranges) {
        const Entry& cut = largest.entries[largest.entries.size() * (r + 1) / ranges];
        end = static_cast<std::size_t>(
            std::partition_point(shard.entries.begin() + static_cast<std::ptrdiff_t>(begin), shard.entries.end(),
                                 [&](const Entry& e) { return Before(shard, e, largest, cut); }) -
            shard.entries.begin());
      }
      slices[r][k] = Slice{begin, end};
      begin = end;
    }
  }
  std::vector<std::vector<CountedWord>> parts(ranges);
  platform::RunInParallel(ranges, [&](unsigned r) { parts[r] = MergeRange(shards, slices[r]); });
  shards.clear();

  // Each range's words go to their place in the result, the ranges on all cores at once;
  // a word whose lines differ only after it may meet at the cut between two ranges.
  std::vector<std::size_t> starts(ranges + 1, 0);
  std::vector<std::size_t> skip(ranges, 0);
  for (unsigned r = 0; r < ranges; ++r) {
    std::vector<CountedWord>& part = parts[r];
    for (unsigned q = r; q-- > 0;) {
      if (parts[q].size() == skip[q]) continue;  // the range before gave nothing of its own
      if (!part.empty() && parts[q].back().word == part.front().word) {
        parts[q].back().count += part.front().count;
        skip[r] = 1;
      }
      break;
    }
    starts[r + 1] = starts[r] + part.size() - skip[r];
  }
  std::vector<CountedWord> counted(starts[ranges]);
  platform::RunInParallel(ranges, [&](unsigned r) {
    std::move(parts[r].begin() + static_cast<std::ptrdiff_t>(skip[r]), parts[r].end(),
              counted.begin() + static_cast<std::ptrdiff_t>(starts[r]));
    std::vector<CountedWord>().swap(parts[r]);
  });

  return counted;
}

}  // namespace checker
