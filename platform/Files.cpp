#include "platform/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/Errors.h"

namespace platform {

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
  std::error_code ec;
  auto absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute.lexically_normal().string();
}

std::string ErrnoText(int err) { return std::strerror(err); }

void ThrowIoError(const char* verb, const std::string& path, int err) {
  throw IoError(std::string("Cannot ") + verb + " " + path + ": " + ErrnoText(err));
}

}  // namespace platform
