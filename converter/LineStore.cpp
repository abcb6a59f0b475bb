#include "converter/LineStore.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/Errors.h"
#include "platform/Parallel.h"
#include "platform/Files.h"
#include "platform/StringList.h"
#include "platform/Utf.h"

namespace converter {
namespace {

// Below this many bytes per thread, starting a thread costs more than it saves.
constexpr std::size_t kMinBytesPerThread = 1 << 22;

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

// Below this many bytes per thread, a read on a thread of its own gains nothing.
constexpr std::size_t kMinReadPerThread = 1 << 23;

// Reads size bytes of the file fd from its start into into, the parts on threads of their
// own. A file found shorter than size (cut short meanwhile) is an error, not a short list.
void ReadInParts(int fd, const std::string& path, char* into, std::size_t size) {
  const unsigned parts = platform::ThreadsFor(size, kMinReadPerThread);
  platform::RunInParallel(parts, [&](unsigned k) {
    std::size_t at = size * k / parts;
    const std::size_t end = size * (k + 1) / parts;
    while (at < end) {
      const ssize_t got = ::pread(fd, into + at, end - at, static_cast<off_t>(at));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) platform::ThrowIoError("read", path, errno);
      if (got == 0)
        throw platform::IoError(yo::Format(yo::Tr("Cannot read {1}: the file was cut short while it was read"), path));

      at += static_cast<std::size_t>(got);
    }
  });
}

// Memory of its own for a whole file read at once, asked for in large pages where the
// system has them: a read into fresh memory spends much of its time on the first touch of
// each page, which large pages make rare. Nothing is cleared first.
char* AllocateForReading(std::size_t size) {
  void* base = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  (void)::madvise(base, size, MADV_HUGEPAGE);  // a hint: without it, ordinary pages
#endif
  return static_cast<char*>(base);
}

}  // namespace

void LineStore::Unmapper::operator()(char* base) const { ::munmap(base, size); }

void LineStore::MakeOwned() {
  if (!read_ && gaps_.empty()) return;
  LineStore copy;
  for (std::size_t i = 0; i < size(); ++i) {
    copy.owned_.append(Utf8(i));
    copy.starts_.push_back(copy.owned_.size());
  }
  *this = std::move(copy);
}

void LineStore::AddUtf8(std::string_view bytes) {
  MakeOwned();
  owned_.append(platform::AsValidUtf8(bytes, repaired_));
  starts_.push_back(owned_.size());
}

void LineStore::Add(std::u16string_view line) {
  MakeOwned();
  platform::AppendUtf16AsUtf8(line, owned_);
  starts_.push_back(owned_.size());
}

LineStore LoadLineStore(const std::string& path) {
#ifdef __GLIBC__
  // The allocator keeps the memory that the stage before freed; it goes back to the
  // system now, so that the peak is that of the biggest stage, not of two together.
  ::malloc_trim(0);
#endif
  LineStore lines;
  std::string_view data;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) platform::ThrowIoError("open", path, errno);
  struct stat st {};
  const bool known = ::fstat(fd, &st) == 0;
  if (known && S_ISDIR(st.st_mode)) {
    ::close(fd);
    platform::ThrowIoError("read", path, EISDIR);
  }
  // Read, not mapped: a mapped file that another program cuts short while it is in use
  // would end the run by SIGBUS at the first touch of a lost page, where a read gets the
  // bytes there are. A plain file is read in parts on several threads, into memory that is
  // not cleared first, which keeps the pace of a mapping; its lines stay where they are.
  if (known && S_ISREG(st.st_mode) && st.st_size > 0) {
    const auto size = static_cast<std::size_t>(st.st_size);
    try {
      lines.read_ = std::unique_ptr<char, LineStore::Unmapper>(AllocateForReading(size), LineStore::Unmapper{size});
      ReadInParts(fd, path, lines.read_.get(), size);
    } catch (...) {
      ::close(fd);
      throw;
    }
    if (::close(fd) != 0) platform::ThrowIoError("close", path, errno);
    data = std::string_view(lines.read_.get(), size);
  } else {
    lines.owned_ = platform::ReadRestOfFile(fd, path);
    data = lines.owned_;
  }
  const std::string_view lead = data.substr(0, 2);
  if (lead == "\xFF\xFE" || lead == "\xFE\xFF") {
    // UTF-16 files are rare here; the string list reads them.
    LineStore decoded;
    for (const auto& line : platform::LoadStringList(path)) decoded.Add(line);
    return decoded;
  }
  // A UTF-8 mark is skipped, and CR LF, CR or LF ends a line.
  const std::size_t skip = data.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  const std::string_view text = data.substr(skip);
  if (!platform::IsValidUtf8InParallel(text)) {
    // Repairs may lengthen lines: they are copied one by one into a buffer of their own.
    LineStore repaired;
    repaired.Reserve(text.size());
    ForEachTextLine(text,
                    [&](std::size_t begin, std::size_t end) { repaired.AddUtf8(text.substr(begin, end - begin)); });
    return repaired;
  }
  // Valid throughout: the lines stay in place, each followed by its line end. The text is
  // cut into pieces just after an LF, where a line begins; each piece's lines are counted,
  // then placed, on threads of their own.
  const unsigned parts = platform::ThreadsFor(text.size(), kMinBytesPerThread);
  std::vector<std::size_t> bounds(parts + 1, text.size());
  bounds[0] = 0;
  for (unsigned k = 1; k < parts; ++k) {
    const std::size_t from = std::max(bounds[k - 1], text.size() * k / parts);
    const std::size_t lf = text.find('\n', from);
    bounds[k] = lf == std::string_view::npos ? text.size() : lf + 1;
  }
  std::vector<std::size_t> first(parts + 1, 0);  // number of the first line of each piece
  platform::RunInParallel(parts, [&](unsigned k) {
    std::size_t count = 0;
    ForEachTextLine(text.substr(bounds[k], bounds[k + 1] - bounds[k]), [&](std::size_t, std::size_t) { ++count; });
    first[k + 1] = count;
  });
  for (unsigned k = 0; k < parts; ++k) first[k + 1] += first[k];
  const std::size_t n = first[parts];
  lines.starts_.assign(n + 1, 0);
  lines.gaps_.assign(n, 0);
  std::vector<std::size_t> lastEnd(parts, 0);  // where the last line of each piece ends
  platform::RunInParallel(parts, [&](unsigned k) {
    // A line's gap reaches to the start of the next line; the next piece begins with one.
    std::size_t i = first[k];
    const std::size_t offset = skip + bounds[k];
    ForEachTextLine(text.substr(bounds[k], bounds[k + 1] - bounds[k]), [&](std::size_t begin, std::size_t end) {
      if (i > first[k]) lines.gaps_[i - 1] = static_cast<unsigned char>(offset + begin - lastEnd[k]);
      lines.starts_[i] = offset + begin;
      lastEnd[k] = offset + end;
      ++i;
    });
    if (i > first[k]) lines.gaps_[i - 1] = static_cast<unsigned char>(skip + bounds[k + 1] - lastEnd[k]);
  });
  // The very last line has no gap: it ends where the store does.
  for (unsigned k = parts; k-- > 0;) {
    if (first[k + 1] == first[k]) continue;
    lines.starts_[n] = lastEnd[k];
    lines.gaps_[n - 1] = 0;
    break;
  }
  return lines;
}

}  // namespace converter
