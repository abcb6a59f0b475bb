#include "platform/LineWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Files.h"
#include "platform/SignalCleanup.h"
#include "platform/Utf.h"

namespace platform {
namespace {
constexpr std::size_t kFlushAt = 1 << 20;

// The longest name a folder takes, for the temporary name beside an output.
std::size_t LongestNameIn(const std::string& folder) {
  const long most = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return most > 0 ? static_cast<std::size_t>(most) : 255;
}

// "<name>.partXXXXXX" beside path, the name cut short (never inside a UTF-8 sequence)
// where the whole would be longer than the folder allows: a name that fits the folder
// must be writable, though its temporary name is 11 bytes longer.
std::string SiblingTempPattern(const std::string& path) {
  static constexpr std::string_view kSuffix = ".partXXXXXX";
  const std::size_t slash = path.rfind('/');
  const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  std::string name = path.substr(nameAt);
  const std::size_t most = LongestNameIn(folder);
  if (name.size() + kSuffix.size() > most && most > kSuffix.size()) {
    name.resize(Utf8SequenceStart(name, most - kSuffix.size()));
  }
  return path.substr(0, nameAt) + name + std::string(kSuffix);
}

// The permission bits of a new file as the user's umask makes them.
mode_t DefaultFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A new, empty, exclusively created file next to path, for writing before the move. It
// takes the permission bits of the file it will replace, and its group where this user
// may set it, so that a replaced output stays as private (or as shared) as it was.
int CreateSiblingTemp(const std::string& path, std::string& tempPath) {
  const std::string pattern = SiblingTempPattern(path);
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) ThrowIoError("create", path, errno);
  tempPath.assign(name.data());
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);  // refused unless the user is in that group
    ::fchmod(fd, old.st_mode & 0777);
  } else {
    ::fchmod(fd, DefaultFileMode());
  }
  return fd;
}

// A new file without a name in the folder of path (O_TMPFILE), with the permission bits
// of a new file, or -1 where the file system or the kernel has none such, or the file
// could not be linked into place later (no /proc): the caller then makes a named one.
int CreateNamelessBeside(const std::string& path) {
  if (::access("/proc/self/fd", X_OK) != 0) return -1;
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

// Puts a finished file in place: moved over its target (ReplaceWhenDone), or linked to its
// name by a link that fails rather than replace a file that appeared meanwhile (the
// CreateNew modes); a nameless file is linked through its descriptor, which must be open.
void MoveFileIntoPlace(WriteMode mode, int fd, const std::string& writePath, const std::string& targetPath,
                       const std::string& path) {
  if (mode == WriteMode::ReplaceWhenDone) {
    if (::rename(writePath.c_str(), targetPath.c_str()) != 0) ThrowIoError("write", path, errno);
    return;
  }
  const std::string from = writePath.empty() ? "/proc/self/fd/" + std::to_string(fd) : writePath;
  if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, path.c_str(), writePath.empty() ? AT_SYMLINK_FOLLOW : 0) != 0) {
    const int err = errno;
    if (err == EEXIST) throw AlreadyExistsError("File " + path + " already exists.");
    ThrowIoError("write", path, err);
  }
  if (!writePath.empty()) ::unlink(writePath.c_str());
}

// A new file at path with the given permission bits (less the umask), after removing an
// old file of the name. O_EXCL with O_NOFOLLOW: a link planted at path between the two
// calls makes the open fail instead of redirecting the write.
int CreateAnewFile(const std::string& path, mode_t permissions) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) ThrowIoError("replace", path, errno);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions);
  if (fd < 0) ThrowIoError("create", path, errno);
  return fd;
}

// A device, a pipe or a directory cannot be replaced by moving a file over it: the move
// would swap the device node for a regular file (and report success), or fail only after
// the whole run. Such a target is opened and written directly, so a write to it fails (or
// not) as that target does.
bool ExistsAsNonRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

// A finished file moved over a symbolic link would replace the link itself; the user who
// chose the link means the file it points to, so that file is the one replaced.
std::string FileBehindLink(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;  // a dangling link: nothing behind it to keep
  std::string target(resolved);
  std::free(resolved);
  return target;
}
}  // namespace

// The thread that writes full buffers for WriteBehind, and what it shares with the writer.
struct Utf8LineWriter::Behind {
  std::mutex mutex;
  std::condition_variable changed;
  std::string full;  // the buffer being written while busy
  bool busy = false;
  bool stop = false;
  off_t written = 0;  // bytes written by the thread so far
  std::exception_ptr error;
  std::thread thread;
};

