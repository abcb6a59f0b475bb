#pragma once
// Many lines held as UTF-8 in one buffer (a file's own bytes, as read, where they can stay as
// they are): far less memory than one string per line, for the stages that must hold a whole
// file of lines at once.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace converter {

// A store is filled by LoadLineStore, or line by line.
class LineStore {
 public:
  // Adds one line of file bytes as a decoded and saved line would be: each invalid
  // UTF-8 sequence becomes U+FFFD (platform::AsValidUtf8).
  void AddUtf8(std::string_view bytes);
  void Add(std::u16string_view line);

  std::size_t size() const { return starts_.size() - 1; }
  std::string_view Utf8(std::size_t i) const {
    const std::size_t begin = starts_[i];
    const std::size_t end = starts_[i + 1] - (gaps_.empty() ? 0 : gaps_[i]);
    return std::string_view(Bytes() + begin, end - begin);
  }
  // Hints for a pass that visits the lines out of order: bring the place of line i, or
  // (once that is there) its bytes, into the cache ahead of use.
  void PrefetchIndex(std::size_t i) const {
    __builtin_prefetch(&starts_[i]);
    if (!gaps_.empty()) __builtin_prefetch(&gaps_[i]);
  }
  void PrefetchLine(std::size_t i) const { __builtin_prefetch(Bytes() + starts_[i]); }

 private:
  friend LineStore LoadLineStore(const std::string& path);
  void Reserve(std::size_t bytes) { owned_.reserve(bytes); }
  // Releases the memory that a file was read into.
  struct Unmapper {
    std::size_t size;
    void operator()(char* base) const;
  };
  const char* Bytes() const { return read_ ? read_.get() : owned_.data(); }
  void MakeOwned();  // before a line is added to a loaded store

  // The lines lie in the file's bytes as read (read_), each followed by its
  // line end, or back to back in owned_. Line i runs from starts_[i] up to starts_[i + 1],
  // less the length of its line end, gaps_[i] (no gaps_: none).
  std::unique_ptr<char, Unmapper> read_;
  std::string owned_;
  std::vector<std::size_t> starts_{0};
  std::vector<unsigned char> gaps_;
  std::string repaired_;  // scratch for AddUtf8
};

// Loads a text file into a store as a string list loads it: the encoding comes from the
// byte-order mark (UTF-8 when there is none), the mark is not part of the first line, and
// lines break at CR LF, CR or LF. Throws platform::IoError.
LineStore LoadLineStore(const std::string& path);

}  // namespace converter
