#include "textlib/LineAhead.h"

#include <cstring>
#include <utility>

namespace textlib {
namespace {
// A batch is handed over when it holds this many lines or code units, whichever comes
// first; a few batches in flight keep both threads busy in little memory.
constexpr std::size_t kBatchLines = 1024;
constexpr std::size_t kBatchUnits = std::size_t{64} << 10;
constexpr int kBatches = 4;
// A smaller file is read on the caller's thread: starting and ending a thread would take
// longer than the reading it could overlap (a corpus of small texts starts one per text).
constexpr uint64_t kReadAheadFrom = uint64_t{256} << 10;
}  // namespace

LineAhead::LineAhead(std::unique_ptr<platform::ByteLineReader> file) : file_(std::move(file)) {
  if (!file_->IsRegularFile() || file_->SizeAtOpen() < kReadAheadFrom) return;
  for (int i = 0; i < kBatches; ++i) {
    batches_.push_back(std::make_unique<Batch>());
    free_.push_back(batches_.back().get());
  }
  thread_ = std::thread(&LineAhead::ReadAhead, this);
}

std::unique_ptr<LineAhead> LineAhead::OpenText(const std::string& path, const std::string& encoding) {
  return std::make_unique<LineAhead>(
      std::make_unique<platform::ByteLineReader>(path, platform::LineRules::Text, encoding));
}

LineAhead::~LineAhead() { Stop(); }

void LineAhead::Stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void LineAhead::Close() {
  Stop();
  ended_ = true;
  file_->Close();
}

void LineAhead::FillBatch(Batch& batch) {
  batch.text.clear();
  batch.lines.clear();
  batch.error = nullptr;
  batch.last = false;
  try {
    while (batch.lines.size() < kBatchLines && batch.text.size() < kBatchUnits) {
      if (!file_->ReadLine(raw_)) {
        batch.last = true;
        return;
      }
      AppendRawLineAsUtf16(raw_, batch.text);
      batch.lines.push_back({batch.text.size(), raw_.size(), std::memchr(raw_.data(), 0, raw_.size()) != nullptr});
    }
  } catch (...) {
    // The error reaches the reader after the lines read before it, as it would have
    // without the thread.
    batch.error = std::current_exception();
    batch.last = true;
  }
}

void LineAhead::ReadAhead() {
  for (;;) {
    Batch* batch = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return stopping_ || !free_.empty(); });
      if (stopping_) return;
      batch = free_.back();
      free_.pop_back();
    }
    FillBatch(*batch);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      filled_.push_back(batch);
    }
    changed_.notify_all();
    if (batch->last) return;
  }
}

bool LineAhead::NextInCurrentBatch(std::u16string& line, std::size_t& rawBytes, bool& hasZeroByte) {
  if (current_ == nullptr || nextLine_ >= current_->lines.size()) return false;
  const Line& next = current_->lines[nextLine_];
  const std::size_t begin = nextLine_ == 0 ? 0 : current_->lines[nextLine_ - 1].end;
  line.assign(current_->text, begin, next.end - begin);
  rawBytes = next.rawBytes;
  hasZeroByte = next.hasZeroByte;
  ++nextLine_;
  return true;
}

bool LineAhead::Next(std::u16string& line, std::size_t& rawBytes, bool& hasZeroByte) {
  line.clear();
  if (ended_) return false;
  if (batches_.empty()) {
    // A pipe, a device or a small file: read on this thread.
    if (!file_->ReadLine(raw_)) {
      ended_ = true;
      return false;
    }
    AppendRawLineAsUtf16(raw_, line);
    rawBytes = raw_.size();
    hasZeroByte = std::memchr(raw_.data(), 0, raw_.size()) != nullptr;
    return true;
  }
  while (!NextInCurrentBatch(line, rawBytes, hasZeroByte)) {
    if (current_ != nullptr) {
      // The current batch is used up: its error or its end comes now.
      if (current_->error) {
        ended_ = true;
        std::rethrow_exception(std::exchange(current_->error, nullptr));
      }
      if (current_->last) {
        ended_ = true;
        return false;
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        free_.push_back(std::exchange(current_, nullptr));
      }
      changed_.notify_all();
    }
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !filled_.empty(); });
    current_ = filled_.front();
    filled_.pop_front();
    nextLine_ = 0;
  }
  return true;
}

}  // namespace textlib
