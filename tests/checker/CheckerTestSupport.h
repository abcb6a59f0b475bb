#pragma once
// Helpers for the checker's tests: a scratch working folder (the checker resolves its
// fixed names against the current folder, and its temporary folder through TMPDIR), the
// layouts of the files it writes, and recorded messages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Utf.h"
#include "checker/WordList.h"
#include "tests/support/RecordedMessages.h"
#include "tests/support/ScratchFolder.h"

namespace checker_test {

// A counted word as one text, its count right-aligned in 8 columns and then the word, so
// that lists of them compare at a glance.
inline std::string Entry(const checker::CountedWord& counted) {
  std::string count = std::to_string(counted.count);
  if (count.size() < 8) count.insert(0, 8 - count.size(), ' ');
  return count + platform::Utf16ToUtf8(counted.word);
}

inline const std::string kBom = "\xEF\xBB\xBF";

inline std::string Utf8(std::u16string_view text) { return platform::Utf16ToUtf8(text); }

using test_support::ReadBytes;
using test_support::RecordedMessages;
using test_support::WriteBytes;

// Whether something has this name (a path, or a name in the current folder).
inline bool Exists(const std::string& path) { return test_support::PathExists(path); }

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

// The names in a folder, sorted.
inline std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Every test in a fresh working folder with its own temporary folder "tmp" (TMPDIR).
class CheckerFolder : public test_support::InScratchFolder {
 protected:
  // This user's private folder under the scratch TMPDIR.
  std::string PrivateTemp() const { return Path("tmp/yofind-" + std::to_string(::geteuid())); }
  // Whether something has this name: a path, or a name in the working folder.
  bool Exists(const std::string& path) const { return test_support::PathExists(path); }
};

}  // namespace checker_test
