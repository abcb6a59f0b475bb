#pragma once
// The part of a main window that follows a run: a progress bar with the stage, "Cancel", and
// the pane that lists every message of the run with its count. The run works on a thread of
// its own, so the window repaints and answers all the while, also during the stages that read
// no line (the sort); the window's thread shows the run's message boxes and dialogs, which
// the run asks for through OnWindowThread, and waits for the run in a local event loop, so
// that "Go" returns when the run is over, as it always has.
#include <QLabel>
#include <QThread>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/RunProgress.h"
#include "windows/qt/RunGuard.h"

namespace windows::qt {

// The kind of a message shown without one: its text with the digits taken out, so that
// "1000000 líne léite go sea" and "2000000 líne léite go sea" are one kind.
std::string KindOfMessage(const std::u16string& text, std::string_view kind);

class RunPanel : public QWidget {
 public:
  // The caption of the box's check box.
  static const char16_t kDoNotShowAgain[];

  explicit RunPanel(QWidget* parent);

  QProgressBar* ProgressBar;
  QLabel* StageLabel;
  QPushButton* CancelButton;
  QTreeWidget* MessagePane;  // one row per kind: the count and the latest text
  QLabel* SummaryLabel;      // what the run wrote, when the window says

  // Runs work on a worker thread with a fresh progress and message list, and returns when it
  // is over; its errors are sorted out as by GuardedRun, on this thread. While it works,
  // every message of the run goes to the pane and, unless its kind has been silenced in its
  // box, to a box.
  RunResult Run(const std::function<bool(platform::RunProgress&)>& work);
  bool Running() const { return running_; }
  // Asks the run to stop at its next line or token.
  void Cancel();

  // One message of the run, on the window's thread: counted in the pane; shown in a box with
  // its text, OK and the check box "do not show again", unless the user ticked that box for
  // its kind before in this run. Ticking the box closes it as OK does. A progress note
  // (yo::IsProgressNote) shows beside the stage instead of in a box.
  void ShowRunMessage(const std::u16string& text, std::string_view kind);
  // How often a kind came in this run, and whether its box is silenced.
  int CountOf(const std::string& kind) const;
  bool Silenced(const std::string& kind) const { return silenced_.count(kind) != 0; }

 private:
  void ShowProgress();

  struct Row {
    QTreeWidgetItem* item;
    int count;
  };
  std::map<std::string, Row> rows_;
  std::set<std::string> silenced_;
  std::unique_ptr<platform::RunProgress> progress_;
  QTimer timer_;
  QString lastNote_;  // the latest progress note, shown beside its stage
  platform::RunStage noteStage_ = platform::RunStage::Waiting;
  bool running_ = false;
};

// Calls f on the thread of context and returns its result: at once when called there, else
// by a blocking call into that thread's event loop (which the panel keeps running). An error
// in f is raised again in the caller.
template <class F>
auto OnWindowThread(QObject* context, F f) -> decltype(f()) {
  using Result = decltype(f());
  if (QThread::currentThread() == context->thread()) return f();
  std::exception_ptr error;
  std::conditional_t<std::is_void_v<Result>, int, Result> result{};
  QMetaObject::invokeMethod(
      context,
      [&] {
        try {
          if constexpr (std::is_void_v<Result>)
            f();
          else
            result = f();
        } catch (...) {
          error = std::current_exception();
        }
      },
      Qt::BlockingQueuedConnection);
  if (error) std::rethrow_exception(error);
  if constexpr (!std::is_void_v<Result>) return result;
}

}  // namespace windows::qt
