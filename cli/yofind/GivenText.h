#pragma once
// The open dialog of the window as a batch run plays it: it answers with the one text of
// the check, so a check runs the same code in both.
#include <optional>
#include <string>
#include <utility>

#include "platform/Dialogs.h"

namespace checker {

class GivenText : public platform::FileDialogs {
 public:
  explicit GivenText(std::string path) : path_(std::move(path)) {}
  std::optional<std::string> AskOpenFile(const std::u16string&) override { return path_; }
  std::optional<std::string> AskSaveFile(const std::u16string&) override { return std::nullopt; }

 private:
  std::string path_;
};

}  // namespace checker
