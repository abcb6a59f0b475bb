#include "checker/PlainWords.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <thread>
#include <utility>

#include "collation/Collation.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/Parallel.h"
#include "platform/Utf.h"
#include "textlib/Chars.h"
#include "textlib/PlainReader.h"
#include "checker/WordList.h"
#include "checker/WordListPasses.h"
#include "checker/WordRules.h"
#include "checker/WordTables.h"

namespace checker {
namespace {

constexpr int64_t kProgressEvery = 100000;  // lines, as the corpus reading tells them
constexpr char16_t kHyphen = u'-';

// "е" (U+0435) or "Е" (U+0415) in UTF-8: under the default mask a word without either
// keeps no piece, so it need not be counted at all.
bool HasIeBytes(std::string_view word) {
  for (std::size_t at = 0; at + 1 < word.size(); ++at)
    if (word[at] == '\xD0' && (word[at + 1] == '\xB5' || word[at + 1] == '\x95')) return true;
  return false;
}

// A notice of the reading, at the line where the corpus reading would show it.
struct LineNotice {
  int64_t line;  // within its piece, from 1
  std::u16string text;
};

// What one piece of the text leaves for the ordered end of the reading.
struct PieceTally {
  int64_t lines = 0;
  std::vector<LineNotice> notices;
};

// The settings every piece reads with.
struct Reading {
  std::u16string wordMask;
  bool defaultMask = true;
  bool split = true;
};

// The words a token keeps: the token, or with split each piece of it between hyphens.
template <typename Keep>
void ForEachPiece(std::u16string_view token, bool split, const Keep& keep) {
  if (split) {
    std::size_t hyphen;
    while ((hyphen = token.find(kHyphen)) != std::u16string_view::npos) {
      keep(token.substr(0, hyphen));
      token.remove_prefix(hyphen + 1);
    }
  }
  keep(token);
}

// The line the temporary word file of the corpus reading has for a kept word.
std::u16string TempLineOf(std::u16string_view word) {
  if (word.size() > static_cast<std::size_t>(kWordColumns)) return ShortenedWord(word);
  return textlib::PadRight(word, u' ', kWordColumns);
}

std::u16string LongWordNotice(std::u16string_view word) { return LongWordWarning(TempLineOf(word)); }

// A word of more than 32 bytes may keep a piece of more than 32 characters, shortened
// with a notice for every occurrence.
void NoteLongPieces(const textlib::PlainWord& word, const Reading& reading, PieceTally& tally) {
  const std::u16string token = platform::Utf8ToUtf16(word.text);
  ForEachPiece(token, reading.split, [&](std::u16string_view piece) {
    if (piece.size() > static_cast<std::size_t>(kWordColumns) && IsRetained(piece, reading.wordMask))
      tally.notices.push_back({word.lastLine, LongWordNotice(piece)});
  });
}

void CountWordsOf(std::string_view bytes, textlib::WordPlace start, const Reading& reading, ShardedWordCounts& counts,
                  PieceTally& tally) {
  textlib::PlainWordReader reader(bytes, start);
  textlib::PlainWord word;
  while (reader.Next(word)) {
    if (reading.defaultMask && !HasIeBytes(word.text)) continue;
    counts.Add(word.text);
    if (word.text.size() > static_cast<std::size_t>(kWordColumns)) NoteLongPieces(word, reading, tally);
  }
  tally.lines += reader.LinesRead();
}

// The open text, read at any offset when it is a file on disk, else from its start on.
class TextBytes {
 public:
  explicit TextBytes(const std::string& path) : path_(path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) platform::ThrowIoError("open", path, errno);
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
      const int err = errno;
      ::close(fd_);
      platform::ThrowIoError("stat", path, err);
    }
    regular_ = S_ISREG(st.st_mode);
    size_ = regular_ ? static_cast<uint64_t>(st.st_size) : UINT64_MAX;
  }
  ~TextBytes() {
    if (fd_ >= 0) ::close(fd_);
  }
  TextBytes(const TextBytes&) = delete;
  TextBytes& operator=(const TextBytes&) = delete;

