#pragma once
// How far a run has come, and the user's wish to stop it. A window passes one to the run it
// starts and reads it from its own thread; a batch run passes none. The run reports the stage
// it is in and how much of that stage's input it has read, and checks the cancel flag at each
// line or token: one relaxed atomic load, so a run that is watched costs next to nothing more.
#include <atomic>
#include <functional>
#include <cstdint>
#include <stdexcept>

#include "platform/Messages.h"
#include "yo/Errors.h"
#include "yo/Reporter.h"

namespace platform {

using RunStage = yo::Stage;

// Thrown by RunProgress::CheckCancel once the user has asked the run to stop (yo/Errors.h).
using RunCancelled = yo::Cancelled;

// A reporter that keeps the progress for a watcher on another thread; its messages go to the
// watcher's handler (a window's run panel shows each in a box), or without one to the
// installed message outlet (platform/Messages.h).
class RunProgress : public yo::Reporter {
 public:
  using MessageHandler = std::function<void(const std::u16string& text, std::string_view kind)>;
  explicit RunProgress(MessageHandler onMessage = {}) : onMessage_(std::move(onMessage)) {}

  void Message(const std::u16string& text, std::string_view kind) override {
    if (onMessage_)
      onMessage_(text, kind);
    else
      ShowMessage(text, kind);
  }
  using yo::Reporter::Message;
  bool CancelRequested() const override { return Cancelled(); }
  bool FollowsProgress() const override { return true; }

  // The run: a new stage begins, of total units (bytes or lines; 0 when unknown).
  void BeginStage(RunStage stage, uint64_t total = 0) override {
    done_.store(0, std::memory_order_relaxed);
    total_.store(total, std::memory_order_relaxed);
    stage_.store(static_cast<int>(stage), std::memory_order_relaxed);
  }
  // The run: this many units of the stage are done.
  void SetDone(uint64_t done) override { done_.store(done, std::memory_order_relaxed); }

  // The watcher, from any thread.
  void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }
  bool Cancelled() const { return cancelled_.load(std::memory_order_relaxed); }
  RunStage Stage() const { return static_cast<RunStage>(stage_.load(std::memory_order_relaxed)); }
  // The share of the stage done, from 0 to 1; 0 when its size is unknown.
  double Share() const {
    const uint64_t total = total_.load(std::memory_order_relaxed);
    if (total == 0) return 0;
    const uint64_t done = done_.load(std::memory_order_relaxed);
    return done >= total ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
  }

 private:
  std::atomic<int> stage_{static_cast<int>(RunStage::Waiting)};
  std::atomic<uint64_t> done_{0};
  std::atomic<uint64_t> total_{0};
  std::atomic<bool> cancelled_{false};
  MessageHandler onMessage_;
};

// For the stages, which take a progress that may be null: the same calls, doing nothing
// without one.
inline void BeginStage(yo::Reporter* progress, RunStage stage, uint64_t total = 0) {
  if (progress) progress->BeginStage(stage, total);
}
inline void CheckCancel(const yo::Reporter* progress) {
  if (progress) progress->CheckCancel();
}

}  // namespace platform
