#include "textlib/PieceTokenizer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/LineReader.h"
#include "textlib/CorpusLines.h"
#include "textlib/MarkupMachine.h"
#include "textlib/PieceLines.h"
#include "textlib/ReadingNotices.h"
#include "yo/Errors.h"

namespace textlib {
namespace {

// The pieces are read by the grammar of the one-thread reading (CorpusLineReader and
// MarkupMachine); what is here is only where the pieces begin, which state they begin in,
// and the order in which what they give is handed out.

constexpr int64_t kFirstOffset = 3;  // as if the file began with a byte-order mark

// Where the reading of a piece starts.
struct PieceStart {
  MarkupState markup;
  std::u16string textId;
};

// One thing the piece hands out, in order: a token, a notice, or a message of a sink.
struct PieceEvent {
  enum class What : uint8_t { kToken, kNotice, kMessage };
  What what;
  std::size_t index;  // into tokenEnds, notices or messages
};

// A message a sink reported, shown when the piece is handed out.
struct SinkMessage {
  std::u16string text;
  std::string kind;
};

// All a piece gives, ready to be handed out once the pieces before it are. Its line
// numbers and offsets count from the start of the piece (its first line is line 1, at
// offset 0).
struct PieceResult {
  bool startTextIdUsed = false;  // the identifier from before the piece went into a message
  bool textIdSet = false;        // a reference line N in the piece set a new one (end.textId)
  PieceStart end;                // the state after the piece's last line
  std::u16string tokens;
  std::vector<std::size_t> tokenEnds;
  std::vector<ReadingNotice> notices;
  std::vector<SinkMessage> messages;
  std::vector<PieceEvent> events;
  std::vector<std::size_t> progressPoints;  // per line: the number of events before its progress point
  int64_t lineBytes = 0;                    // the lines' lengths, each with its CR LF
  TokenizerTally tally;                     // of the piece alone
  bool halted = false;                      // the last event is the halting notice
  std::exception_ptr error;                 // raised after the events
};

// Keeps what the reading of a piece tells, in order. With sinks, the tokens go to them on
// this thread (or are taken back), and what the sinks report is kept among the notices.
class PieceRecorder final : public ReadingListener, public yo::Reporter {
 public:
  struct Handing {
    bool (*keep)(std::u16string_view) = nullptr;
    PieceSinks* sinks = nullptr;
    unsigned thread = 0;
    bool takeBack = false;
  };
  PieceRecorder(PieceResult& out, Handing handing) : out_(out), handing_(handing) {}

  void Notice(ReadingNotice notice) override {
    out_.events.push_back({PieceEvent::What::kNotice, out_.notices.size()});
    out_.notices.push_back(std::move(notice));
  }
  void LineCounted(int64_t) override { out_.progressPoints.push_back(out_.events.size()); }
  void Message(const std::u16string& text, std::string_view kind) override {
    out_.events.push_back({PieceEvent::What::kMessage, out_.messages.size()});
    out_.messages.push_back({text, std::string(kind)});
  }

  void Token(std::u16string& token) {
    if (handing_.keep != nullptr && !handing_.keep(token)) return;
    if (handing_.sinks != nullptr) {
      if (handing_.takeBack)
        handing_.sinks->TakeBack(token);
      else
        handing_.sinks->Token(handing_.thread, token, *this);
      return;
    }
    out_.tokens += token;
    out_.events.push_back({PieceEvent::What::kToken, out_.tokenEnds.size()});
    out_.tokenEnds.push_back(out_.tokens.size());
  }

 private:
  PieceResult& out_;
  Handing handing_;
};

// Reads the raw lines of a piece from start into out; the last piece ends the file.
void ReadPiece(RawLines& raw, bool last, PieceStart start, PieceRecorder::Handing handing, PieceResult& out) {
  PieceRecorder recorder(out, handing);
  CorpusLineReader lines(raw, recorder, {0, std::move(start.textId), last});
  MarkupMachine machine(lines, recorder, std::move(start.markup));
  try {
    std::u16string token;
    while (machine.NextToken(token)) recorder.Token(token);
  } catch (const yo::Halted&) {
    out.halted = true;
  } catch (...) {
    out.error = std::current_exception();
  }
  out.tally = machine.Tally();
  out.lineBytes = lines.EndOffset();
  out.startTextIdUsed = lines.StartTextIdUsed();
  out.textIdSet = lines.TextIdSet();
  out.end = {std::move(machine.State()), lines.TextId()};
}

// A notice of a piece placed in the file, once the lines and bytes before the piece are known.
ReadingNotice PlacedIn(ReadingNotice notice, int64_t lineBase, int64_t offsetBase) {
  if (notice.what == ReadingNotice::What::kUnknownLetter) notice.number += lineBase;
  if (notice.what == ReadingNotice::What::kSpanMarkOutOfPlace) notice.number += offsetBase;
  return notice;
}

// Where to cut the file into pieces of about pieceBytes: each cut right after a LF, so
// that the pieces give together exactly the lines of the whole file.
std::vector<uint64_t> CutFile(int fd, uint64_t size, std::size_t pieceBytes, const std::string& path) {
  std::vector<uint64_t> cuts = {0};
  const uint64_t step = std::max<uint64_t>(pieceBytes, 1);
  for (uint64_t target = step; target < size; target = std::max(target + step, cuts.back() + 1)) {
    const uint64_t at = platform::NextLineStart(fd, std::max(target, cuts.back()), size, path);
    if (at >= size) break;
    cuts.push_back(at);
  }
  cuts.push_back(size);
  return cuts;
}

uint64_t RegularFileSize(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return static_cast<uint64_t>(st.st_size);
}

}  // namespace

struct PieceTokenizer::Run {
  Run(const std::string& path, PieceSettings settings, yo::Reporter& reporter)
      : path(path), settings(settings), reporter(reporter) {}

