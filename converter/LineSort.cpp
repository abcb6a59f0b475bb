#include "converter/LineSort.h"
#include "converter/LineSortKey.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "platform/Parallel.h"
#include "platform/Errors.h"
#include "platform/Utf.h"

namespace converter {
namespace {

// Below this many lines per thread, starting a thread costs more than it saves.
constexpr std::size_t kMinLinesPerThread = 4096;
// Parts of a parallel sort smaller than this are sorted on one thread.
constexpr std::size_t kMinSortPart = 1 << 14;
// Keys are stored in blocks of this size, so that storing them never moves one.
constexpr std::size_t kKeyBlockSize = 1 << 20;
// Bytes of the rank of a line's fields after the first, which follows the first field's key.
constexpr std::size_t kRankBytes = 4;

// A line to sort, or a distinct tail of lines: its key and its index.
// The first 8 bytes of a key, high byte first, zeros after a shorter key. Where the
// prefixes of two keys differ, they order the keys as the keys' bytes do; so most
// comparisons never leave the entries to look at the keys themselves.
struct Entry {
  std::uint64_t prefix;
  const unsigned char* key;
  std::uint32_t keyLength;
  std::uint32_t index;
};

std::uint64_t PrefixOf(const unsigned char* key, std::size_t length) {
  std::uint64_t prefix = 0;
  for (std::size_t k = 0; k < 8; ++k) prefix = prefix << 8 | (k < length ? key[k] : 0u);
  return prefix;
}

Entry MakeEntry(const unsigned char* key, std::uint32_t length, std::uint32_t index) {
  return Entry{PrefixOf(key, length), key, length, index};
}

int CompareKeys(const Entry& x, const Entry& y) {
  if (x.prefix != y.prefix) return x.prefix < y.prefix ? -1 : 1;
  const int c = std::memcmp(x.key, y.key, std::min(x.keyLength, y.keyLength));
  if (c != 0) return c;
  return x.keyLength < y.keyLength ? -1 : x.keyLength > y.keyLength ? 1 : 0;
}

struct KeyLess {
  bool operator()(const Entry& x, const Entry& y) const { return CompareKeys(x, y) < 0; }
};

// By key, and lines of equal key by their bytes, so that identical lines stand together
// and the order does not depend on the input order.
class LineLess {
 public:
  explicit LineLess(const LineStore& lines) : lines_(lines) {}
  bool operator()(const Entry& x, const Entry& y) const {
    const int c = CompareKeys(x, y);
    if (c != 0) return c < 0;
    return lines_.Utf8(x.index) < lines_.Utf8(y.index);
  }

 private:
  const LineStore& lines_;
};

// Holds keys back to back in blocks that never move, so entries may point into them.
class KeyArena {
 public:
  unsigned char* Store(std::string_view key) {
    // A key longer than a block gets a block of its own size, so the room left is
    // measured against the size of the current block, not the usual one.
    if (blocks_.empty() || capacity_ - used_ < key.size()) {
      capacity_ = std::max(kKeyBlockSize, key.size());
      blocks_.push_back(std::make_unique<unsigned char[]>(capacity_));
      used_ = 0;
    }
    unsigned char* at = blocks_.back().get() + used_;
    std::memcpy(at, key.data(), key.size());
    used_ += key.size();
    return at;
  }

 private:
  std::vector<std::unique_ptr<unsigned char[]>> blocks_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
};

std::uint32_t CheckedLength(std::size_t length) {
  if (length > UINT32_MAX) throw platform::RunError(yo::Tr("Line too long to sort"));
  return static_cast<std::uint32_t>(length);
}

void PutRank(unsigned char* at, std::uint32_t rank) {
  for (std::size_t k = 0; k < kRankBytes; ++k) at[k] = static_cast<unsigned char>(rank >> (8 * (kRankBytes - 1 - k)));
}

std::uint32_t GetRank(const unsigned char* at) {
  std::uint32_t rank = 0;
  for (std::size_t k = 0; k < kRankBytes; ++k) rank = rank << 8 | at[k];
  return rank;
}

// The keys of one share of the lines. A line's key is the key of its first field, then
// the rank of the key of the rest of the line among the keys of all the rests (0 for no
// rest), in 4 bytes, high byte first: its byte order is that of the key of the whole line.
// The rests are mostly lemmas, each shared by many neighbouring lines: each run of
// neighbours with the same rest is keyed once.
struct KeyShare {
  KeyArena arena;
  std::vector<Entry> tails;  // the distinct rests in turn; index: their rank, once known

