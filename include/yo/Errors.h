#pragma once
// What the library throws. Every error carries the message the user is shown, as UTF-8;
// the front end decides what ends the program and with which status.
#include <stdexcept>
#include <string>

namespace yo {

// A failure that ends the current run: the window shows it in an error box, the command
// line prints it and exits with status 1.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& utf8Message) : std::runtime_error(utf8Message) {}
  explicit Error(const std::u16string& message);
};

// An input/output failure; the message names the file and the reason, for example
// "Cannot open file.txt: No such file or directory".
class IoError : public Error {
 public:
  using Error::Error;
};

// The target of a write that must not replace an existing file exists already.
class AlreadyExistsError : public IoError {
 public:
  using IoError::IoError;
};

// A refusal to overwrite a file; the designed programs end after its message.
class Refusal : public Error {
 public:
  using Error::Error;
};

// An error about one file whose message does not name it ("File does not exist."): the
// command line prints the file's path in front; the window shows the message alone.
class FileSubjectError : public Error {
 public:
  FileSubjectError(std::string subject, const std::string& utf8Message)
      : Error(utf8Message), subject_(std::move(subject)) {}
  const std::string& Subject() const { return subject_; }

 private:
  std::string subject_;
};

// The reading of a text stopped on mark-up it cannot go on from. Its reason has been
// reported (Reporter::Message) before this is thrown; what() says only that it stopped.
class Halted : public std::runtime_error {
 public:
  Halted() : std::runtime_error("The reading of the text stopped.") {}
};

// Thrown once the reporter asks the run to stop (Reporter::CheckCancel). What the run had
// not finished is removed; the caller shows no error, only the stopped state.
class Cancelled : public std::runtime_error {
 public:
  Cancelled() : std::runtime_error("The run was cancelled.") {}
};

}  // namespace yo
