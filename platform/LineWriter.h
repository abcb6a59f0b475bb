#pragma once
// Writing UTF-8 text files: the byte-order mark first, CR LF after every line.
#include <string>
#include <string_view>

#include "platform/Errors.h"

namespace platform {

enum class WriteMode {
  // Create or truncate the file and write into it directly (work files).
  Replace,
  // Write to a temporary file in the same folder; Commit moves it over the target.
  // A run that fails before Commit leaves any previous file untouched.
  ReplaceWhenDone,
  // As ReplaceWhenDone, but Commit refuses (throws AlreadyExistsError) if the target exists.
  CreateNewWhenDone,
};

class Utf8LineWriter {
 public:
  Utf8LineWriter(const std::string& path, WriteMode mode);  // writes EF BB BF; throws IoError
  ~Utf8LineWriter();  // without Commit: closes, and discards a temporary file
  Utf8LineWriter(const Utf8LineWriter&) = delete;
  Utf8LineWriter& operator=(const Utf8LineWriter&) = delete;

  void WriteLine(std::u16string_view line);   // UTF-8, then CR LF
  void WriteUtf8Line(std::string_view line);  // bytes as given, then CR LF
  // Flushes and closes; for the *WhenDone modes moves the file into place.
  void Commit();
  const std::string& Path() const { return path_; }

 private:
  void Append(std::string_view bytes);
  void Flush();
  std::string path_;
  std::string writePath_;
  WriteMode mode_;
  int fd_ = -1;
  std::string buffer_;
  bool committed_ = false;
};

}  // namespace platform
