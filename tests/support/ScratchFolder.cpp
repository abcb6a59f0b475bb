#include "tests/support/ScratchFolder.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace test_support {
namespace fs = std::filesystem;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write test file " + path);
}

bool PathExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

std::vector<std::string> ListNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Utf8File(const std::vector<std::string>& lines) {
  std::string bytes = "\xEF\xBB\xBF";
  for (const auto& line : lines) bytes += line + "\r\n";
  return bytes;
}

ScratchFolder::ScratchFolder(Mode mode, const std::string& prefix) {
  std::string pattern = (fs::temp_directory_path() / (prefix + "_XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = fs::canonical(pattern).string();
  if (mode == kEnter) {
    previousDir_ = fs::current_path();
    fs::current_path(root_);
    if (const char* tmpdir = std::getenv("TMPDIR")) {
      hadTmpdir_ = true;
      previousTmpdir_ = tmpdir;
    }
    fs::create_directory(Path("tmp"));
    ::setenv("TMPDIR", Path("tmp").c_str(), 1);
  }
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  if (previousDir_) {
    fs::current_path(*previousDir_, ignored);
    if (hadTmpdir_)
      ::setenv("TMPDIR", previousTmpdir_->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }
  // A test may leave a folder it made unreadable; make it removable first.
  for (auto it = fs::recursive_directory_iterator(root_, fs::directory_options::skip_permission_denied, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(root_, ignored);
}

std::string ScratchFolder::Write(const std::string& name, const std::string& bytes) const {
  WriteBytes(Path(name), bytes);
  return Path(name);
}

}  // namespace test_support