  bool Regular() const { return regular_; }
  uint64_t Size() const { return size_; }  // UINT64_MAX when it is not a file on disk

  // Up to n bytes at offset (a file on disk, by any number of threads at once) or next
  // (any other text, by one thread) into out; 0 at its end.
  std::size_t Read(uint64_t offset, char* out, std::size_t n) const {
    for (;;) {
      const ssize_t got = regular_ ? ::pread(fd_, out, n, static_cast<off_t>(offset)) : ::read(fd_, out, n);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) platform::ThrowIoError("read", path_, errno);
    }
  }

  void Close() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) platform::ThrowIoError("close", path_, errno);
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool regular_ = false;
  uint64_t size_ = 0;
};

// The first offset at or after `at` where the text may be cut (textlib::CanCutAfterLine);
// the size when there is none.
uint64_t FirstCutFrom(const TextBytes& text, uint64_t at) {
  if (at == 0) return 0;
  const uint64_t from = at >= 3 ? at - 3 : 0;  // the bytes that tell whether a line is empty
  std::string block(std::size_t{1} << 16, '\0');
  std::string window;
  uint64_t windowStart = from;
  for (;;) {
    const std::size_t got = text.Read(windowStart + window.size(), block.data(), block.size());
    if (got == 0) return text.Size();
    window.append(block, 0, got);
    for (std::size_t lf = window.find('\n'); lf != std::string::npos; lf = window.find('\n', lf + 1))
      if (windowStart + lf + 1 >= at && textlib::CanCutAfterLine(window, lf)) return windowStart + lf + 1;
    // Keep the last bytes: they tell about a line end in the next block.
    const std::size_t keep = std::min<std::size_t>(window.size(), 2);
    windowStart += window.size() - keep;
    window.erase(0, window.size() - keep);
  }
}

// The end of the last line of bytes after which it may be cut; 0 when there is none.
std::size_t LastCutIn(std::string_view bytes) {
  for (std::size_t lf = bytes.rfind('\n'); lf != std::string_view::npos && lf > 0; lf = bytes.rfind('\n', lf - 1))
    if (textlib::CanCutAfterLine(bytes, lf)) return lf + 1;
  return 0;
}

// Reads and counts the piece [begin, end) in blocks, each block cut where the reader may
// start afresh, so that memory stays at about one block.
void CountPiece(const TextBytes& text, uint64_t begin, uint64_t end, std::size_t blockBytes, const Reading& reading,
                ShardedWordCounts& counts, PieceTally& tally) {
  std::string buffer;
  uint64_t bufferStart = begin;
  bool atEnd = false;
  while (!atEnd || !buffer.empty()) {
    const uint64_t readAt = bufferStart + buffer.size();
    const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(blockBytes, end > readAt ? end - readAt : 0));
    if (!atEnd) {
      const std::size_t old = buffer.size();
      buffer.resize(old + want);
      const std::size_t got = want == 0 ? 0 : text.Read(readAt, buffer.data() + old, want);
      buffer.resize(old + got);
      atEnd = got == 0;
    }
    const std::size_t cut = atEnd ? buffer.size() : LastCutIn(buffer);
    if (cut == 0) continue;  // one long line so far: read on
    CountWordsOf(std::string_view(buffer).substr(0, cut),
                 textlib::WordPlace{tally.lines + 1, 1, static_cast<int64_t>(bufferStart)}, reading, counts, tally);
    buffer.erase(0, cut);
    bufferStart += cut;
  }
}

