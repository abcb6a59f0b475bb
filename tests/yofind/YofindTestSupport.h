#pragma once
// Helpers for the checker's tests: a scratch working folder (the checker resolves its
// fixed names against the current directory, and its temporary folder through TMPDIR),
// byte-exact fixture files, recorded messages and the word-list and hits layouts.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Messages.h"
#include "tests/support/RecordedMessages.h"
#include "platform/Utf.h"

namespace yofind_test {

inline const std::string kBom = "\xEF\xBB\xBF";

inline std::string Utf8(const std::u16string& text) { return platform::Utf16ToUtf8(text); }

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

// The bytes of a file as the checker writes it: the mark, then CR LF after every line.
inline std::string FileOfLines(const std::vector<std::string>& lines) {
  std::string bytes = kBom;
  for (const auto& line : lines) bytes += line + "\r\n";
  return bytes;
}

// A word-list line spelled out: the word, spaces to column 32, the count right-aligned in 8.
inline std::string ListLine(const std::string& word, const std::string& count) {
  const std::size_t units = platform::Utf8ToUtf16(word).size();
  return word + std::string(32 - units, ' ') + std::string(8 - count.size(), ' ') + count;
}

// A line of the temporary word file: the word filled with spaces to 32 characters.
inline std::string TempLine(const std::string& word) {
  return word + std::string(32 - platform::Utf8ToUtf16(word).size(), ' ');
}

inline bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// The names in a folder, sorted.
inline std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

using test_support::RecordedMessages;

// A fresh folder that is the working folder for the test, with its own temporary folder
// "tmp" (TMPDIR) inside. Everything is removed and restored at the end.
class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "yofind_test_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    previousDir_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
    const char* tmpdir = std::getenv("TMPDIR");
    if (tmpdir != nullptr) previousTmpdir_ = tmpdir;
    std::filesystem::create_directory(Path("tmp"));
    ::setenv("TMPDIR", Path("tmp").c_str(), 1);
  }
  void TearDown() override {
    std::filesystem::current_path(previousDir_);
    if (previousTmpdir_)
      ::setenv("TMPDIR", previousTmpdir_->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  std::string Root() const { return root_.string(); }
  std::string Path(const std::string& name) const { return (root_ / name).string(); }
  // This user's private folder under the scratch TMPDIR.
  std::string PrivateTemp() const { return Path("tmp/yofind-" + std::to_string(::geteuid())); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    WriteBytes(Path(name), bytes);
    return Path(name);
  }

 private:
  std::filesystem::path root_;
  std::filesystem::path previousDir_;
  std::optional<std::string> previousTmpdir_;
};

}  // namespace yofind_test
