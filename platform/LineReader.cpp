#include "platform/LineReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/Encodings.h"
#include "platform/Files.h"

namespace platform {
namespace {
constexpr std::size_t kBufferSize = 1 << 20;
constexpr std::size_t kSmallestBuffer = 4096;
}  // namespace

uint64_t NextLineStart(int fd, uint64_t at, uint64_t size, const std::string& path) {
  char block[4096];
  while (at < size) {
    const ssize_t got = ::pread(fd, block, sizeof block, static_cast<off_t>(at));
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowIoError("read", path, errno);
    }
    if (got == 0) break;  // the file shrank: the last piece runs on
    const void* lf = std::memchr(block, '\n', static_cast<std::size_t>(got));
    if (lf != nullptr) return std::min(at + static_cast<uint64_t>(static_cast<const char*>(lf) - block) + 1, size);
    at += static_cast<uint64_t>(got);
  }
  return size;
}

ByteLineReader::ByteLineReader(const std::string& path, LineRules rules) : path_(path), rules_(rules) { Open(0); }

ByteLineReader::ByteLineReader(const std::string& path, LineRules rules, uint64_t begin, uint64_t end)
    : path_(path), rules_(rules), left_(end > begin ? end - begin : 0) {
  Open(begin);
}

ByteLineReader::ByteLineReader(const std::string& path, LineRules rules, const std::string& encoding)
    : path_(path), rules_(rules) {
  if (!encoding.empty() && !IsUtf8Name(encoding)) decoder_ = std::make_unique<Decoder>(encoding);
  Open(0);
}

void ByteLineReader::Open(uint64_t begin) {
  fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) ThrowIoError("open", path_, errno);
  struct stat st {};
  if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    ThrowIoError("read", path_, EISDIR);
  }
  regular_ = S_ISREG(st.st_mode);
  sizeAtOpen_ = regular_ && st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
  // A small file gets a buffer of its size, not the whole megabyte: a run over many small
  // texts opens several readers for each. A file that grows meanwhile grows the buffer.
  std::size_t bufferSize = kBufferSize;
  if (regular_ && st.st_size >= 0) {
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    const uint64_t ahead = std::min<uint64_t>(size > begin ? size - begin : 0, left_);
    bufferSize = static_cast<std::size_t>(std::clamp<uint64_t>(ahead + 1, kSmallestBuffer, kBufferSize));
  }
  buffer_.resize(bufferSize);
  if (begin > 0 && ::lseek(fd_, static_cast<off_t>(begin), SEEK_SET) < 0) {
    const int error = errno;
    ::close(fd_);
    fd_ = -1;
    ThrowIoError("read", path_, error);
  }
  if (rules_ == LineRules::Text && begin == 0) {
    // Skip a leading UTF-8 byte-order mark.
    while (end_ < 3 && Fill()) {
    }
    if (end_ >= 3 && std::memcmp(buffer_.data(), "\xEF\xBB\xBF", 3) == 0) pos_ = 3;
  }
}

ByteLineReader::~ByteLineReader() {
  if (fd_ >= 0) ::close(fd_);
}

void ByteLineReader::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) ThrowIoError("close", path_, errno);
}

bool ByteLineReader::Fill() {
  if (eof_ || fd_ < 0) return false;
  if (pos_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  if (decoder_) return FillDecoded();
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
  for (;;) {
    if (left_ == 0) {
      eof_ = true;
      return false;
    }
    const std::size_t room = static_cast<std::size_t>(std::min<uint64_t>(buffer_.size() - end_, left_));
    const ssize_t got = ::read(fd_, buffer_.data() + end_, room);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowIoError("read", path_, errno);
    }
    if (got == 0) {
      eof_ = true;
      return false;
    }
    end_ += static_cast<std::size_t>(got);
    if (left_ != UINT64_MAX) left_ -= static_cast<uint64_t>(got);
    return true;
  }
}

