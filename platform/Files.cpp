#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/Errors.h"
#include "yo/Translate.h"

namespace platform {
namespace {
std::string ErrnoText(int err) { return std::strerror(err); }

// The whole sentence for each verb, so that the catalogue words each one; nullptr for a verb
// it does not know.
const char* IoErrorPattern(std::string_view verb) {
  if (verb == "open") return yo::Tr("Cannot open {1}: {2}");
  if (verb == "read") return yo::Tr("Cannot read {1}: {2}");
  if (verb == "create") return yo::Tr("Cannot create {1}: {2}");
  if (verb == "write") return yo::Tr("Cannot write {1}: {2}");
  if (verb == "close") return yo::Tr("Cannot close {1}: {2}");
  if (verb == "replace") return yo::Tr("Cannot replace {1}: {2}");
  if (verb == "create a file in") return yo::Tr("Cannot create a file in {1}: {2}");
  if (verb == "stat") return yo::Tr("Cannot stat {1}: {2}");
  return nullptr;
}
}  // namespace

bool FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ProgramFolder() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < buffer.size()) {
      const std::string path(buffer.data(), static_cast<std::size_t>(length));
      const std::size_t slash = path.rfind('/');
      return slash == std::string::npos ? std::string() : path.substr(0, slash);
    }
    if (buffer.size() >= (1u << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
}

bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  return !a.empty() && !b.empty() && ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool EntryIsFile(const std::string& name, const std::string& file) {
  struct stat sn {};
  struct stat sf {};
  return !name.empty() && !file.empty() && ::lstat(name.c_str(), &sn) == 0 && ::stat(file.c_str(), &sf) == 0 &&
         sn.st_dev == sf.st_dev && sn.st_ino == sf.st_ino;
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
  // Read straight into the string; one byte of room beyond the expected size lets the
  // read that finds the end be the next one, and a file that grew meanwhile is read whole.
  std::string data(expectedSize + 1 > (1 << 16) ? expectedSize + 1 : (1 << 16), '\0');
  std::size_t used = 0;
  for (;;) {
    if (used == data.size()) data.resize(data.size() * 2);
    const ssize_t got = ::read(fd, data.data() + used, data.size() - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      ThrowIoError("read", path, err);
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  data.resize(used);
  if (::close(fd) != 0) ThrowIoError("close", path, errno);
  return data;
}

void RefuseIfCannotCreate(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) ThrowIoError("create", path, errno);
  if (!S_ISDIR(st.st_mode)) ThrowIoError("create", path, ENOTDIR);
  if (::access(folder.c_str(), W_OK | X_OK) != 0) ThrowIoError("create", path, errno);
}

void ThrowIoError(const char* verb, const std::string& path, int err) {
  const char* pattern = IoErrorPattern(verb);
  if (pattern != nullptr) throw IoError(yo::Format(std::string_view(pattern), path, ErrnoText(err)));
  throw IoError(std::string("Cannot ") + verb + " " + path + ": " + ErrnoText(err));
}

}  // namespace platform
