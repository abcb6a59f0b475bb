#include "lexpand/LineSort.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <thread>

#include "platform/Errors.h"
#include "platform/Utf.h"

namespace lexpand {
namespace {

// Below this many lines per thread, starting a thread costs more than it saves.
constexpr std::size_t kMinLinesPerThread = 4096;

struct Entry {
  const unsigned char* key;
  std::uint32_t keyLength;
  std::uint32_t line;
};

class EntryLess {
 public:
  explicit EntryLess(const LineStore& lines) : lines_(lines) {}
  bool operator()(const Entry& x, const Entry& y) const {
    const int c = std::memcmp(x.key, y.key, std::min(x.keyLength, y.keyLength));
    if (c != 0) return c < 0;
    if (x.keyLength != y.keyLength) return x.keyLength < y.keyLength;
    return lines_.Utf8(x.line) < lines_.Utf8(y.line);
  }

 private:
  const LineStore& lines_;
};

// Runs task(0) .. task(count - 1), each on its own thread, and rethrows the first failure
// once all have ended. A thread that cannot be started runs its task here instead.
template <typename Task>
void RunInParallel(unsigned count, const Task& task) {
  std::vector<std::exception_ptr> failures(count);
  const auto guarded = [&](unsigned k) {
    try {
      task(k);
    } catch (...) {
      failures[k] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(count);
  for (unsigned k = 1; k < count; ++k) {
    try {
      threads.emplace_back(guarded, k);
    } catch (const std::system_error&) {
      guarded(k);
    }
  }
  guarded(0);
  for (auto& t : threads) t.join();
  for (auto& failure : failures)
    if (failure) std::rethrow_exception(failure);
}

unsigned ThreadsFor(std::size_t work, unsigned threads) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t useful = std::max<std::size_t>(1, work / kMinLinesPerThread);
  return static_cast<unsigned>(std::min<std::size_t>(threads, useful));
}

// Key storage of one chunk of lines; the entries point into it.
struct KeyChunk {
  std::string bytes;
};

void BuildKeys(const LineStore& lines, std::size_t begin, std::size_t end, KeyChunk& chunk,
               std::vector<Entry>& entries) {
  Sort::SortKeyBuilder builder(0);
  std::u16string line;
  std::vector<std::size_t> offsets;
  offsets.reserve(end - begin + 1);
  for (std::size_t i = begin; i < end; ++i) {
    offsets.push_back(chunk.bytes.size());
    line.clear();
    platform::AppendUtf8AsUtf16(lines.Utf8(i), line);
    AppendLineSortKey(builder, line, chunk.bytes);
  }
  offsets.push_back(chunk.bytes.size());
  chunk.bytes.shrink_to_fit();  // growth may have left it up to twice as large as its keys
  // The chunk's buffer no longer moves: entries may point into it now.
  const auto* base = reinterpret_cast<const unsigned char*>(chunk.bytes.data());
  for (std::size_t i = begin; i < end; ++i) {
    const std::size_t length = offsets[i - begin + 1] - offsets[i - begin];
    if (length > UINT32_MAX) throw platform::RunError("Line too long to sort");
    entries[i] = Entry{base + offsets[i - begin], static_cast<std::uint32_t>(length),
                       static_cast<std::uint32_t>(i)};
  }
}

// Sorts parts of entries on their own threads, then merges neighbouring parts pairwise,
// each round's merges in parallel.
void ParallelSort(std::vector<Entry>& entries, const EntryLess& less, unsigned threads) {
  const std::size_t n = entries.size();
  unsigned parts = 1;
  while (parts * 2 <= threads) parts *= 2;
  if (parts == 1) {
    std::sort(entries.begin(), entries.end(), less);
    return;
  }
  std::vector<std::size_t> bounds(parts + 1);
  for (unsigned k = 0; k <= parts; ++k) bounds[k] = n * k / parts;
  RunInParallel(parts, [&](unsigned k) {
    std::sort(entries.begin() + bounds[k], entries.begin() + bounds[k + 1], less);
  });
  std::vector<Entry> buffer(n);
  Entry* from = entries.data();
  Entry* to = buffer.data();
  for (unsigned width = 1; width < parts; width *= 2) {
    RunInParallel(parts / (2 * width), [&](unsigned g) {
      const std::size_t lo = bounds[g * 2 * width];
      const std::size_t mid = bounds[g * 2 * width + width];
      const std::size_t hi = bounds[g * 2 * width + 2 * width];
      std::merge(from + lo, from + mid, from + mid, from + hi, to + lo, less);
    });
    std::swap(from, to);
  }
  if (from != entries.data()) entries.swap(buffer);
}

}  // namespace

void AppendLineSortKey(Sort::SortKeyBuilder& builder, std::u16string_view line, std::string& key) {
  // Fields as CompareLines splits them: at every ", ".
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
  if (n > UINT32_MAX) throw platform::RunError("Too many lines to sort");
  threads = ThreadsFor(n, threads);
  std::vector<Entry> entries(n);
  std::vector<KeyChunk> chunks(threads);
  RunInParallel(threads, [&](unsigned k) {
    BuildKeys(lines, n * k / threads, n * (k + 1) / threads, chunks[k], entries);
  });
  ParallelSort(entries, EntryLess(lines), threads);
  chunks.clear();  // the keys are no longer needed
  chunks.shrink_to_fit();
  std::vector<std::uint32_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = entries[i].line;
  return order;
}

}  // namespace lexpand