// Reads the next piece of the file and appends its UTF-8 to the buffer; false once the
// file and the decoder's last bytes are used up.
bool ByteLineReader::FillDecoded() {
  constexpr std::size_t kRawPiece = 1 << 18;
  raw_.resize(kRawPiece);
  for (;;) {
    const ssize_t got = ::read(fd_, raw_.data(), raw_.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowIoError("read", path_, errno);
    }
    decoded_.clear();
    decoder_->Decode(std::string_view(raw_.data(), static_cast<std::size_t>(got)), got == 0, decoded_);
    if (got == 0) eof_ = true;
    if (!decoded_.empty()) {
      if (buffer_.size() - end_ < decoded_.size()) buffer_.resize(end_ + decoded_.size());
      std::memcpy(buffer_.data() + end_, decoded_.data(), decoded_.size());
      end_ += decoded_.size();
      return true;
    }
    if (eof_) return false;
  }
}

bool ByteLineReader::AtEnd() {
  if (pos_ >= end_ && !Fill()) return true;
  return rules_ == LineRules::Dictionary && buffer_[pos_] == '\x1A';
}

void ByteLineReader::SkipBytes(std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (pos_ >= end_ && !Fill()) return;
    const char c = buffer_[pos_];
    if (c == '\n' || c == '\r') return;
    ++pos_;
  }
}

std::size_t ByteLineReader::LineLength(const char* begin, std::size_t avail) const {
  // memchr scans far faster than a loop over the bytes; the first stop found bounds the
  // search for the others.
  std::size_t length = avail;
  if (const void* lf = std::memchr(begin, '\n', length)) length = static_cast<const char*>(lf) - begin;
  if (const void* cr = std::memchr(begin, '\r', length)) length = static_cast<const char*>(cr) - begin;
  if (rules_ == LineRules::Dictionary)
    if (const void* sub = std::memchr(begin, '\x1A', length)) length = static_cast<const char*>(sub) - begin;
  return length;
}

bool ByteLineReader::ReadLineView(std::string_view& line) {
  if (pos_ < end_) {
    const char* begin = buffer_.data() + pos_;
    const std::size_t avail = end_ - pos_;
    const std::size_t i = LineLength(begin, avail);
    // The line and its whole ending are buffered: LF, CR LF, or (text rules) a lone CR.
    if (i < avail && begin[i] == '\n') {
      line = std::string_view(begin, i);
      pos_ += i + 1;
      return true;
    }
    if (i + 1 < avail && begin[i] == '\r' && (begin[i + 1] == '\n' || rules_ == LineRules::Text)) {
      line = std::string_view(begin, i);
      pos_ += i + (begin[i + 1] == '\n' ? 2 : 1);
      return true;
    }
  }
  // Anything else (a line running past the buffer, the end of the file, 0x1A, a lone CR
  // under the dictionary rules) takes the general way.
  if (!ReadLine(spill_)) return false;
  line = spill_;
  return true;
}

bool ByteLineReader::ReadLine(std::string& line) {
  line.clear();
  if (AtEnd()) return false;
  for (;;) {
    if (pos_ >= end_ && !Fill()) return true;  // last line without an ending
    const char* begin = buffer_.data() + pos_;
    const std::size_t avail = end_ - pos_;
    const std::size_t i = LineLength(begin, avail);
    line.append(begin, i);
    pos_ += i;
    if (i == avail) continue;  // need more data
    const char c = buffer_[pos_];
    if (c == '\n') {
      ++pos_;
      return true;
    }
    if (c == '\x1A') {
      // End of file: this line ends here; AtEnd now reports the end.
      eof_ = true;
      return true;
    }
    // CR: look at the byte after it.
    ++pos_;
    if (pos_ >= end_) Fill();
    const bool lf = pos_ < end_ && buffer_[pos_] == '\n';
    if (lf) {
      ++pos_;
      return true;
    }
    if (rules_ == LineRules::Text) return true;  // a lone CR ends a line
    // Dictionary rules: a lone CR is dropped and the line goes on.
  }
}

}  // namespace platform
