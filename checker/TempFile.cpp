#include "checker/TempFile.h"

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/LineWriter.h"
#include "platform/SignalCleanup.h"
#include "yo/Translate.h"

namespace checker {
namespace {

// why is the catalogue's whole sentence, with the folder for its "{1}".
[[noreturn]] void RefuseFolder(const std::string& folder, const char* why) {
  throw platform::RunError(yo::Format(std::string_view(why), folder));
}
}  // namespace

std::string SystemTempFolder() {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string folder = (tmpdir != nullptr && *tmpdir != '\0') ? tmpdir : "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::string PrivateFolderIn(const std::string& tempFolder) {
  return tempFolder + "yofind-" + std::to_string(::geteuid()) + "/";
}

void EnsurePrivateFolder(const std::string& folder) {
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) platform::ThrowIoError("create", path, errno);
  // Whether just made or found, it must be ours alone: lstat does not follow a link that
  // someone may have planted under the name.
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) platform::ThrowIoError("open", path, errno);
  if (!S_ISDIR(st.st_mode)) RefuseFolder(path, yo::Tr("Cannot use the temporary folder {1}: it is not a directory"));
  if (st.st_uid != ::geteuid())
    RefuseFolder(path, yo::Tr("Cannot use the temporary folder {1}: it belongs to another user"));
  if ((st.st_mode & 077) != 0)
    RefuseFolder(path, yo::Tr("Cannot use the temporary folder {1}: other users have access to it"));
}

std::string ReserveUniqueFile(const std::string& folder, const std::string& prefix) {
  std::string pattern = folder + prefix + "XXXXXX";
  // mkostemp creates with O_EXCL and mode 0600: an existing name or a planted link fails
  // and another name is tried.
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) platform::ThrowIoError("create a file in", folder, errno);
  ::close(fd);
  return pattern.substr(folder.size());
}

PrivateTextCopy::PrivateTextCopy(std::string_view bytes) {
  const std::string folder = PrivateFolderIn(SystemTempFolder());
  EnsurePrivateFolder(folder);
  path_ = folder + ReserveUniqueFile(folder, "TEXT.");
  listed_ = std::make_unique<platform::ListedForRemoval>(path_);
  // A failure names the folder, as for the temporary word file: the copy's own name is
  // gone with it, and means nothing to the user.
  const auto fail = [&](int error) {
    platform::DeleteFileIgnoringErrors(path_);
    platform::ThrowIoError("create a file in", folder, error);
  };
  const int fd = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) fail(errno);
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      const int writeError = written < 0 ? errno : EIO;
      ::close(fd);
      fail(writeError);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  if (::close(fd) != 0) fail(errno);
}

PrivateTextCopy::~PrivateTextCopy() { platform::DeleteFileIgnoringErrors(path_); }

PrivateFileWriter::PrivateFileWriter(const std::string& path)
    : writer_(std::make_unique<platform::Utf8LineWriter>(path, platform::WriteMode::CreatePrivate)) {}

PrivateFileWriter::~PrivateFileWriter() = default;

void PrivateFileWriter::WriteLine(std::u16string_view line) { writer_->WriteLine(line); }

void PrivateFileWriter::WritePaddedLine(std::u16string_view line, std::size_t width) {
  writer_->WritePaddedLine(line, width);
}

void PrivateFileWriter::WriteUtf8Line(std::string_view line) { writer_->WriteUtf8Line(line); }

void PrivateFileWriter::Close() {
  // Taken out first: after a failed close the file is not written to again.
  const std::unique_ptr<platform::Utf8LineWriter> writer = std::move(writer_);
  if (writer) writer->Commit();
}

}  // namespace checker
