#include "converter/FormsList.h"

#include <algorithm>
#include <future>
#include <string>
#include <vector>

#include "converter/LineSort.h"
#include "converter/LineStore.h"
#include "platform/Parallel.h"
#include "platform/LineWriter.h"
#include "platform/Utf.h"
#include "yo/Translate.h"

namespace converter {
namespace {

// Without the leading and trailing bytes up to 0x20 (in UTF-8, the code points up to U+0020).
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The field of line from start up to the next "," (or the end); start moves past that
// "," (or to the end).
std::string_view NextField(std::string_view line, std::size_t& start) {
  const std::size_t comma = line.find(',', start);
  const std::string_view field =
      line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
  start = comma == std::string_view::npos ? line.size() : comma + 1;
  return field;
}

// Lines read back to back as they are, valid UTF-8 or not.
struct RawLines {
  std::string bytes;
  std::vector<std::size_t> ends;
  void Clear() {
    bytes.clear();
    ends.clear();
  }
  void Add(std::string_view line) {
    bytes += line;
    ends.push_back(bytes.size());
  }
  std::size_t size() const { return ends.size(); }
  std::string_view operator[](std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends[i - 1];
    return std::string_view(bytes).substr(begin, ends[i] - begin);
  }
};

// Read this many bytes of the sorted work file at a time.
constexpr std::size_t kFormsBatchBytes = 8 << 20;
// Below this many lines per thread, starting a thread costs more than it saves.
constexpr std::size_t kMinFormsLinesPerThread = 4096;

// What the forms list's text depends on from the lines before a batch.
struct FormsListState {
  bool havePrevious = false;
  std::string previous;  // the last line read, as read
  std::string lastForm;  // the form of the forms line being written; empty before the first
};

// The form of a work line (valid UTF-8): its first field, up to the first ",", trimmed;
// start moves past it, to the line's further fields.
std::string_view FormOfWorkLine(std::string_view line, std::size_t& start) {
  start = 0;
  return TrimBlanks(NextField(line, start));
}

// Appends the forms-list text of lines [begin, end) of batch to text. The text of the
// whole list is, line by line: nothing for a line equal to the one read before it or whose
// form is blank; otherwise, when its form is not the one before, the line end of the forms
// line before (if any) and the form; then ", " and each further field, trimmed.
// state: as it stands before the batch; lastForm: as it stands before line begin.
void GroupLines(const RawLines& batch, std::size_t begin, std::size_t end, const FormsListState& state,
                std::string lastForm, std::string& text) {
  std::string repaired;
  for (std::size_t i = begin; i < end; ++i) {
    const std::string_view raw = batch[i];
    const bool repeated = i > 0 ? raw == batch[i - 1] : state.havePrevious && raw == state.previous;
    if (repeated) continue;  // a repeated work line
    // Fields end at "," and are trimmed of code units up to U+0020: all ASCII, so the
    // line is cut as UTF-8, once it is valid, exactly where its decoded text would be.
    const std::string_view line = platform::AsValidUtf8(raw, repaired);
    std::size_t start = 0;
    const std::string_view form = FormOfWorkLine(line, start);
    // A form made only of blanks names no word: its lemmas are dropped, and the forms
    // line being gathered goes on after it.
    if (form.empty()) continue;
    if (form != lastForm) {
      if (!lastForm.empty()) text += "\r\n";
      text += form;
      lastForm.assign(form);
    }
    while (start < line.size()) {
      text += ", ";
      text += TrimBlanks(NextField(line, start));
    }
  }
}

// The form that stands before line i of batch: that of the nearest line before it whose
// form is not blank (a repeated line has the form of the line it repeats), else the one
// before the batch.
std::string LastFormBefore(const RawLines& batch, std::size_t i, const FormsListState& state) {
  std::string repaired;
  while (i-- > 0) {
    std::size_t start = 0;
    const std::string_view form = FormOfWorkLine(platform::AsValidUtf8(batch[i], repaired), start);
    if (!form.empty()) return std::string(form);
  }
  return state.lastForm;
}

// The forms-list text of a batch, in pieces made on several threads, to be written in
// turn; state moves on past the batch.
void GroupBatch(const RawLines& batch, FormsListState& state, std::vector<std::string>& pieces) {
  const std::size_t n = batch.size();
  const unsigned threads = platform::ThreadsFor(n, kMinFormsLinesPerThread);
  pieces.resize(threads);
  for (auto& piece : pieces) piece.clear();  // buffers kept from batch to batch
  platform::RunInParallel(threads, [&](unsigned k) {
    const std::size_t begin = n * k / threads;
    pieces[k].reserve(batch.bytes.size() / threads + 1024);
    GroupLines(batch, begin, n * (k + 1) / threads, state, LastFormBefore(batch, begin, state), pieces[k]);
  });
  state.lastForm = LastFormBefore(batch, n, state);
  state.previous.assign(batch[n - 1]);
  state.havePrevious = true;
}

}  // namespace

std::size_t SortWorkFile(const std::string& expandedPath, const std::string& sortedPath, yo::Reporter& reporter) {
  reporter.BeginStage(yo::Stage::Sorting, 0);  // the load is part of it
  const LineStore lines = LoadLineStore(expandedPath);
  reporter.Message(yo::Format(yo::Tr(u"About to sort {1}"), platform::U16(std::to_string(lines.size()))),
                   "progress: about to sort");
  // The order of work lines is no strict weak order (see LineSort.h), so the lines are
  // sorted by keys that agree with it wherever it tells two lines apart.
  const std::vector<std::uint32_t> order = SortedOrder(lines);
  reporter.CheckCancel();
  reporter.Message(yo::Tr(u"Sorting done"), "progress: sorting done");
  reporter.BeginStage(yo::Stage::Writing, order.size());
  platform::Utf8LineWriter out(sortedPath, platform::WriteMode::CreateAnew);
  out.WriteBehind();
  // The lines are gathered from all over the store: each is asked for a little ahead.
  constexpr std::size_t kAhead = 16;
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (k + 2 * kAhead < order.size()) lines.PrefetchIndex(order[k + 2 * kAhead]);
    if (k + kAhead < order.size()) lines.PrefetchLine(order[k + kAhead]);
    out.WriteUtf8Line(lines.Utf8(order[k]));
    reporter.CheckCancel();
    reporter.SetDone(k + 1);
  }
  out.Commit();
  return order.size();
}

