#pragma once
// The checks of the open documents, run on a thread of their own so that the editor is
// never kept waiting. A document's check waits a little after a change for the next one
// (the debounce), and a check in progress is cancelled by the next change of its document:
// only the newest text is worth checking.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "lsp/Chunks.h"
#include "lsp/Findings.h"
#include "lsp/Positions.h"
#include "lsp/Prose.h"
#include "yo/Check.h"

namespace lsp {

// One document's text to check, and how.
struct CheckJob {
  std::string uri;
  int64_t version = 0;
  std::string path;  // names the text in the checker's messages
  std::shared_ptr<const std::string> text;
  std::shared_ptr<const LineIndex> lines;  // of text
  DocumentKind kind = DocumentKind::kPlain;
  bool corpusReading = false;
  bool splitAtHyphen = true;
  // The shared list, or (when it could not be opened) the path whose failure the check reports.
  std::shared_ptr<const yo::YoList> list;
  std::string listPath;
  std::string workFolder;
  std::chrono::steady_clock::time_point due;
};

struct CheckOutcome {
  std::string uri;
  int64_t version = 0;
  std::vector<Finding> findings;
  std::optional<std::string> error;  // the check failed with this message
  std::string hint;                  // the corpus reading's hint, if it gave one
  std::size_t pieces = 1;            // the pieces of the text, and how many were read
  std::size_t piecesRead = 1;
  double milliseconds = 0;  // the check's time
};

// Checks a job: its prose, through the library, into findings. In the plain reading only the
// pieces (lsp/Chunks.h) that known does not hold are read, and known is left holding the
// pieces of this text. Raises yo::Cancelled when reporter asks for it; a failure of the
// check is the outcome's error.
CheckOutcome RunCheck(const CheckJob& job, ChunkFindings& known, yo::Reporter& reporter);

class CheckWorker {
 public:
  // done: a finished check, not cancelled; message: a message of a check, for the log. Both
  // are called on the worker's thread.
  using Done = std::function<void(CheckOutcome)>;
  using Message = std::function<void(const std::string& uri, const std::string& text)>;
  CheckWorker(Done done, Message message);
  ~CheckWorker();  // Stop()
  CheckWorker(const CheckWorker&) = delete;
  CheckWorker& operator=(const CheckWorker&) = delete;

  // Puts the job in place of the one of its document that waits, and cancels that
  // document's check in progress.
  void Schedule(CheckJob job);
  // A document closed: its waiting job goes, its check in progress is cancelled.
  void Forget(const std::string& uri);
  // Cancels every check and ends the thread; no callback follows once it returns.
  void Stop();

 private:
  class JobReporter;
  void Run();
  void CancelRunning(const std::string& uri);

  Done done_;
  Message message_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::map<std::string, CheckJob> waiting_;
  // Each document's pieces, used by the worker's thread alone; a closed document's go
  // when the thread next looks (forgotten_).
  std::map<std::string, ChunkFindings> known_;
  std::vector<std::string> forgotten_;
  std::string runningUri_;
  std::shared_ptr<std::atomic<bool>> runningCancel_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace lsp
