#pragma once
// Names on disk, the one whole-file read, and the message of a failed file operation.
#include <cstddef>
#include <string>

namespace platform {

// Anything by that name: a file, a folder, a device, a link (even one that leads nowhere).
bool FileExists(const std::string& path);
// A plain file, or a link to one.
bool IsRegularFile(const std::string& path);
// The folder of the running program, from the link the kernel keeps to it (/proc/self/exe);
// empty when it cannot be read.
std::string ProgramFolder();
// Whether a and b, links followed, are one file (the same device and inode); false when
// either cannot be found.
bool IsSameFile(const std::string& a, const std::string& b);
// Whether the entry name (a link there taken as itself, not followed) is file (links
// followed): what removing name would remove.
bool EntryIsFile(const std::string& name, const std::string& file);
// For a work file that may or may not be there: a failure has nothing to tell the user.
void DeleteFileIgnoringErrors(const std::string& path);
// path against the current directory: a relative path gets the current directory in front.
// Empty and "." parts are dropped, but ".." is kept, since resolving it by name would leave
// a folder reached through a link for the one the link sits in. path itself when the
// current directory is not known.
std::string AbsolutePath(const std::string& path);
// The whole content of the file at path, read to its end (a pipe too); throws IoError
// ("Cannot open/read <path>: <reason>") when it cannot be opened or read, or is a folder.
std::string ReadWholeFile(const std::string& path);
// What is left to read of the open file fd (named path in messages), to its end; closes fd
// in every case. For a caller that opened the file itself, e.g. to map it when it can.
std::string ReadRestOfFile(int fd, const std::string& path, std::size_t expectedSize = 0);
// Raises the IoError that creating a file at path would ("Cannot create <path>: <reason>")
// when its folder is missing, is no folder, or may not be written into; touches nothing.
// For an output checked before the work whose end would fail to write it.
void RefuseIfCannotCreate(const std::string& path);
// Throws IoError "Cannot <verb> <path>: <reason>", the reason being strerror's text for err.
[[noreturn]] void ThrowIoError(const char* verb, const std::string& path, int err);

}  // namespace platform
