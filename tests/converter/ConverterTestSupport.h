#pragma once
// Helpers of the converter's tests, beside the shared ones of tests/support: the bytes of
// a file the converter writes, a reporter that records a run, scripted choices of the lists,
// and what a scratch folder holds.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "yo/Convert.h"
#include "yo/Reporter.h"

namespace converter_test {

// EF BB BF, then each line and CR LF: the shape of every file the converter writes.
std::string Utf8File(const std::vector<std::string>& lines);
std::string Utf8(const std::u16string& text);

// The names in folder, sorted; the empty tmp/ that test_support::InScratchFolder makes
// (TMPDIR) is left out.
std::vector<std::string> NamesIn(const std::string& folder);

// Keeps what a run reports: each message as UTF-8 with its kind, each stage begun. Asks the
// run to stop once cancel is set.
class RecordingReporter : public yo::Reporter {
 public:
  void Message(const std::u16string& text, std::string_view kind) override;
  using yo::Reporter::Message;
  void BeginStage(yo::Stage stage, uint64_t total) override;
  bool CancelRequested() const override { return cancel.load(); }

  std::vector<std::string> texts;
  std::vector<std::string> kinds;
  std::vector<yo::Stage> stages;
  std::atomic<bool> cancel{false};
};

// Answers the run's choices of the two lists from a script, in the order they are asked
// (nullopt: the user cancelled; past the script's end, nullopt too), and remembers which
// were asked: "forms list" or "ё-form list". onAnswer, when set, is called with the number
// of each answer (from 0) before it is given.
class ScriptedChoices {
 public:
  explicit ScriptedChoices(std::vector<std::optional<std::string>> answers) : answers_(std::move(answers)) {}
  ScriptedChoices(const ScriptedChoices&) = delete;
  ScriptedChoices& operator=(const ScriptedChoices&) = delete;
  // Sets both choosers of request to this script, which must outlive the run.
  void Install(yo::ConvertRequest& request);

  std::vector<std::string> asked;
  std::function<void(std::size_t)> onAnswer;

 private:
  std::optional<std::string> Next(const char* list);
  std::vector<std::optional<std::string>> answers_;
  std::size_t next_ = 0;
};

}  // namespace converter_test