  std::string path;
  PieceSettings settings;
  yo::Reporter& reporter;
  std::vector<uint64_t> cuts;  // piece k is [cuts[k], cuts[k + 1]); the last runs to the end
  std::size_t pieces = 0;

  // Shared with the workers.
  std::mutex mutex;
  std::condition_variable changed;
  struct Slot {
    bool ready = false;
    std::unique_ptr<PieceResult> result;
    std::exception_ptr failure;
  };
  std::vector<Slot> slots;  // filled by the workers
  std::size_t nextToStart = 0;
  std::size_t handedOut = 0;  // pieces the caller has taken
  bool stopping = false;
  std::vector<std::thread> workers;

  // The caller's side.
  std::unique_ptr<PieceResult> current;
  std::size_t nextEvent = 0;
  std::vector<std::pair<std::size_t, int64_t>> progress;  // (event point, line number) of the current piece
  std::size_t nextProgress = 0;
  PieceStart state;  // after the pieces handed out
  int64_t lineBase = 0;
  int64_t offsetBase = kFirstOffset;
  TokenizerTally tally;  // of the pieces handed out
  bool ended = false;

  std::size_t Window() const { return std::size_t{2} * std::max(1u, settings.threads); }

  // What piece k gives from the start state; a failure on the way (an input/output
  // error) is kept in the result, after the events before it.
  // thread: the worker's number, or settings.threads on the caller's thread.
  std::unique_ptr<PieceResult> Tokenize(std::size_t k, PieceStart start, unsigned thread, bool takeBack = false) const {
    auto result = std::make_unique<PieceResult>();
    try {
      const bool last = k + 1 == pieces;
      PieceLines lines(path, cuts[k], last ? UINT64_MAX : cuts[k + 1]);
      ReadPiece(lines, last, std::move(start), {settings.keep, settings.sinks, thread, takeBack}, *result);
    } catch (...) {
      result->error = std::current_exception();
    }
    return result;
  }