Utf8LineWriter::Utf8LineWriter(const std::string& path, WriteMode mode, FileStart start)
    : path_(path), targetPath_(mode == WriteMode::ReplaceWhenDone ? FileBehindLink(path) : path), mode_(mode) {
  if (mode_ == WriteMode::ReplaceWhenDone && ExistsAsNonRegularFile(path)) mode_ = WriteMode::Replace;
  if (mode_ == WriteMode::Replace) {
    writePath_ = path;
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) ThrowIoError("create", path, errno);
  } else if (mode_ == WriteMode::CreatePrivate || mode_ == WriteMode::CreateAnew) {
    writePath_ = path;
    fd_ = CreateAnewFile(path, mode_ == WriteMode::CreatePrivate ? 0600 : 0666);
  } else if (mode_ == WriteMode::CreateNewInGroup && (fd_ = CreateNamelessBeside(path)) >= 0) {
    // Nameless: nothing to list for removal, nothing to remove.
  } else {
    fd_ = CreateSiblingTemp(targetPath_, writePath_);
    listed_ = std::make_unique<ListedForRemoval>(writePath_);
  }
  buffer_.reserve(kFlushAt + 4096);
  if (start == FileStart::ByteOrderMark) buffer_ = "\xEF\xBB\xBF";
}

Utf8LineWriter::~Utf8LineWriter() {
  StopBehind();
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !WritesInPlace() && !writePath_.empty()) ::unlink(writePath_.c_str());
}

void Utf8LineWriter::KeepNoWiderThan(const std::string& file) {
  struct stat like {};
  struct stat own {};
  if (fd_ < 0 || ::stat(file.c_str(), &like) != 0) return;
  if (::fstat(fd_, &own) != 0) ThrowIoError("create", path_, errno);
  if (own.st_gid != like.st_gid) {
    (void)::fchown(fd_, static_cast<uid_t>(-1), like.st_gid);  // refused unless the user is in that group
    if (::fstat(fd_, &own) != 0) ThrowIoError("create", path_, errno);
  }
  mode_t bits = own.st_mode & like.st_mode & 0777;
  if (own.st_gid != like.st_gid) bits &= ~static_cast<mode_t>(070);  // another group must not read it
  if (::fchmod(fd_, bits) != 0) ThrowIoError("create", path_, errno);
}

void Utf8LineWriter::Append(std::string_view bytes) {
  buffer_.append(bytes);
  if (buffer_.size() >= kFlushAt) Flush();
}

void Utf8LineWriter::WriteLine(std::u16string_view line) {
  AppendUtf16AsUtf8(line, buffer_);
  buffer_ += "\r\n";
  if (buffer_.size() >= kFlushAt) Flush();
}

void Utf8LineWriter::WritePaddedLine(std::u16string_view line, std::size_t width) {
  AppendUtf16AsUtf8(line, buffer_);
  if (line.size() < width) buffer_.append(width - line.size(), ' ');
  buffer_ += "\r\n";
  if (buffer_.size() >= kFlushAt) Flush();
}

void Utf8LineWriter::WriteUtf8Text(std::string_view text) {
  // Big texts go in buffer-sized parts, so that write-behind keeps pace.
  while (text.size() > kFlushAt) {
    Append(text.substr(0, kFlushAt));
    text.remove_prefix(kFlushAt);
  }
  Append(text);
}

void Utf8LineWriter::WriteUtf8Line(std::string_view line) {
  Append(line);
  Append("\r\n");
}

void Utf8LineWriter::WriteBehind() {
  if (behind_ || fd_ < 0) return;
  behind_ = std::make_unique<Behind>();
  behind_->full.reserve(kFlushAt + 4096);
  Behind& behind = *behind_;
  try {
    behind.thread = std::thread([this, &behind] {
      std::unique_lock<std::mutex> lock(behind.mutex);
      for (;;) {
        behind.changed.wait(lock, [&] { return behind.busy || behind.stop; });
        if (!behind.busy) return;
        lock.unlock();
        std::exception_ptr error;
        try {
          WriteOut(behind.full);
          // A file that Commit will sync goes to the disk as it is written, so that the sync
          // has little left to wait for. Whatever fails here, the sync reports.
          if (!WritesInPlace())
            (void)::sync_file_range(fd_, behind.written, static_cast<off_t>(behind.full.size()), SYNC_FILE_RANGE_WRITE);
          behind.written += static_cast<off_t>(behind.full.size());
        } catch (...) {
          error = std::current_exception();
        }
        lock.lock();
        if (error && !behind.error) behind.error = error;
        behind.full.clear();
        behind.busy = false;
        behind.changed.notify_all();
      }
    });
  } catch (const std::system_error&) {
    behind_.reset();  // no thread to be had: the buffers are written here, as before
  }
}

void Utf8LineWriter::AwaitBehind() {
  std::unique_lock<std::mutex> lock(behind_->mutex);
  behind_->changed.wait(lock, [&] { return !behind_->busy; });
  if (behind_->error) std::rethrow_exception(behind_->error);
}