  void Build(const LineStore& lines, std::size_t begin, std::size_t end, std::vector<Entry>& entries);
  void FillRanks(std::vector<Entry>& entries, std::size_t begin, std::size_t end) const;
};

void KeyShare::Build(const LineStore& lines, std::size_t begin, std::size_t end, std::vector<Entry>& entries) {
  collation::KeyBuilder builder(collation::Sensitivity::kFull);
  std::u16string text;
  std::string key;
  std::string_view previousTail;
  for (std::size_t i = begin; i < end; ++i) {
    const std::string_view line = lines.Utf8(i);
    // The store holds valid UTF-8, where ", " is found byte for byte.
    const std::size_t at = line.find(", ");
    const std::string_view tail = at == std::string_view::npos ? std::string_view() : line.substr(at + 2);
    text.clear();
    platform::AppendValidUtf8AsUtf16(line.substr(0, at), text);
    key.clear();
    builder.AppendKey(text, key);
    // Meanwhile the rank bytes hold the number of the line's tail in tails, plus 1.
    if (!tail.empty() && (tails.empty() || tail != previousTail)) {
      std::string tailKey;
      text.clear();
      platform::AppendValidUtf8AsUtf16(tail, text);
      AppendLineSortKey(builder, text, tailKey);
      tails.push_back(MakeEntry(arena.Store(tailKey), CheckedLength(tailKey.size()), 0));
      previousTail = tail;
    }
    const std::size_t formKeyLength = key.size();
    key.append(kRankBytes, '\0');
    unsigned char* stored = arena.Store(key);
    if (!tail.empty()) {
      if (tails.size() >= UINT32_MAX) throw platform::RunError(yo::Tr("Too many lines to sort"));
      PutRank(stored + formKeyLength, static_cast<std::uint32_t>(tails.size()));
    }
    entries[i] = Entry{0, stored, CheckedLength(key.size()), static_cast<std::uint32_t>(i)};  // prefix: once ranked
  }
}

void KeyShare::FillRanks(std::vector<Entry>& entries, std::size_t begin, std::size_t end) const {
  for (std::size_t i = begin; i < end; ++i) {
    auto* slot = const_cast<unsigned char*>(entries[i].key) + entries[i].keyLength - kRankBytes;
    const std::uint32_t number = GetRank(slot);
    if (number != 0) PutRank(slot, tails[number - 1].index);
    entries[i].prefix = PrefixOf(entries[i].key, entries[i].keyLength);
  }
}

// Sorts [first, last) on up to threads threads: a quicksort whose two sides are sorted
// in parallel, down to parts of one thread each.
template <typename Less>
void SortInParallel(Entry* first, Entry* last, const Less& less, unsigned threads) {
  while (threads > 1 && static_cast<std::size_t>(last - first) >= 2 * kMinSortPart) {
    // The pivot: the median of a sample spread over the range.
    const std::size_t n = static_cast<std::size_t>(last - first);
    std::array<Entry, 63> sample;
    for (std::size_t k = 0; k < sample.size(); ++k) sample[k] = first[n * k / sample.size()];
    std::nth_element(sample.begin(), sample.begin() + sample.size() / 2, sample.end(), less);
    const Entry pivot = sample[sample.size() / 2];
    Entry* const middle = std::partition(first, last, [&](const Entry& e) { return less(e, pivot); });
    if (middle != first) {
      const unsigned left = threads / 2;
      platform::RunInParallel(2, [&](unsigned side) {
        if (side == 0)
          SortInParallel(first, middle, less, left);
        else
          SortInParallel(middle, last, less, threads - left);
      });
      return;
    }
    // Nothing sorts before the pivot: the entries equal to it come first, where they stay.
    first = std::partition(first, last, [&](const Entry& e) { return !less(pivot, e); });
  }
  std::sort(first, last, less);
}

// Numbers the tails of all shares from 1 in key order, equal keys alike, and leaves each
// number in its tail's index.
void RankTails(std::vector<KeyShare>& shares, unsigned threads) {
  std::vector<std::size_t> firstOfShare(shares.size() + 1, 0);
  for (std::size_t s = 0; s < shares.size(); ++s) firstOfShare[s + 1] = firstOfShare[s] + shares[s].tails.size();
  const std::size_t count = firstOfShare.back();
  std::vector<Entry> order;
  order.reserve(count);
  for (const auto& share : shares)
    for (const Entry& tail : share.tails)
      order.push_back(Entry{tail.prefix, tail.key, tail.keyLength, static_cast<std::uint32_t>(order.size())});
  SortInParallel(order.data(), order.data() + count, KeyLess(), threads);
  std::vector<std::uint32_t> rankOf(count);
  std::uint32_t rank = 0;
  for (std::size_t k = 0; k < count; ++k) {
    if (k == 0 || CompareKeys(order[k - 1], order[k]) != 0) ++rank;
    rankOf[order[k].index] = rank;
  }
  for (std::size_t s = 0; s < shares.size(); ++s)
    for (std::size_t t = 0; t < shares[s].tails.size(); ++t) shares[s].tails[t].index = rankOf[firstOfShare[s] + t];
}

}  // namespace

void AppendLineSortKey(collation::KeyBuilder& builder, std::u16string_view line, std::string& key) {
  // Fields as the order of work lines splits them: at every ", ".
  for (;;) {
    const std::size_t at = line.find(u", ");
    builder.AppendKey(line.substr(0, at), key);
    if (at == std::u16string_view::npos) return;
    line.remove_prefix(at + 2);
    if (line.empty()) return;  // the empty field after a final ", "
  }
}

std::vector<std::uint32_t> SortedOrder(const LineStore& lines, unsigned threads) {
  const std::size_t n = lines.size();
  if (n >= UINT32_MAX) throw platform::RunError(yo::Tr("Too many lines to sort"));
  threads = platform::ThreadsFor(n, kMinLinesPerThread, threads);
  std::vector<Entry> entries(n);
  std::vector<KeyShare> shares(threads);
  const auto begin = [&](unsigned k) { return n * k / threads; };
  platform::RunInParallel(threads, [&](unsigned k) { shares[k].Build(lines, begin(k), begin(k + 1), entries); });
  RankTails(shares, threads);
  platform::RunInParallel(threads, [&](unsigned k) { shares[k].FillRanks(entries, begin(k), begin(k + 1)); });
  SortInParallel(entries.data(), entries.data() + n, LineLess(lines), threads);
  shares.clear();  // the keys are no longer needed
  std::vector<std::uint32_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = entries[i].index;
  return order;
}

}  // namespace converter
