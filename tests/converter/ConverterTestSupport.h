#pragma once
// Helpers of the converter's tests, beside the shared ones of tests/support: the bytes of
// a file the converter writes, scripted file dialogs, and what a scratch folder holds.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

namespace converter_test {

// EF BB BF, then each line and CR LF: the shape of every file the converter writes.
std::string Utf8File(const std::vector<std::string>& lines);
std::string Utf8(const std::u16string& text);

// The names in folder, sorted; the empty tmp/ that test_support::InScratchFolder makes
// (TMPDIR) is left out.
std::vector<std::string> NamesIn(const std::string& folder);

// File dialogs that answer from a script and remember what was asked.
class ScriptedDialogs : public platform::FileDialogs {
 public:
  explicit ScriptedDialogs(std::vector<std::optional<std::string>> answers)
      : answers_(std::move(answers)) {}
  std::optional<std::string> AskOpenFile(const std::u16string& title) override;
  std::optional<std::string> AskSaveFile(const std::u16string& title) override;
  std::vector<std::string> asked;  // "open: <title>" or "save: <title>"

 private:
  std::optional<std::string> Next();
  std::vector<std::optional<std::string>> answers_;
  std::size_t next_ = 0;
};

}  // namespace converter_test
