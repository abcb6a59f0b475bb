#include "lsp/CheckWorker.h"

#include <algorithm>
#include <cstdint>

#include "platform/Utf.h"
#include "yo/Errors.h"

namespace lsp {

// The reporter of one check: its messages to the log, its cancel flag to the checker.
class CheckWorker::JobReporter final : public yo::Reporter {
 public:
  JobReporter(const CheckJob& job, const CheckWorker::Message& message, std::shared_ptr<std::atomic<bool>> cancel)
      : job_(job), message_(message), cancel_(std::move(cancel)) {}
  void Message(const std::u16string& text, std::string_view) override {
    if (!CancelRequested()) message_(job_.uri, platform::Utf16ToUtf8(text));
  }
  using yo::Reporter::Message;
  bool CancelRequested() const override { return cancel_->load(std::memory_order_relaxed); }

 private:
  const CheckJob& job_;
  const CheckWorker::Message& message_;
  std::shared_ptr<std::atomic<bool>> cancel_;
};

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

struct Checked {
  std::vector<Finding> findings;
  std::string hint;
};

// One check through the library: checked is the text as it is read, document the same bytes
// before the mark-up was blanked.
Checked CheckThroughLibrary(const CheckJob& job, std::string_view document, std::string checked,
                            yo::Reporter& reporter) {
  yo::CheckRequest request;
  request.textPath = job.path;
  request.text = std::move(checked);
  request.yoList = job.list.get();
  request.yoListPath = job.listPath;
  request.reading = job.corpusReading ? yo::Reading::kCorpus : yo::Reading::kPlain;
  request.splitAtHyphen = job.splitAtHyphen;
  // Every homograph is the user's to decide in the editor; its reading from the context is
  // shown with it, and a reading of "ё" makes its fix the preferred one.
  request.decideByContext = true;
  // The protocol gives every document as UTF-8.
  request.encoding = "UTF-8";
  request.plainReadingName = u"the setting \"reading\": \"plain\"";
  request.workFolder = job.workFolder;
  request.wordsInMemory = true;
  request.hitsFile = false;
  yo::CheckResult result = yo::CheckText(request, reporter);
  yo::FindPlaces(request, result, reporter);
  const LineIndex lines(*request.text);
  return Checked{FindingsOf(document, *request.text, lines, result), platform::Utf16ToUtf8(result.hint)};
}

// What the settings of a check are, for the pieces checked with them.
std::string KeyOf(const CheckJob& job) {
  return std::to_string(reinterpret_cast<std::uintptr_t>(job.list.get())) + "|" + job.listPath + "|" +
         (job.splitAtHyphen ? "split" : "whole");
}

// The plain reading, piece by piece: the pieces known keep their findings, the others are
// read in one check, one after the other in a text of their own.
std::vector<Finding> CheckPieces(const CheckJob& job, const std::string& checked, ChunkFindings& known,
                                 yo::Reporter& reporter, CheckOutcome& outcome) {
  const std::string_view document = *job.text;
  known.Use(KeyOf(job));
  const std::vector<Chunk> chunks = ChunksOf(checked);
  std::vector<const std::vector<Finding>*> found(chunks.size(), nullptr);
  std::size_t missingBytes = 0;
  for (std::size_t k = 0; k < chunks.size(); ++k) {
    const std::string_view piece = std::string_view(checked).substr(chunks[k].begin, chunks[k].end - chunks[k].begin);
    found[k] = known.Find(piece);
    if (found[k] == nullptr) missingBytes += piece.size();
  }
  // When most of the text is new, it is read whole, as one text.
  const bool whole = missingBytes * 2 > checked.size();
  std::string pendingDocument, pendingChecked;
  std::vector<std::size_t> pendingStarts, pendingChunks;  // where each piece read lies in the text read
  for (std::size_t k = 0; k < chunks.size(); ++k) {
    if (!whole && found[k] != nullptr) continue;
    pendingStarts.push_back(pendingChecked.size());
    pendingChunks.push_back(k);
    pendingDocument.append(document.substr(chunks[k].begin, chunks[k].end - chunks[k].begin));
    pendingChecked.append(checked, chunks[k].begin, chunks[k].end - chunks[k].begin);
  }
  std::vector<std::vector<Finding>> read(chunks.size());
  outcome.pieces = chunks.size();
  outcome.piecesRead = pendingChunks.size();
  if (!pendingChunks.empty()) {
    Checked result = CheckThroughLibrary(job, pendingDocument, std::move(pendingChecked), reporter);
    for (Finding& finding : result.findings) {
      const std::size_t at =
          static_cast<std::size_t>(std::upper_bound(pendingStarts.begin(), pendingStarts.end(), finding.begin) -
                                   pendingStarts.begin()) -
          1;
      read[pendingChunks[at]].push_back(Shifted(finding, pendingStarts[at], true));
    }
  }
  PieceFindings pieces;
  std::vector<Finding> findings;
  for (std::size_t k = 0; k < chunks.size(); ++k) {
    const std::vector<Finding>& own = found[k] != nullptr && !whole ? *found[k] : read[k];
    for (const Finding& finding : own) findings.push_back(Shifted(finding, chunks[k].begin));
    pieces.emplace(checked.substr(chunks[k].begin, chunks[k].end - chunks[k].begin), own);
  }
  known.Replace(std::move(pieces));
  return findings;
}

}  // namespace

