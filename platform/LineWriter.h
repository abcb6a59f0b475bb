#pragma once
// Writing UTF-8 text files: the byte-order mark first, CR LF after every line; and, through
// the same writer, a file of given bytes put in place whole (WriteNewFile, WriteFileReplacing).
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Errors.h"
#include "platform/SignalCleanup.h"

namespace platform {

enum class WriteMode {
  // Create or truncate the file and write into it directly (work files).
  Replace,
  // Write to a temporary file in the same folder; Commit moves it over the target.
  // A run that fails before Commit leaves any previous file untouched.
  ReplaceWhenDone,
  // As ReplaceWhenDone, but Commit refuses (throws AlreadyExistsError) if the target exists.
  CreateNewWhenDone,
  // For a work file that stays in a folder after the run: any old file of the name is
  // removed, and the new one created exclusively without following a link (so a link
  // planted under its name never leads the write elsewhere), with the usual permissions.
  // It is written directly, as with Replace.
  CreateAnew,
  // For a file in a shared folder, where another user could plant a link under its name
  // or read it: any old file of the name is removed, and the new one is created
  // exclusively, without following a link, readable by this user only (0600). It is
  // written directly, as with Replace.
  CreatePrivate,
  // As CreateNewWhenDone, for a file that HandOver gives to a GroupCommit (GroupCommit.h).
  // Where the file system allows, it is made without a name (O_TMPFILE): it never shows
  // under a temporary name, and it vanishes by itself if the program ends, however, before
  // it is in place. Elsewhere it has a temporary name, as with CreateNewWhenDone. Such a
  // file is finished by HandOver or Commit; Finish alone would lose a nameless one.
  CreateNewInGroup,
};

// What a file begins with before the first line written.
enum class FileStart {
  ByteOrderMark,  // EF BB BF: the text files of the programs
  Nothing,        // bytes exactly as written: a copy of a text in its own encoding
};

class PendingCommit;

class Utf8LineWriter {
 public:
  // Throws IoError.
  Utf8LineWriter(const std::string& path, WriteMode mode, FileStart start = FileStart::ByteOrderMark);
  ~Utf8LineWriter();  // without Commit: closes, and discards a temporary file
  Utf8LineWriter(const Utf8LineWriter&) = delete;
  Utf8LineWriter& operator=(const Utf8LineWriter&) = delete;

  void WriteLine(std::u16string_view line);   // UTF-8, then CR LF
  void WriteUtf8Line(std::string_view line);  // bytes as given, then CR LF
  void WriteUtf8Text(std::string_view text);  // bytes as given, line ends included
  // line filled with spaces to width code units (a longer line is written whole), then CR LF.
  void WritePaddedLine(std::u16string_view line, std::size_t width);
  // From now on each full buffer is written by a thread of the writer's own while the
  // caller goes on filling the next, for big files. A failed write is then reported by
  // the next line that fills a buffer, or by Commit, which throws it again after a first time.
  void WriteBehind();
  // Flushes and closes; for the *WhenDone modes moves the file into place. The temporary
  // file of those modes is removed if the program is ended by a signal before (see
  // platform/SignalCleanup.h), and takes the permissions of the file it replaces.
  void Commit();
  // The first half of Commit: flushes and closes. The complete file can then be read at
  // FinishedPath() (the temporary one for the *WhenDone modes) before Commit moves it.
  void Finish();
  // For a file made from another (a text's copy or its hits file), before anything is
  // written: its permission bits are made no wider than that file's (the umask's are kept
  // too), and it takes that file's group where this user may give it; where it cannot,
  // the group loses its bits. Nothing changes when that file cannot be found. Throws
  // IoError.
  void KeepNoWiderThan(const std::string& file);
  // In place of Commit, for the *WhenDone and CreateNewInGroup modes: flushes and hands the
  // file over still open, to be synced and moved into place later (see GroupCommit.h). The
  // writer has nothing left to do. Throws IoError.
  std::unique_ptr<PendingCommit> HandOver();
  // Where the file written is now: its temporary name until Commit, then its place.
  const std::string& FinishedPath() const {
    if (!committed_ || WritesInPlace()) return writePath_;
    return mode_ == WriteMode::ReplaceWhenDone ? targetPath_ : path_;
  }

