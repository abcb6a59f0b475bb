#include "textlib/PieceLines.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/Files.h"

namespace textlib {

PieceLines::PieceLines(const std::string& path, uint64_t begin, uint64_t end) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) platform::ThrowIoError("open", path, errno);
  const bool toTheEnd = end == UINT64_MAX;
  bytes_.resize(toTheEnd ? std::size_t{1} << 16 : static_cast<std::size_t>(end - begin));
  std::size_t got = 0;
  for (;;) {
    if (got == bytes_.size()) {
      if (!toTheEnd) break;
      bytes_.resize(bytes_.size() * 2);
    }
    const ssize_t n = ::pread(fd, bytes_.data() + got, bytes_.size() - got, static_cast<off_t>(begin + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      // The whole lines before the failed read are read all the same; the error comes
      // after them, as it does from the one-thread reader.
      const int error = errno;
      ::close(fd);
      bytes_.resize(got);
      const std::size_t lastEnd = bytes_.find_last_of("\r\n");
      bytes_.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
      try {
        platform::ThrowIoError("read", path, error);
      } catch (...) {
        error_ = std::current_exception();
      }
      return;
    }
    if (n == 0) break;  // the file ended early (or the last piece is all read)
    got += static_cast<std::size_t>(n);
  }
  bytes_.resize(got);
  if (::close(fd) != 0) platform::ThrowIoError("close", path, errno);
  if (begin == 0 && bytes_.size() >= 3 && std::memcmp(bytes_.data(), "\xEF\xBB\xBF", 3) == 0) at_ = 3;
}

bool PieceLines::Next(std::u16string& line, std::size_t& rawBytes, bool& hasZeroByte) {
  line.clear();
  if (at_ >= bytes_.size()) {
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    return false;
  }
  const char* begin = bytes_.data() + at_;
  const std::size_t avail = bytes_.size() - at_;
  std::size_t length = avail;
  if (const void* lf = std::memchr(begin, '\n', length))
    length = static_cast<std::size_t>(static_cast<const char*>(lf) - begin);
  if (const void* cr = std::memchr(begin, '\r', length))
    length = static_cast<std::size_t>(static_cast<const char*>(cr) - begin);
  if (length == avail)
    at_ = bytes_.size();
  else if (begin[length] == '\r' && length + 1 < avail && begin[length + 1] == '\n')
    at_ += length + 2;
  else
    at_ += length + 1;
  const std::string_view raw(begin, length);
  AppendRawLineAsUtf16(raw, line);
  rawBytes = length;
  hasZeroByte = std::memchr(raw.data(), 0, raw.size()) != nullptr;
  return true;
}

}  // namespace textlib
