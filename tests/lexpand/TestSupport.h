#pragma once
// Helpers shared by the converter's tests: a scratch working directory, whole-file bytes,
// recorded message boxes and scripted file dialogs.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/Messages.h"
#include "tests/support/RecordedMessages.h"

namespace lexpand_test {

// Runs each test in a fresh empty directory, which becomes the current directory (the
// stages write their work files there), and removes it afterwards.
class InScratchDir : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;

 private:
  std::filesystem::path previous_;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// EF BB BF, then each line and CR LF: the shape of every file the converter writes.
std::string Utf8File(const std::vector<std::string>& lines);
std::string Utf8(const std::u16string& text);

using test_support::RecordedMessages;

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

}  // namespace lexpand_test