 private:
  struct Behind;
  void WriteOutBuffers();  // the buffers to the file, the write-behind thread stopped
  bool WritesInPlace() const {
    return mode_ == WriteMode::Replace || mode_ == WriteMode::CreatePrivate || mode_ == WriteMode::CreateAnew;
  }
  void Append(std::string_view bytes);
  void Flush();
  void WriteOut(const std::string& bytes);  // the whole of bytes to the file, or IoError
  void AwaitBehind();                       // until no buffer is being written; rethrows its error
  void StopBehind();
  std::string path_;
  std::string targetPath_;  // path_, or the file a symbolic link at path_ points to
  std::string writePath_;
  WriteMode mode_;
  int fd_ = -1;
  std::string buffer_;
  bool finished_ = false;
  bool committed_ = false;
  std::unique_ptr<ListedForRemoval> listed_;
  std::unique_ptr<Behind> behind_;
  std::chrono::steady_clock::time_point madeAt_ = std::chrono::steady_clock::now();
};

// A file written in full and not yet in place: what HandOver gives. Dropped before
// MoveIntoPlace, it is closed and its temporary file, if it has a name, removed.
class PendingCommit {
 public:
  ~PendingCommit();
  PendingCommit(const PendingCommit&) = delete;
  PendingCommit& operator=(const PendingCommit&) = delete;

  const std::string& Path() const { return path_; }  // the name it is to take
  bool Nameless() const { return writePath_.empty(); }
  // When the writer made the file: a sync through an earlier-made file of the same file
  // system reports the write errors of this one too (see SyncFileSystem).
  std::chrono::steady_clock::time_point MadeAt() const { return madeAt_; }
  // The file system it is on, and the sync of that whole file system through it
  // (syncfs(2)): every file's bytes there to the disk, their journal committed once. Since
  // Linux 5.8 it reports a failed write of any file of the file system since this one was
  // made. Returns 0, or the error number of the failure.
  uint64_t FileSystem() const { return fileSystem_; }
  int SyncFileSystem() const;
  // Its own bytes to the disk (fsync). Throws IoError, as Commit would.
  void Sync();
  // Once its bytes are on the disk: moves the file into place and closes it, as Commit
  // does. Throws AlreadyExistsError when the name was taken meanwhile (CreateNew* modes),
  // else IoError.
  void MoveIntoPlace();

 private:
  friend class Utf8LineWriter;
  PendingCommit(int fd, WriteMode mode, std::string path, std::string targetPath, std::string writePath,
                std::unique_ptr<ListedForRemoval> listed, std::chrono::steady_clock::time_point madeAt);
  int fd_;
  WriteMode mode_;
  std::string path_;
  std::string targetPath_;
  std::string writePath_;  // empty for a nameless file
  std::unique_ptr<ListedForRemoval> listed_;
  std::chrono::steady_clock::time_point madeAt_;
  uint64_t fileSystem_ = 0;
  bool inPlace_ = false;
};

// Writes bytes as a new file at path, never over anything of that name and never
// half-written: through a CreateNewWhenDone writer, so the bytes go to a temporary file
// beside path, are synced to the disk, and the file then takes the name only if nothing has
// it. Refuses (EndProgramError, NotOverwritten) when path exists, before writing or when
// it appeared meanwhile; raises IoError for every other failure. With permissionsOf, the
// new file is no wider open than that file (Utf8LineWriter::KeepNoWiderThan).
void WriteNewFile(const std::string& path, std::string_view bytes, const std::string& permissionsOf = {});

// Writes bytes as the file at path, in place of the one there if any, never half-written:
// through a ReplaceWhenDone writer, with its rules (synced before the move; the file behind
// a symbolic link is the one replaced, and keeps its permissions; a device or a pipe is
// written directly). For a name the user has confirmed replacing. Raises IoError.
void WriteFileReplacing(const std::string& path, std::string_view bytes);

}  // namespace platform
