/*
 * Names and vets a per-user folder under the system's temporary folder, and writes UTF-8 text
 * files with CRLF line ends. PrivateFileWriter gathers lines in a buffer, which goes to the file
 * once it reaches 1 MiB and again in Close. Without Close the buffered rest is lost, since the
 * destructor only closes the descriptor.
 */
#include "yofind/TempFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Utf.h"

namespace yofind {
namespace {
constexpr std::size_t kFlushAt = 1 << 20;

[[noreturn]] void RefuseFolder(const std::string& folder, const char* why) {
  throw platform::RunError("Cannot use the temporary folder " + folder + ": " + why);
}
}  // namespace

std::string SystemTempFolder() {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string folder = (tmpdir != nullptr && *tmpdir != '\0') ? tmpdir : "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::string PrivateFolderIn(const std::string& tempFolder) {
  // For user id 1000, "/tmp/" gives "/tmp/yofind-1000/".
  return tempFolder + "yofind-" + std::to_string(::geteuid()) + "/";
}

void EnsurePrivateFolder(const std::string& folder) {
  // With a trailing "/" the lstat below would follow a link after all.
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    platform::ThrowIoError("create", path, errno);
  // Whether just made or found, it must be ours alone: lstat does not follow a link that
  // someone may have planted under the name.
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) platform::ThrowIoError("open", path, errno);
  if (!S_ISDIR(st.st_mode)) RefuseFolder(path, "it is not a directory");
  if (st.st_uid != ::geteuid()) RefuseFolder(path, "it belongs to another user");
  // Mode 0700 passes; 0750 leaves 050 under the mask and is refused.
  if ((st.st_mode & 077) != 0) RefuseFolder(path, "other users have access to it");
}

PrivateFileWriter::PrivateFileWriter(const std::string& path) : path_(path) {
  // An old file must go first, because O_EXCL makes the open fail on any existing name.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) platform::ThrowIoError("replace", path, errno);
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd_ < 0) platform::ThrowIoError("create", path, errno);
  buffer_.reserve(kFlushAt + 4096);
  buffer_ = "\xEF\xBB\xBF";
}

PrivateFileWriter::~PrivateFileWriter() {
  if (fd_ >= 0) ::close(fd_);
}

void PrivateFileWriter::WriteLine(std::u16string_view line) {
  platform::AppendUtf16AsUtf8(line, buffer_);
  buffer_ += "\r\n";
  FlushIfFull();
}

void PrivateFileWriter::WritePaddedLine(std::u16string_view line, std::size_t width) {
  platform::AppendUtf16AsUtf8(line, buffer_);
  // The width counts UTF-16 units, not bytes: "все" at width 32 gets 29 spaces though it fills 6
  // bytes. Longer lines are not cut.
  if (line.size() < width) buffer_.append(width - line.size(), ' ');
  buffer_ += "\r\n";
  FlushIfFull();
}

void PrivateFileWriter::WriteUtf8Line(std::string_view line) {
  buffer_ += line;
  buffer_ += "\r\n";
  FlushIfFull();
}

void PrivateFileWriter::FlushIfFull() {
  if (buffer_.size() >= kFlushAt) Flush();
}

void PrivateFileWriter::Flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t put = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      platform::ThrowIoError("write", path_, errno);
    }
    // A write may take only part of the buffer; the loop goes on from there.
    done += static_cast<std::size_t>(put);
  }
  buffer_.clear();
}

void PrivateFileWriter::Close() {
  if (fd_ < 0) return;
  Flush();
  const int fd = fd_;
  // Cleared before closing, so the destructor cannot close the descriptor again if an error is
  // thrown.
  fd_ = -1;
  if (::close(fd) != 0) platform::ThrowIoError("close", path_, errno);
}

}  // namespace yofind