CheckOutcome RunCheck(const CheckJob& job, ChunkFindings& known, yo::Reporter& reporter) {
  const auto start = std::chrono::steady_clock::now();
  CheckOutcome outcome;
  outcome.uri = job.uri;
  outcome.version = job.version;
  std::string checked = ProseOf(*job.text, job.kind);
  // A byte-order mark in front is no part of the text: blanked, it stays out of the words
  // of whichever piece holds it, and the places after it still lead to their bytes.
  if (std::string_view(checked).substr(0, kBom.size()) == kBom) checked.replace(0, kBom.size(), kBom.size(), ' ');
  try {
    if (job.corpusReading) {
      // The corpus mark-up runs over line ends: its text is read whole.
      Checked result = CheckThroughLibrary(job, *job.text, std::move(checked), reporter);
      outcome.findings = std::move(result.findings);
      outcome.hint = std::move(result.hint);
    } else {
      outcome.findings = CheckPieces(job, checked, known, reporter, outcome);
    }
  } catch (const yo::Cancelled&) {
    throw;
  } catch (const yo::FileSubjectError& e) {
    outcome.error = e.Subject() + ": " + e.what();
  } catch (const std::exception& e) {
    outcome.error = e.what();
  }
  reporter.CheckCancel();
  outcome.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return outcome;
}

CheckWorker::CheckWorker(Done done, Message message)
    : done_(std::move(done)), message_(std::move(message)), thread_([this] { Run(); }) {}

CheckWorker::~CheckWorker() { Stop(); }

void CheckWorker::CancelRunning(const std::string& uri) {
  if (runningCancel_ && runningUri_ == uri) runningCancel_->store(true);
}

void CheckWorker::Schedule(CheckJob job) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    CancelRunning(job.uri);
    const std::string uri = job.uri;
    waiting_.insert_or_assign(uri, std::move(job));
  }
  wake_.notify_one();
}

void CheckWorker::Forget(const std::string& uri) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    CancelRunning(uri);
    waiting_.erase(uri);
    forgotten_.push_back(uri);
  }
  wake_.notify_one();
}

void CheckWorker::Stop() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    waiting_.clear();
    if (runningCancel_) runningCancel_->store(true);
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void CheckWorker::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !waiting_.empty() || !forgotten_.empty(); });
    if (stopping_) return;
    for (const std::string& uri : forgotten_)
      if (waiting_.count(uri) == 0) known_.erase(uri);
    forgotten_.clear();
    if (waiting_.empty()) continue;
    auto next = waiting_.begin();
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it)
      if (it->second.due < next->second.due) next = it;
    if (next->second.due > std::chrono::steady_clock::now()) {
      // Woken early by a new job, which may be due sooner, or replace this one.
      wake_.wait_until(lock, next->second.due);
      continue;
    }
    const CheckJob job = std::move(next->second);
    waiting_.erase(next);
    runningUri_ = job.uri;
    runningCancel_ = std::make_shared<std::atomic<bool>>(false);
    JobReporter reporter(job, message_, runningCancel_);
    ChunkFindings& known = known_[job.uri];
    lock.unlock();
    std::optional<CheckOutcome> outcome;
    try {
      outcome = RunCheck(job, known, reporter);
    } catch (const yo::Cancelled&) {
    }
    lock.lock();
    runningUri_.clear();
    runningCancel_.reset();
    if (outcome && !stopping_ && !reporter.CancelRequested()) {
      lock.unlock();
      done_(std::move(*outcome));
      lock.lock();
    }
  }
}

}  // namespace lsp
