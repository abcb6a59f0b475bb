#pragma once
// Errors that end a run. what() is the message as UTF-8, exactly as the user sees it.
#include <stdexcept>
#include <string>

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
