#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "platform/Errors.h"

namespace platform {
namespace {
std::string ErrnoText(int err) { return std::strerror(err); }
}  // namespace

bool FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void DeleteFileIgnoringErrors(const std::string& path) { ::unlink(path.c_str()); }

std::string AbsolutePath(const std::string& path) {
  std::string joined = path;
  if (path.empty() || path.front() != '/') {
    std::error_code ec;
    const std::filesystem::path current = std::filesystem::current_path(ec);
    if (ec) return path;
    joined = current.string() + "/" + path;
  }
  // Each part after a "/": empty and "." parts go; everything else, ".." too, stays.
  std::string result;
  std::size_t start = 0;
  while (start <= joined.size()) {
    std::size_t end = joined.find('/', start);
    if (end == std::string::npos) end = joined.size();
    const std::string_view part = std::string_view(joined).substr(start, end - start);
    if (!part.empty() && part != ".") {
      result += '/';
      result += part;
    }
    start = end + 1;
  }
  // A path that ended in "/" keeps it: it names a folder.
  if (result.empty() || joined.back() == '/') result += '/';
  return result;
}

std::string ReadWholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowIoError("open", path, errno);
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    ThrowIoError("read", path, EISDIR);
  }
  return ReadRestOfFile(fd, path, st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0);
}

std::string ReadRestOfFile(int fd, const std::string& path, std::size_t expectedSize) {
  std::string data;
  data.reserve(expectedSize);
  char chunk[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      ThrowIoError("read", path, err);
    }
    if (got == 0) break;
    data.append(chunk, static_cast<std::size_t>(got));
  }
  if (::close(fd) != 0) ThrowIoError("close", path, errno);
  return data;
}

void ThrowIoError(const char* verb, const std::string& path, int err) {
  throw IoError(std::string("Cannot ") + verb + " " + path + ": " + ErrnoText(err));
}

}  // namespace platform