void Utf8LineWriter::StopBehind() {
  if (!behind_ || !behind_->thread.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(behind_->mutex);
    behind_->stop = true;
  }
  behind_->changed.notify_all();
  behind_->thread.join();  // after the buffer in hand, if any, is written
}

void Utf8LineWriter::WriteOut(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      ThrowIoError("write", path_, errno);
    }
    done += static_cast<std::size_t>(put);
  }
}

void Utf8LineWriter::Flush() {
  if (behind_ && behind_->thread.joinable()) {
    AwaitBehind();
    {
      std::lock_guard<std::mutex> lock(behind_->mutex);
      behind_->full.swap(buffer_);
      behind_->busy = true;
    }
    behind_->changed.notify_all();
    buffer_.clear();
    return;
  }
  WriteOut(buffer_);
  buffer_.clear();
}

void Utf8LineWriter::WriteOutBuffers() {
  if (behind_ && behind_->thread.joinable()) {
    AwaitBehind();
    StopBehind();
  }
  if (behind_ && behind_->error) std::rethrow_exception(behind_->error);
  Flush();
}

void Utf8LineWriter::Finish() {
  if (finished_) return;
  WriteOutBuffers();
  if (!WritesInPlace() && ::fsync(fd_) != 0) ThrowIoError("write", path_, errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) ThrowIoError("close", path_, errno);
  finished_ = true;
}

std::unique_ptr<PendingCommit> Utf8LineWriter::HandOver() {
  if (WritesInPlace() || finished_) throw std::logic_error("HandOver: no file to hand over");
  WriteOutBuffers();
  std::unique_ptr<PendingCommit> pending(
      new PendingCommit(std::exchange(fd_, -1), mode_, path_, targetPath_, writePath_, std::move(listed_), madeAt_));
  finished_ = true;
  committed_ = true;  // the file is the pending commit's now
  return pending;
}

void Utf8LineWriter::Commit() {
  if (committed_) return;
  if (mode_ == WriteMode::CreateNewInGroup && writePath_.empty()) {
    // A nameless file is linked while still open.
    const std::unique_ptr<PendingCommit> pending = HandOver();
    pending->Sync();
    pending->MoveIntoPlace();
    return;
  }
  Finish();
  if (!WritesInPlace()) MoveFileIntoPlace(mode_, -1, writePath_, targetPath_, path_);
  if (listed_) listed_->Drop();
  committed_ = true;
}

PendingCommit::PendingCommit(int fd, WriteMode mode, std::string path, std::string targetPath, std::string writePath,
                             std::unique_ptr<ListedForRemoval> listed, std::chrono::steady_clock::time_point madeAt)
    : fd_(fd),
      mode_(mode),
      path_(std::move(path)),
      targetPath_(std::move(targetPath)),
      writePath_(std::move(writePath)),
      listed_(std::move(listed)),
      madeAt_(madeAt) {
  struct stat st {};
  if (::fstat(fd_, &st) == 0) fileSystem_ = static_cast<uint64_t>(st.st_dev);
}

int PendingCommit::SyncFileSystem() const { return ::syncfs(fd_) == 0 ? 0 : errno; }

PendingCommit::~PendingCommit() {
  if (fd_ >= 0) ::close(fd_);
  if (!inPlace_ && !writePath_.empty()) ::unlink(writePath_.c_str());
}

void PendingCommit::Sync() {
  if (::fsync(fd_) != 0) ThrowIoError("write", path_, errno);
}

void PendingCommit::MoveIntoPlace() {
  MoveFileIntoPlace(mode_, fd_, writePath_, targetPath_, path_);
  inPlace_ = true;
  if (listed_) listed_->Drop();
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) ThrowIoError("close", path_, errno);
}

void WriteNewFile(const std::string& path, std::string_view bytes, const std::string& permissionsOf) {
  // Refused before writing, so that a big copy is not written only to be thrown away.
  if (FileExists(path)) throw NotOverwritten(path);
  Utf8LineWriter writer(path, WriteMode::CreateNewWhenDone, FileStart::Nothing);
  if (!permissionsOf.empty()) writer.KeepNoWiderThan(permissionsOf);
  writer.WriteUtf8Text(bytes);
  try {
    writer.Commit();
  } catch (const AlreadyExistsError&) {
    throw NotOverwritten(path);
  }
}

void WriteFileReplacing(const std::string& path, std::string_view bytes) {
  Utf8LineWriter writer(path, WriteMode::ReplaceWhenDone, FileStart::Nothing);
  writer.WriteUtf8Text(bytes);
  writer.Commit();
}

}  // namespace platform