std::unique_ptr<platform::ByteLineReader> OpenSortedWorkFile(const std::string& path) {
  auto file = std::make_unique<platform::ByteLineReader>(path, platform::LineRules::Dictionary);
  file->SkipBytes(3);
  return file;
}

std::size_t WriteFormsList(platform::ByteLineReader& sortedFile, const std::string& path, yo::Reporter& reporter) {
  platform::Utf8LineWriter out(path, platform::WriteMode::ReplaceWhenDone);
  const std::size_t formsLines = WriteFormsList(sortedFile, out, reporter);
  out.Commit();
  return formsLines;
}

std::size_t WriteFormsList(platform::ByteLineReader& sortedFile, platform::Utf8LineWriter& out,
                           yo::Reporter& reporter) {
  out.WriteBehind();
  FormsListState state;
  std::vector<std::string> pieces;
  // Batches of lines are read on a thread of their own, each while the one before is turned
  // into forms-list text on several threads and written.
  const auto readBatch = [&sortedFile](RawLines& batch) {
    batch.Clear();
    std::string_view bytes;
    while (batch.bytes.size() < kFormsBatchBytes && sortedFile.ReadLineView(bytes)) batch.Add(bytes);
  };
  RawLines batch, next;
  uint64_t bytesRead = 0;  // as the file holds them: each line and its CR LF
  std::size_t formsLines = 0;
  readBatch(batch);
  while (batch.size() > 0) {
    reporter.CheckCancel();
    std::future<void> reading = std::async(std::launch::async, readBatch, std::ref(next));
    try {
      GroupBatch(batch, state, pieces);
      for (const auto& piece : pieces) {
        out.WriteUtf8Text(piece);
        formsLines += static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\n'));
      }
    } catch (...) {
      reading.wait();  // the reader is not left in use
      throw;
    }
    reading.get();
    bytesRead += batch.bytes.size() + 2 * batch.size();
    reporter.SetDone(bytesRead);
    std::swap(batch, next);
  }
  if (!state.lastForm.empty()) {
    out.WriteUtf8Text("\r\n");  // the end of the last forms line
    ++formsLines;
  }
  sortedFile.Close();
  out.Finish();
  return formsLines;
}

}  // namespace converter
