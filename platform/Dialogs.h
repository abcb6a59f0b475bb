#pragma once
// What a run asks of whoever drives it: the window's file dialogs, or the command line.
#include <optional>
#include <string>

namespace platform {

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // Shows the file-open dialog with this title; the confirmed name, or nullopt if cancelled.
  virtual std::optional<std::string> AskOpenFile(const std::u16string& title) = 0;
  // Shows the file-save dialog with this title. The dialog keeps the last confirmed name,
  // so a second call starts with it filled in.
  virtual std::optional<std::string> AskSaveFile(const std::u16string& title) = 0;
  // True when every answer is known before the run (the command line's paths): nothing the
  // user sees depends on a file being in place before the next question, so a run may put
  // its outputs in place together at its end. A window answers each question on seeing the
  // files the run has written so far.
  virtual bool AnswersKnownAhead() const { return false; }
};

}  // namespace platform
