#include "yo/DefaultYoList.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "checker/CheckOptions.h"

namespace yo {
namespace {

// The folder of the running program, from the link the kernel keeps to it.
std::optional<std::string> ProgramFolder() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return std::nullopt;
    if (static_cast<std::size_t>(length) < buffer.size()) {
      const std::string path(buffer.data(), static_cast<std::size_t>(length));
      const std::size_t slash = path.rfind('/');
      if (slash == std::string::npos) return std::nullopt;
      return path.substr(0, slash);
    }
    if (buffer.size() >= (1u << 20)) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
}

bool IsRegular(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool AnythingNamed(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

std::optional<std::string> InstalledYoListPath() {
  const auto folder = ProgramFolder();
  if (!folder) return std::nullopt;
  // YO_DATA_FROM_BIN: the data folder relative to the programs' folder, from the install layout.
  // Named without the "..", as the user would write it: /usr/share/..., not /usr/bin/../share/...
  const std::string path =
      std::filesystem::path(*folder + "/" YO_DATA_FROM_BIN "/kelmora_forms_e.txt").lexically_normal().string();
  if (!IsRegular(path)) return std::nullopt;
  return path;
}

DefaultYoListChoice ChooseDefaultYoList(const std::optional<std::string>& installed,
                                        const std::optional<std::string>& remembered) {
  const std::string local = checker::CheckOptions().yoListPath;
  if (AnythingNamed(local)) return {local, false, true};
  if (installed && IsRegular(*installed)) return {*installed, true, true};
  if (remembered && IsRegular(*remembered)) return {*remembered, false, true};
  return {local, false, false};
}

}  // namespace yo
