#include "lexpand/LineStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "lexpand/Parallel.h"
#include "platform/Files.h"
#include "platform/StringList.h"
#include "platform/Utf.h"

namespace lexpand {
namespace {

// Below this many bytes per thread, starting a thread costs more than it saves.
constexpr std::size_t kMinBytesPerThread = 1 << 22;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

std::string ReadWholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) platform::ThrowIoError("open", path, errno);
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    platform::ThrowIoError("read", path, EISDIR);
  }
  // One byte more than the size, so that the end is seen without growing; a file that
  // grows meanwhile is read on to its end.
  std::string data(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 1 << 16, '\0');
  std::size_t used = 0;
  for (;;) {
    if (used == data.size()) data.resize(data.size() * 2);
    const ssize_t got = ::read(fd, data.data() + used, data.size() - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      platform::ThrowIoError("read", path, err);
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  if (::close(fd) != 0) platform::ThrowIoError("close", path, errno);
  data.resize(used);
  return data;
}

// Calls line(begin, end) for each line of text, as the text rules cut it: LF, CR LF or a
// lone CR ends a line; the last line needs no ending, and a final ending makes no empty line.
template <typename OnLine>
void ForEachTextLine(std::string_view text, const OnLine& line) {
  const char* const base = text.data();
  const std::size_t n = text.size();
  std::size_t start = 0;
  while (start < n) {
    const void* lf = std::memchr(base + start, '\n', n - start);
    const std::size_t stop = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - base) : n;
    // CRs before the LF: each ends a line; one just before it belongs to it.
    for (;;) {
      const void* cr = std::memchr(base + start, '\r', stop - start);
      if (!cr) break;
      const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(cr) - base);
      line(start, at);
      start = at + 1;
      if (lf && start == stop) {
        start = stop + 1;  // the LF of a CR LF
        break;
      }
    }
    if (start > stop) continue;
    if (lf) {
      line(start, stop);
      start = stop + 1;
    } else {
      if (start < n) line(start, n);
      start = n;
    }
  }
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    if (n - i >= 8) {  // eight ASCII bytes at once
      std::uint64_t word;
      std::memcpy(&word, p + i, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    if (c >= 0xC2 && c <= 0xDF) {  // two bytes: the Cyrillic letters, so first
      if (n - i < 2 || !IsContinuation(p[i + 1])) return false;
      i += 2;
      continue;
    }
    // The other well-formed sequences: no overlong forms, no surrogates, nothing above U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (n - i < length) return false;
    const unsigned char second = p[i + 1];
    if (second < low || second > high) return false;
    for (std::size_t k = 2; k < length; ++k)
      if (!IsContinuation(p[i + k])) return false;
    i += length;
  }
  return true;
}

bool IsValidUtf8InParallel(std::string_view bytes) {
  const unsigned parts = ThreadsFor(bytes.size(), kMinBytesPerThread);
  if (parts <= 1) return IsValidUtf8(bytes);
  // Pieces begin where a sequence may begin, so the text is valid exactly when each piece
  // is. After three continuation bytes in a row the next cannot continue a valid sequence.
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::vector<std::size_t> bounds(parts + 1, bytes.size());
  bounds[0] = 0;
  for (unsigned k = 1; k < parts; ++k) {
    std::size_t at = std::max(bounds[k - 1], bytes.size() * k / parts);
    for (int step = 0; step < 3 && at < bytes.size() && IsContinuation(p[at]); ++step) ++at;
    bounds[k] = at;
  }
  std::vector<char> valid(parts, 0);
  RunInParallel(parts, [&](unsigned k) {
    valid[k] = IsValidUtf8(bytes.substr(bounds[k], bounds[k + 1] - bounds[k]));
  });
  return std::all_of(valid.begin(), valid.end(), [](char v) { return v != 0; });
}

std::string_view AsValidUtf8(std::string_view bytes, std::string& scratch) {
  if (IsValidUtf8(bytes)) return bytes;
  scratch = platform::Utf16ToUtf8(platform::Utf8ToUtf16(bytes));
  return scratch;
}

void LineStore::AddUtf8(std::string_view bytes) {
  bytes_.append(AsValidUtf8(bytes, repaired_));
  ends_.push_back(bytes_.size());
}

void LineStore::Add(std::u16string_view line) {
  platform::AppendUtf16AsUtf8(line, bytes_);
  ends_.push_back(bytes_.size());
}

std::u16string LineStore::Text(std::size_t i) const { return platform::Utf8ToUtf16(Utf8(i)); }

LineStore LoadLineStore(const std::string& path) {
  std::string data = ReadWholeFile(path);
  LineStore lines;
  const std::string_view lead = std::string_view(data).substr(0, 2);
  if (lead == "\xFF\xFE" || lead == "\xFE\xFF") {
    // UTF-16 files are rare here; the string list reads them.
    for (const auto& line : platform::LoadStringList(path)) lines.Add(line);
    return lines;
  }
  // A UTF-8 mark is skipped, and CR LF, CR or LF ends a line.
  const std::size_t skip = std::string_view(data).substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  const std::string_view text = std::string_view(data).substr(skip);
  if (!IsValidUtf8InParallel(text)) {
    // Repairs may lengthen lines: they are copied one by one into a new buffer.
    lines.Reserve(text.size());
    ForEachTextLine(text, [&](std::size_t begin, std::size_t end) {
      lines.AddUtf8(text.substr(begin, end - begin));
    });
    return lines;
  }
  // Valid throughout: the lines move down over their line ends, in the buffer they were read into.
  lines.ends_.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  char* const bytes = data.data();
  std::size_t used = 0;
  ForEachTextLine(text, [&](std::size_t begin, std::size_t end) {
    std::memmove(bytes + used, bytes + skip + begin, end - begin);
    used += end - begin;
    lines.ends_.push_back(used);
  });
  data.resize(used);
  lines.bytes_ = std::move(data);
  return lines;
}

}  // namespace lexpand
