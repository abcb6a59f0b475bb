#pragma once
// What a run tells its caller while it works, and how the caller stops it. A front end
// passes one Reporter to each run: the command line prints the messages, a window shows
// them and follows the progress, the editor server turns them into log lines. The library
// keeps no outlet of its own, so two runs at once, each with its own reporter, never see
// each other's messages.
#include <cstdint>
#include <string>
#include <string_view>

#include "yo/Errors.h"

namespace yo {

// The stages of a run, in the order a check or a conversion meets them.
enum class Stage : int { Waiting, Reading, Sorting, Merging, Writing };

// The kind of a progress note begins with this: a note says how far a run has come and warns
// of nothing ("N líne léite go sea", "About to sort N", "Sorting done"), so a window shows it
// in its progress panel and message pane, never in a box that stops the run.
inline constexpr std::string_view kProgressNotePrefix = "progress: ";
inline bool IsProgressNote(std::string_view kind) {
  return kind.substr(0, kProgressNotePrefix.size()) == kProgressNotePrefix;
}

class Reporter {
 public:
  virtual ~Reporter() = default;

  // A warning or a note for the user; the run goes on when this returns. Messages of one
  // kind come from one template and differ only in the values put into it (a word, a
  // count): a window that lets the user stop seeing a kind tells them apart by it. The
  // empty kind stands for "the text with its digits taken out". Called on one thread at a
  // time, in the order the messages belong to the text.
  virtual void Message(const std::u16string& text, std::string_view kind) = 0;

  // A stage begins, of total units (bytes or lines; 0 when unknown); then done of them are
  // done. Called from the run's threads, often: keep them cheap.
  virtual void BeginStage(Stage stage, uint64_t total) {
    (void)stage;
    (void)total;
  }
  virtual void SetDone(uint64_t done) { (void)done; }

  // Whether the caller wants the run to stop; polled at each line or token from any of the
  // run's threads. Once it says yes, the run throws yo::Cancelled, removes what it had not
  // finished and commits nothing more.
  virtual bool CancelRequested() const { return false; }

  // Whether the caller follows the progress as it goes (a window's progress bar). A run
  // that is not followed may read on all cores and report its progress coarsely.
  virtual bool FollowsProgress() const { return false; }

  void Message(const std::u16string& text) { Message(text, std::string_view()); }
  void CheckCancel() const {
    if (CancelRequested()) throw Cancelled();
  }
};

// A reporter that drops every message and never cancels: for a run whose messages have
// been shown already (a second reading of the same text).
class SilentReporter final : public Reporter {
 public:
  void Message(const std::u16string&, std::string_view) override {}
};

}  // namespace yo
