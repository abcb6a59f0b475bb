#include "platform/LineWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/Files.h"
#include "platform/Utf.h"

namespace platform {
namespace {
constexpr std::size_t kFlushAt = 1 << 20;

// A new, empty, exclusively created file next to path, for writing before the move.
int CreateSiblingTemp(const std::string& path, std::string& tempPath) {
  std::string pattern = path + ".partXXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) ThrowIoError("create", path, errno);
  tempPath.assign(name.data());
  ::fchmod(fd, 0666 & ~[] { mode_t m = ::umask(0); ::umask(m); return m; }());
  return fd;
}

// A device, a pipe or a directory cannot be replaced by moving a file over it: the move
// would swap the device node for a regular file (and report success), or fail only after
// the whole run. Such a target is opened and written directly, so a write to it fails (or
// not) as that target does.
bool ExistsAsNonRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}
}  // namespace

Utf8LineWriter::Utf8LineWriter(const std::string& path, WriteMode mode) : path_(path), mode_(mode) {
  if (mode_ == WriteMode::ReplaceWhenDone && ExistsAsNonRegularFile(path)) mode_ = WriteMode::Replace;
  if (mode_ == WriteMode::Replace) {
    writePath_ = path;
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) ThrowIoError("create", path, errno);
  } else {
    fd_ = CreateSiblingTemp(path, writePath_);
  }
  buffer_.reserve(kFlushAt + 4096);
  buffer_ = "\xEF\xBB\xBF";
}

Utf8LineWriter::~Utf8LineWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && mode_ != WriteMode::Replace && !writePath_.empty())
    ::unlink(writePath_.c_str());
}

void Utf8LineWriter::Append(std::string_view bytes) {
  buffer_.append(bytes);
  if (buffer_.size() >= kFlushAt) Flush();
}

void Utf8LineWriter::WriteLine(std::u16string_view line) {
  AppendUtf16AsUtf8(line, buffer_);
  buffer_ += "\r\n";
  if (buffer_.size() >= kFlushAt) Flush();
}

void Utf8LineWriter::WriteUtf8Line(std::string_view line) {
  Append(line);
  Append("\r\n");
}

void Utf8LineWriter::Flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t put = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      ThrowIoError("write", path_, errno);
    }
    done += static_cast<std::size_t>(put);
  }
  buffer_.clear();
}

void Utf8LineWriter::Commit() {
  if (committed_) return;
  Flush();
  if (mode_ != WriteMode::Replace && ::fsync(fd_) != 0) ThrowIoError("write", path_, errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) ThrowIoError("close", path_, errno);
  if (mode_ == WriteMode::ReplaceWhenDone) {
    if (::rename(writePath_.c_str(), path_.c_str()) != 0) ThrowIoError("write", path_, errno);
  } else if (mode_ == WriteMode::CreateNewWhenDone) {
    // link() fails with EEXIST instead of replacing a file that appeared meanwhile.
    if (::link(writePath_.c_str(), path_.c_str()) != 0) {
      const int err = errno;
      if (err == EEXIST) throw AlreadyExistsError("File " + path_ + " already exists.");
      ThrowIoError("write", path_, err);
    }
    ::unlink(writePath_.c_str());
  }
  committed_ = true;
}

}  // namespace platform
