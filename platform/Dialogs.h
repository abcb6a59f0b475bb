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
};

}  // namespace platform
