#pragma once
// Errors that end a run. what() is the message as UTF-8, exactly as the user sees it.
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

namespace platform {

// A failure that ends the current run; the window shows the message in an error box,
// a batch run prints it and exits with status 1.
class RunError : public std::runtime_error {
 public:
  explicit RunError(const std::string& utf8Message) : std::runtime_error(utf8Message) {}
  explicit RunError(const std::u16string& message);
};

// An input/output failure: the message names the file and the reason,
// for example "Cannot open file.txt: No such file or directory".
class IoError : public RunError {
 public:
  using RunError::RunError;
};

// The target of a write that must not replace an existing file exists already.
class AlreadyExistsError : public IoError {
 public:
  using IoError::IoError;
};

// A run error after whose message the whole program ends (a refusal to overwrite).
class EndProgramError : public RunError {
 public:
  using RunError::RunError;
};

// A run error about one file whose message does not name it ("File does not exist."):
// a batch run prints the file's path before the message ("missing.txt: File does not
// exist."); the window shows the message alone, beside the dialog that chose the file.
class FileSubjectError : public RunError {
 public:
  FileSubjectError(std::string subject, const std::string& utf8Message)
      : RunError(utf8Message), subject_(std::move(subject)) {}
  const std::string& Subject() const { return subject_; }

 private:
  std::string subject_;
};

// Runs step and gives back what it returns. When the system has no memory for it (or no
// thread, which it refuses for the same reason), the run ends with "Not enough memory to
// <doing>." instead of the library's bare "std::bad_alloc" or "Resource temporarily
// unavailable".
template <typename Step>
auto WithMemoryFor(const std::string& doing, Step&& step) -> decltype(step()) {
  try {
    return step();
  } catch (const std::bad_alloc&) {
    throw RunError("Not enough memory to " + doing + ".");
  } catch (const std::system_error& error) {
    if (error.code() != std::errc::resource_unavailable_try_again) throw;
    throw RunError("Not enough memory to " + doing + ".");
  }
}

// The program must end at once: its message has already been shown.
// The top level stops the collation service, closes files and exits with exitCode.
class ProgramHalt : public std::exception {
 public:
  explicit ProgramHalt(int exitCode = 1) : exitCode_(exitCode) {}
  int ExitCode() const { return exitCode_; }
  const char* what() const noexcept override { return "program halted"; }

 private:
  int exitCode_;
};

}  // namespace platform
