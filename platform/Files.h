#pragma once
#include <string>

namespace platform {

bool FileExists(const std::string& path);       // a file or anything else by that name
bool IsRegularFile(const std::string& path);
void DeleteFileIgnoringErrors(const std::string& path);
std::string AbsolutePath(const std::string& path);  // against the current directory
// The whole content of the file at path, read to its end (a pipe too); throws IoError
// ("Cannot open/read <path>: <reason>") when it cannot be opened or read, or is a folder.
std::string ReadWholeFile(const std::string& path);
// Throws IoError "Cannot <verb> <path>: <reason>", the reason being strerror's text for err.
[[noreturn]] void ThrowIoError(const char* verb, const std::string& path, int err);

}  // namespace platform