// The notices of the pieces, in the order of the text, with a progress notice wherever
// the line count passes a multiple of 100,000.
void ShowNotices(const std::vector<PieceTally>& tallies, yo::Reporter& reporter) {
  int64_t linesBefore = 0;
  int64_t nextProgress = kProgressEvery;
  const auto progressUpTo = [&](int64_t line) {
    for (; nextProgress <= line; nextProgress += kProgressEvery)
      reporter.Message(platform::U16(std::to_string(nextProgress)) + u" l\u00EDne l\u00E9ite go sea");
  };
  for (const auto& tally : tallies) {
    for (const auto& notice : tally.notices) {
      progressUpTo(linesBefore + notice.line);
      reporter.Message(notice.text);
    }
    linesBefore += tally.lines;
  }
  progressUpTo(linesBefore);
}

// The kept words of the distinct tokens of every worker's table, each as the temporary
// word file of the corpus reading has it, counted again, each worker's on a thread of its
// own: a piece of one token may be another token's word.
std::vector<ShardedWordCounts> KeptWordsOf(std::vector<ShardedWordCounts>& tokens, const Reading& reading) {
  std::vector<ShardedWordCounts> kept(tokens.size());
  platform::RunInParallel(static_cast<unsigned>(tokens.size()), [&](unsigned worker) {
    std::u16string token;
    for (unsigned k = 0; k < ShardedWordCounts::kShards; ++k) {
      WordCounts& shard = tokens[worker].Shard(k);
      shard.ForEach([&](std::string_view bytes, std::size_t, uint64_t n) {
        token.clear();
        platform::AppendUtf8AsUtf16(bytes, token);
        ForEachPiece(token, reading.split, [&](std::u16string_view piece) {
          if (piece.empty() || !IsRetained(piece, reading.wordMask)) return;
          if (piece.size() > static_cast<std::size_t>(kWordColumns))
            kept[worker].Add(BytesOfWord(ShortenedWord(piece)), n);
          else
            kept[worker].Add(BytesOfWord(piece), n);
        });
      });
      shard.Release();
    }
  });
  return kept;
}

}  // namespace

std::vector<CountedWord> CountPlainWords(const std::string& textPath, const CheckOptions& options,
                                         const PlainPieces& pieces) {
  Reading reading;
  reading.wordMask = options.wordMask;
  reading.defaultMask = options.wordMask == kDefaultWordMask;
  reading.split = options.splitAtHyphen != nullptr && options.splitAtHyphen->load(std::memory_order_relaxed);

  TextBytes text(textPath);
  // A text that is not a file on disk is one piece, read from its start on.
  const uint64_t perPiece = std::max<uint64_t>(1, pieces.bytesPerPiece);
  const std::size_t count =
      text.Regular() ? static_cast<std::size_t>(std::max<uint64_t>(1, (text.Size() + perPiece - 1) / perPiece)) : 1;
  std::vector<uint64_t> cuts(count + 1);
  cuts[count] = text.Size();
  for (std::size_t k = 1; k < count; ++k) {
    // Once no cut is left (a text of one long line), every later piece is empty.
    cuts[k] = cuts[k - 1] == text.Size() ? text.Size() : FirstCutFrom(text, std::max(cuts[k - 1], k * perPiece));
  }

  const unsigned cores = pieces.threads != 0 ? pieces.threads : platform::UsableCores();
  const unsigned workers = static_cast<unsigned>(std::min<std::size_t>(cores, count));
  std::vector<ShardedWordCounts> counts(workers);
  std::vector<PieceTally> tallies(count);
  std::atomic<std::size_t> next{0};
  platform::RunInParallel(workers, [&](unsigned worker) {
    for (std::size_t k = next++; k < count; k = next++)
      CountPiece(text, cuts[k], cuts[k + 1], std::max<std::size_t>(1, pieces.blockBytes), reading, counts[worker],
                 tallies[k]);
  });
  text.Close();
  ShowNotices(tallies, ReporterOf(options));

  std::vector<ShardedWordCounts> kept = KeptWordsOf(counts, reading);
  counts.clear();
  return SortedCountedWords(kept);
}

}  // namespace checker
