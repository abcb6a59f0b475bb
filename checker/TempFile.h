#pragma once
// The temporary word file lives in the shared temporary folder, where another user of the
// machine could plant a link under its fixed name or read the words. So it is kept in a
// folder inside the temporary folder that only this user may enter, and it is always
// created afresh, exclusively and without following links.
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class ListedForRemoval;
class Utf8LineWriter;
}  // namespace platform

namespace checker {

// The system's temporary folder, ending with "/": TMPDIR when set and not empty, else /tmp.
std::string SystemTempFolder();

// The name of this user's private folder inside tempFolder ("yofind-<uid>/"), ending with
// "/". Only the name: nothing is touched.
std::string PrivateFolderIn(const std::string& tempFolder);

// Makes the private folder (mode 0700) if it is missing, and checks that it is a real
// directory, not a link, owned by this user, that no one else may enter. Otherwise raises
// a RunError naming the folder.
void EnsurePrivateFolder(const std::string& folder);

// Makes a new empty file in folder (ending with "/") under a name of its own, prefix and
// six characters that no other file there has: created exclusively, readable by this user
// only, so runs at once never share it. Returns the name without the folder; raises an
// IoError naming the folder when none can be made.
std::string ReserveUniqueFile(const std::string& folder, const std::string& prefix);

// Writes a UTF-8 work file with the byte-order mark and CR LF after every line. Any old
// file of the name is removed first; the new one is created exclusively (O_EXCL), without
// following a link, readable by this user only: the platform's line writer in its
// CreatePrivate mode.
class PrivateFileWriter {
 public:
  explicit PrivateFileWriter(const std::string& path);  // throws IoError
  ~PrivateFileWriter();                                 // closes without reporting; the file stays
  PrivateFileWriter(const PrivateFileWriter&) = delete;
  PrivateFileWriter& operator=(const PrivateFileWriter&) = delete;

  void WriteLine(std::u16string_view line);   // UTF-8, then CR LF
  void WriteUtf8Line(std::string_view line);  // bytes as given, then CR LF
  // line filled with spaces to width code units (a longer line is written whole), then CR LF.
  void WritePaddedLine(std::u16string_view line, std::size_t width);
  void Close();  // flushes and closes; throws IoError

 private:
  std::unique_ptr<platform::Utf8LineWriter> writer_;  // null once closed
};

// A text held in memory (an editor's document, standard input), copied into a file of this
// user's private folder for the readers, which read texts from files; the file is removed
// when the copy ends, or when a signal ends the program (platform/SignalCleanup.h). Raises
// an IoError naming the private folder ("Cannot create a file in <folder>: <reason>") when
// it cannot be written: the file's own name means nothing to the user.
class PrivateTextCopy {
 public:
  explicit PrivateTextCopy(std::string_view bytes);
  ~PrivateTextCopy();
  PrivateTextCopy(const PrivateTextCopy&) = delete;
  PrivateTextCopy& operator=(const PrivateTextCopy&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::unique_ptr<platform::ListedForRemoval> listed_;
};

}  // namespace checker