  // A worker reads the pieces on the guess that the text before each ends between words,
  // outside any bracket or span, in a text without an identifier.
  void Work(unsigned thread) {
    for (;;) {
      std::size_t k;
      {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return stopping || nextToStart >= pieces || nextToStart < handedOut + Window(); });
        if (stopping || nextToStart >= pieces) return;
        k = nextToStart++;
      }
      Slot slot;
      try {
        slot.result = Tokenize(k, PieceStart{}, thread);
      } catch (...) {
        slot.failure = std::current_exception();  // not even the result could be made
      }
      {
        std::lock_guard<std::mutex> lock(mutex);
        slots[k] = std::move(slot);
        slots[k].ready = true;
      }
      changed.notify_all();
    }
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stopping = true;
    }
    changed.notify_all();
    for (auto& worker : workers) worker.join();
    workers.clear();
  }

  // Takes the next piece from the workers, tokenized again from the real state if its
  // guess was wrong. False when there is none.
  bool TakePiece() {
    if (handedOut >= pieces) return false;
    std::unique_ptr<PieceResult> result;
    {
      std::unique_lock<std::mutex> lock(mutex);
      changed.wait(lock, [this] { return slots[handedOut].ready; });
      Slot slot = std::move(slots[handedOut]);
      ++handedOut;
      if (slot.failure) {
        ended = true;
        std::rethrow_exception(slot.failure);
      }
      result = std::move(slot.result);
    }
    changed.notify_all();
    const bool guessRight = state.markup.IsNeutral() && (!result->startTextIdUsed || state.textId.empty());
    if (!guessRight) {
      // The sinks had the tokens of the wrong guess: they get them again, to take back.
      if (settings.sinks != nullptr) Tokenize(handedOut - 1, PieceStart{}, settings.threads, true);
      result = Tokenize(handedOut - 1, state, settings.threads);
    }
    current = std::move(result);
    nextEvent = 0;
    progress.clear();
    nextProgress = 0;
    const int64_t lines = current->tally.line;
    for (int64_t line = (lineBase / kLinesReadEvery + 1) * kLinesReadEvery; line <= lineBase + lines;
         line += kLinesReadEvery) {
      progress.emplace_back(current->progressPoints[static_cast<std::size_t>(line - lineBase - 1)], line);
    }
    return true;
  }

  void ShowProgressUpTo(std::size_t point) {
    while (nextProgress < progress.size() && progress[nextProgress].first <= point) {
      Report({ReadingNotice::What::kLinesRead, {}, progress[nextProgress].second}, reporter);
      ++nextProgress;
    }
  }

  // The piece's events are all handed out: its end becomes the state for the next one.
  void FinishPiece() {
    PieceResult& r = *current;
    ShowProgressUpTo(r.events.size());
    tally.unitsRead += r.tally.unitsRead;
    tally.unitsDeleted += r.tally.unitsDeleted;
    tally.unitsNonLexical += r.tally.unitsNonLexical;
    if (r.tally.bracketFromLine > 0) tally.bracketFromLine = lineBase + r.tally.bracketFromLine;
    if (r.tally.spanFromLine > 0) tally.spanFromLine = lineBase + r.tally.spanFromLine;
    tally.line = lineBase + r.tally.line;
    tally.bracketDepth = r.tally.bracketDepth;
    tally.spanOpen = r.tally.spanOpen;
    if (r.halted) {
      ended = true;
      throw yo::Halted();
    }
    if (r.error) {
      ended = true;
      std::rethrow_exception(r.error);
    }
    lineBase += r.tally.line;
    offsetBase += r.lineBytes;
    // A piece that set no identifier keeps the one from before it.
    std::u16string textId = r.textIdSet ? std::move(r.end.textId) : std::move(state.textId);
    state = std::move(r.end);
    state.textId = std::move(textId);
    current.reset();
  }

  bool Next(std::u16string& token) {
    token.clear();
    while (!ended) {
      if (current == nullptr && !TakePiece()) {
        ended = true;
        break;
      }
      PieceResult& r = *current;
      while (nextEvent < r.events.size()) {
        ShowProgressUpTo(nextEvent);
        const PieceEvent e = r.events[nextEvent++];
        if (e.what == PieceEvent::What::kToken) {
          const std::size_t begin = e.index == 0 ? 0 : r.tokenEnds[e.index - 1];
          token.assign(r.tokens, begin, r.tokenEnds[e.index] - begin);
          return true;
        }
        if (e.what == PieceEvent::What::kMessage)
          reporter.Message(r.messages[e.index].text, r.messages[e.index].kind);
        else
          Report(PlacedIn(r.notices[e.index], lineBase, offsetBase), reporter);
      }
      FinishPiece();
    }
    return false;
  }
};

bool PieceTokenizer::Suits(const std::string& path, const PieceSettings& settings) {
  // Looked at without opening it: opening a pipe would wait for its writer.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return static_cast<uint64_t>(st.st_size) / std::max<std::size_t>(settings.pieceBytes, 1) >= 2;
}

PieceTokenizer::PieceTokenizer(const std::string& path, PieceSettings settings, yo::Reporter& reporter)
    : run_(std::make_unique<Run>(path, settings, reporter)) {
  Run& r = *run_;
  r.settings.threads = std::max(1u, settings.threads);  // the caller's thread is numbered after the workers
  {
    // The opening error is the one the reader raises.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) platform::ThrowIoError("open", path, errno);
    try {
      r.cuts = CutFile(fd, RegularFileSize(fd), settings.pieceBytes, path);
    } catch (...) {
      ::close(fd);
      throw;
    }
    ::close(fd);
  }
  r.pieces = r.cuts.size() - 1;
  r.slots.resize(r.pieces);
  const unsigned threads = std::max(1u, settings.threads);
  for (unsigned i = 0; i < threads; ++i) {
    try {
      r.workers.emplace_back(&Run::Work, &r, i);
    } catch (const std::system_error&) {
      if (r.workers.empty()) throw;
      break;
    }
  }
}

PieceTokenizer::~PieceTokenizer() { run_->Stop(); }

bool PieceTokenizer::NextToken(std::u16string& token) { return run_->Next(token); }

TokenizerTally PieceTokenizer::Tally() const { return run_->tally; }

void PieceTokenizer::Close() {
  run_->Stop();
  run_->ended = true;
  run_->current.reset();
}

}  // namespace textlib
