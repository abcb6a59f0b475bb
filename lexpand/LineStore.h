#pragma once
// Many lines held back to back as UTF-8 in one buffer: far less memory than one string per
// line, for the stages that must hold a whole file of lines at once.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lexpand {

class LineStore {
 public:
  // Adds one line of file bytes as a decoded and saved line would be: each invalid
  // UTF-8 sequence becomes U+FFFD.
  void AddUtf8(std::string_view bytes);
  void Add(std::u16string_view line);
  void Reserve(std::size_t bytes) { bytes_.reserve(bytes); }

  std::size_t size() const { return ends_.size(); }
  std::string_view Utf8(std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(bytes_).substr(begin, ends_[i] - begin);
  }
  std::u16string Text(std::size_t i) const;

 private:
  friend LineStore LoadLineStore(const std::string& path);
  std::string bytes_;
  std::vector<std::size_t> ends_;
  std::string repaired_;  // scratch for AddUtf8
};

// True when bytes are well-formed UTF-8, which decoding and encoding again leaves unchanged.
bool IsValidUtf8(std::string_view bytes);
// The same answer, with large texts checked in pieces on several threads.
bool IsValidUtf8InParallel(std::string_view bytes);

// bytes as decoding and encoding again gives them: bytes itself when valid, otherwise a
// copy in scratch with each invalid sequence replaced by U+FFFD.
std::string_view AsValidUtf8(std::string_view bytes, std::string& scratch);

// Loads a text file into a store as a string list loads it: the encoding comes from the
// byte-order mark (UTF-8 when there is none), the mark is not part of the first line, and
// lines break at CR LF, CR or LF. Throws platform::IoError.
LineStore LoadLineStore(const std::string& path);

}  // namespace lexpand
