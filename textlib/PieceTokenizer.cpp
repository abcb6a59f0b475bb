#include "textlib/PieceTokenizer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/LineReader.h"
#include "platform/Messages.h"
#include "platform/Utf.h"
#include "textlib/Chars.h"

namespace textlib {
namespace {

// The reading rules below are those of TextReader and Tokenizer, step for step; the
// tests hold the two ways of reading to the same tokens and messages.

constexpr int64_t kProgressEvery = 100000;
constexpr int64_t kLineEndBytes = 2;   // CR LF, as the offsets in messages count them
constexpr int64_t kFirstOffset = 3;    // as if the file began with a byte-order mark

constexpr uint8_t kWordStopFlags =
    kSeparatorFlag | kSkipMarkFlag | kPunctFlag | kBracketFlag | kCaretFlag | kLemmaOpenFlag;

std::u16string Decimal(int64_t value) { return platform::U16(std::to_string(value)); }

std::u16string BracketDepthMessage(int32_t depth, const std::u16string& textId) {
  return u"L\u00FAib\u00EDn\u00ED lochtach (" + Decimal(depth) + u") i dt\u00E9acs " + textId;
}

bool IsOtherReferenceLetter(char16_t ch) {
  switch (ch) {
    case u'B':
    case u'C':
    case u'G':
    case u'L':
    case u'M':
    case u'U':
      return true;
    default:
      return false;
  }
}

bool IsHighSurrogate(char16_t ch) { return (ch & 0xFC00) == 0xD800; }
bool IsLowSurrogate(char16_t ch) { return (ch & 0xFC00) == 0xDC00; }

// Where the tokenizer stands between two characters: the only state that runs on from
// one line to the next, besides the bracket depth and the "©" span.
enum class Mode : uint8_t {
  kGap,           // between words
  kWord,          // reading a word
  kDeletionGap,   // inside a deletion met between words
  kDeletionWord,  // inside a deletion met inside a word, which goes on after it
};

struct TokenState {
  Mode mode = Mode::kGap;
  std::u16string word;  // the word read so far, in kWord and kDeletionWord
  int32_t depth = 0;
  bool nonLexOpen = false;
  std::u16string textId;
};

// What a piece guesses about the text before it.
bool IsNeutral(const TokenState& s) { return s.mode == Mode::kGap && s.depth == 0 && !s.nonLexOpen; }

// A message of a piece: its text, or the parts of a text that needs the place of the
// piece in the file.
struct PieceMessage {
  enum class Kind : uint8_t { kText, kNonLex, kUnknownLetter } kind;
  std::u16string text;  // the whole text; the letter for kUnknownLetter
  int64_t local = 0;    // line offset (kNonLex) or line number (kUnknownLetter) in the piece
};

// One thing the piece hands out, in order: a token, or a message.
struct PieceEvent {
  bool isToken;
  std::size_t index;  // into tokenEnds or messages
};

// All a piece gives, ready to be handed out once the pieces before it are.
struct PieceResult {
  bool textIdUsed = false;  // the text identifier from before the piece went into a message
  bool textIdSet = false;   // a reference line N in the piece set a new one (end.textId)
  TokenState end;           // the state after the piece's last line
  std::u16string tokens;
  std::vector<std::size_t> tokenEnds;
  std::vector<PieceMessage> messages;
  std::vector<PieceEvent> events;
  std::vector<std::size_t> progressPoints;  // per line: the number of events before its progress point
  int64_t lines = 0;
  int64_t lineBytes = 0;
  // The tally's part of the piece; the lines are numbered in the piece (0: none).
  int64_t unitsRead = 0;
  int64_t unitsDeleted = 0;
  int64_t unitsNonLexical = 0;
  int64_t bracketFromLine = 0;  // the last line fetched with no bracket open
  int64_t spanFromLine = 0;     // the last line fetched with no "©" span open                  // sum of the lines' lengths, kLineEndBytes each for the end
  bool halted = false;                    // the last event is the halting message
  std::exception_ptr error;               // raised after the events
};

struct Halted {};  // unwinds a piece that halts the program

// UTF-8 into UTF-16 (appended to out) exactly as platform::AppendUtf8AsUtf16 does it. The
// well-formed sequences of one to three bytes, nearly all of a Russian text, are decoded
// here; from the first other byte on, ICU decodes the rest of the line. A well-formed
// sequence decodes alone, so where the cut falls changes nothing.
void DecodeUtf8(std::string_view bytes, std::u16string& out) {
  const std::size_t start = out.size();
  out.resize(start + bytes.size());  // a UTF-8 byte never gives more than one UTF-16 unit
  char16_t* d = out.data() + start;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  const auto isTrail = [](unsigned char b) { return (b & 0xC0) == 0x80; };
  while (p < end) {
    const unsigned char b = *p;
    if (b < 0x80) {
      *d++ = b;
      ++p;
    } else if (b >= 0xC2 && b <= 0xDF && end - p >= 2 && isTrail(p[1])) {
      *d++ = static_cast<char16_t>((b & 0x1F) << 6 | (p[1] & 0x3F));
      p += 2;
    } else if (b >= 0xE0 && b <= 0xEF && end - p >= 3 && isTrail(p[1]) && isTrail(p[2]) &&
               (b != 0xE0 || p[1] >= 0xA0) && (b != 0xED || p[1] < 0xA0)) {
      *d++ = static_cast<char16_t>((b & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
      p += 3;
    } else {
      break;
    }
  }
  out.resize(static_cast<std::size_t>(d - out.data()));
  if (p < end) {
    platform::AppendUtf8AsUtf16(
        bytes.substr(static_cast<std::size_t>(p - reinterpret_cast<const unsigned char*>(bytes.data()))), out);
  }
}

// The bytes of one piece, read whole (a piece is small), cut into lines by the reader's
// rules: LF, CR LF or a lone CR ends a line, the last line needs no ending, and a UTF-8
// byte-order mark is skipped at the start of the file. The last piece reads on to the end
// of the file, however far it has grown.
class PieceLines {
 public:
  PieceLines(const std::string& path, uint64_t begin, uint64_t end) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) platform::ThrowIoError("open", path, errno);
    const bool toTheEnd = end == UINT64_MAX;
    bytes_.resize(toTheEnd ? std::size_t{1} << 16 : static_cast<std::size_t>(end - begin));
    std::size_t got = 0;
    for (;;) {
      if (got == bytes_.size()) {
        if (!toTheEnd) break;
        bytes_.resize(bytes_.size() * 2);
      }
      const ssize_t n = ::pread(fd, bytes_.data() + got, bytes_.size() - got, static_cast<off_t>(begin + got));
      if (n < 0) {
        if (errno == EINTR) continue;
        // The whole lines before the failed read are read all the same; the error comes
        // after them, as it does from the reader.
        const int error = errno;
        ::close(fd);
        bytes_.resize(got);
        const std::size_t lastEnd = bytes_.find_last_of("\r\n");
        bytes_.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
        try {
          platform::ThrowIoError("read", path, error);
        } catch (...) {
          error_ = std::current_exception();
        }
        return;
      }
      if (n == 0) break;  // the file ended early (or the last piece is all read)
      got += static_cast<std::size_t>(n);
    }
    bytes_.resize(got);
    if (::close(fd) != 0) platform::ThrowIoError("close", path, errno);
    if (begin == 0 && bytes_.size() >= 3 && std::memcmp(bytes_.data(), "\xEF\xBB\xBF", 3) == 0) at_ = 3;
  }

  // The next line; false when the piece has none left. A read error of the piece is
  // raised after its whole lines.
  bool Next(std::string_view& line) {
    if (at_ >= bytes_.size()) {
      if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
      return false;
    }
    const char* begin = bytes_.data() + at_;
    const std::size_t avail = bytes_.size() - at_;
    std::size_t i = avail;
    if (const void* lf = std::memchr(begin, '\n', i)) i = static_cast<std::size_t>(static_cast<const char*>(lf) - begin);
    if (const void* cr = std::memchr(begin, '\r', i)) i = static_cast<std::size_t>(static_cast<const char*>(cr) - begin);
    line = std::string_view(begin, i);
    if (i == avail) at_ = bytes_.size();
    else if (begin[i] == '\r' && i + 1 < avail && begin[i + 1] == '\n') at_ += i + 2;
    else at_ += i + 1;
    return true;
  }

 private:
  std::string bytes_;
  std::size_t at_ = 0;
  std::exception_ptr error_;
};

// Reads and tokenizes one piece of the file, recording what it gives.
class PieceMachine {
 public:
  PieceMachine(const std::string& path, uint64_t begin, uint64_t end, bool last, TokenState start,
               bool (*keep)(std::u16string_view), PieceResult& out)
      : reader_(path, begin, end), last_(last), s_(std::move(start)), keep_(keep),
        out_(out) {}

  void Run() {
    try {
      RunModes();
    } catch (const Halted&) {
      out_.halted = true;
    }
    out_.textIdSet = textIdSet_;
    out_.end = std::move(s_);
  }

 private:
  void Message(std::u16string text) {
    out_.events.push_back({false, out_.messages.size()});
    out_.messages.push_back({PieceMessage::Kind::kText, std::move(text), 0});
  }
  void PlacedMessage(PieceMessage::Kind kind, std::u16string text, int64_t local) {
    out_.events.push_back({false, out_.messages.size()});
    out_.messages.push_back({kind, std::move(text), local});
  }
  [[noreturn]] void Halt(std::u16string text) {
    Message(std::move(text));
    throw Halted{};
  }
  const std::u16string& TextId() {
    if (!textIdSet_) out_.textIdUsed = true;
    return s_.textId;
  }

  void EmitToken(const std::u16string& token) {
    if (keep_ != nullptr && !keep_(token)) return;
    out_.tokens += token;
    out_.events.push_back({true, out_.tokenEnds.size()});
    out_.tokenEnds.push_back(out_.tokens.size());
  }

  // --- The reader's part: the next finished text line of the piece into line_.

  void ReplaceZeros(std::u16string& line) {
    for (std::size_t at = line.find(u'\0'); at != std::u16string::npos; at = line.find(u'\0', at + 1)) {
      Message(u"Rabhadh! T\u00E1 carachtar hex 00 sa t\u00E9acs, cuirfear sp\u00E1s ina \u00E1it.");
      line[at] = u' ';
    }
  }

  std::u16string ReadReferenceValue(const std::u16string& line) {
    std::size_t pos = 2;
    while (pos < line.size() && line[pos] == u' ') ++pos;
    const std::size_t end = pos < line.size() ? line.find(kReferenceEnd, pos) : std::u16string::npos;
    if (end == std::u16string::npos) {
      Message(u"Rabhadh: n\u00EDl deireadh leis an tagairt");
      return pos < line.size() ? line.substr(pos) : std::u16string();
    }
    return line.substr(pos, end - pos);
  }

  void ReadReferenceLine(const std::u16string& line) {
    if (line.size() >= 2 && line[1] == u'N') {
      if (s_.depth != 0) Message(BracketDepthMessage(s_.depth, TextId()));
      s_.depth = 0;
      s_.textId = ReadReferenceValue(line);
      textIdSet_ = true;
      return;
    }
    if (line.size() >= 2 && IsOtherReferenceLetter(line[1])) {
      ReadReferenceValue(line);
      return;
    }
    std::u16string letter = line.substr(1, 1);
    if (line.size() >= 3 && IsHighSurrogate(line[1]) && IsLowSurrogate(line[2])) letter = line.substr(1, 2);
    PlacedMessage(PieceMessage::Kind::kUnknownLetter, std::move(letter), out_.lines);
  }

  static void FinishLine(std::u16string& line) {
    const std::size_t bar = line.find(kCommentStart);
    if (bar != std::u16string::npos) {
      line.resize(bar);
      return;
    }
    std::size_t k = line.size();
    while (k > 0 && line[k - 1] == kInsertionClose) --k;
    if (k >= 3 && IsHyphenChar(line[k - 1])) {
      std::size_t before = k - 1;
      while (before > 0 && line[before - 1] == kInsertionClose) --before;
      if (before == 0 || line[before - 1] != u' ') return;
    }
    line.push_back(u' ');
  }

  // False when the piece has no further text line; at the end of the file a bracket left
  // open is reported first.
  bool FetchLine() {
    if (exhausted_) return false;
    std::string_view bytes;
    while (reader_.Next(bytes)) {
      const int64_t offset = out_.lineBytes;
      out_.lineBytes += static_cast<int64_t>(bytes.size()) + kLineEndBytes;
      fetched_.clear();
      DecodeUtf8(bytes, fetched_);
      if (std::memchr(bytes.data(), 0, bytes.size()) != nullptr) ReplaceZeros(fetched_);
      ++out_.lines;
      out_.progressPoints.push_back(out_.events.size());
      if (fetched_.empty()) continue;
      if (fetched_.front() == kReferenceStart) {
        ReadReferenceLine(fetched_);
        continue;
      }
      FinishLine(fetched_);
      if (fetched_.empty()) continue;
      line_.swap(fetched_);
      pos_ = 0;
      lineOffset_ = offset;
      out_.unitsRead += static_cast<int64_t>(line_.size());
      if (s_.depth == 0) out_.bracketFromLine = out_.lines;
      if (!s_.nonLexOpen) out_.spanFromLine = out_.lines;
      return true;
    }
    exhausted_ = true;
    if (last_ && s_.depth != 0) Message(BracketDepthMessage(s_.depth, TextId()));
    return false;
  }

  // The current character, fetching lines as needed; false when the piece has run out.
  bool TakeChar(char16_t& ch) {
    if (pos_ >= line_.size() && !FetchUntilChar()) return false;
    ch = line_[pos_];
    return true;
  }
  [[gnu::noinline]] bool FetchUntilChar() {
    while (pos_ >= line_.size())
      if (!FetchLine()) return false;
    return true;
  }

  // --- The tokenizer's part, one mode at a time. Each step returns false when the piece
  // runs out of lines in it, leaving the mode as it stands.

  // Entered with the depth below 0. A piece resumed here is at the taking of a character:
  // the first character after a fetch is applied before the depth is tested again, as a
  // reference line between the two lines may have reset it.
  bool SkipDeletion() {
    char16_t ch;
    for (;;) {
      if (!TakeChar(ch)) return false;
      UpdateBracketDepth(ch, s_.depth);
      ++pos_;
      ++out_.unitsDeleted;
      if (s_.depth >= 0) return true;
      const std::size_t size = line_.size();
      const std::size_t from = pos_;
      while (pos_ < size && !(FlagsOf(line_[pos_]) & kBracketFlag)) ++pos_;
      out_.unitsDeleted += static_cast<int64_t>(pos_ - from);
    }
  }

  // Up to the start of a word (true, mode kWord) or into a deletion (true, its mode).
  bool SkipGap() {
    char16_t ch;
    for (;;) {
      if (!TakeChar(ch)) return false;
      const uint8_t flags = FlagsOf(ch);
      if (flags & (kSeparatorFlag | kSkipMarkFlag)) {
        if (!testnonlex(ch, s_.nonLexOpen))
          PlacedMessage(PieceMessage::Kind::kNonLex, {}, lineOffset_);
        ++pos_;
      } else if ((flags & kBracketFlag) && UpdateBracketDepth(ch, s_.depth)) {
        ++pos_;
        if (s_.depth < 0) {
          s_.mode = Mode::kDeletionGap;
          return true;
        }
      } else {
        s_.mode = Mode::kWord;
        s_.word.clear();
        return true;
      }
    }
  }

  void SkipCaretCode() {
    if (pos_ + 1 < line_.size()) {
      const char16_t next = line_[pos_ + 1];
      if (UpdateBracketDepth(next, s_.depth)) {
        if (s_.depth < 0) Halt(u"Illegal input #^" + std::u16string(1, next) + u"#.  Halting.");
        pos_ += 3;
        return;
      }
    }
    pos_ += 2;
  }

  void ReadLemma() {
    const std::size_t close = line_.find(kLemmaClose, pos_ + 1);
    if (close == std::u16string::npos) Halt(u"Error: line break within lemma.  Halting.");
    s_.word.append(line_, pos_, close + 1 - pos_);
    pos_ = close + 1;
  }

  // Up to the separator that ends the word (true, mode kGap, the word handed out) or into
  // a deletion (true, mode kDeletionWord).
  bool ReadWord() {
    char16_t ch;
    for (;;) {
      if (!TakeChar(ch)) return false;
      const uint8_t flags = FlagsOf(ch);
      if (!(flags & kWordStopFlags)) {
        if (s_.nonLexOpen && s_.word.empty()) s_.word.push_back(kNonLexMark);
        const std::size_t size = line_.size();
        std::size_t end = pos_ + 1;
        while (end < size && !(FlagsOf(line_[end]) & kWordStopFlags)) ++end;
        s_.word.append(line_, pos_, end - pos_);
        if (s_.nonLexOpen) out_.unitsNonLexical += static_cast<int64_t>(end - pos_);
        pos_ = end;
      } else if (flags & kSeparatorFlag) {
        if (!s_.word.empty()) EmitToken(s_.word);
        s_.mode = Mode::kGap;
        return true;
      } else if ((flags & kBracketFlag) && UpdateBracketDepth(ch, s_.depth)) {
        ++pos_;
        if (s_.depth < 0) {
          s_.mode = Mode::kDeletionWord;
          return true;
        }
      } else if (IsCaret(ch)) {
        SkipCaretCode();
      } else if (ch == kLemmaOpen) {
        ReadLemma();
      } else {
        ++pos_;
      }
    }
  }

  void RunModes() {
    for (;;) {
      bool more = false;
      switch (s_.mode) {
        case Mode::kGap:
          more = SkipGap();
          break;
        case Mode::kWord:
          more = ReadWord();
          break;
        case Mode::kDeletionGap:
          more = SkipDeletion();
          if (more) s_.mode = Mode::kGap;
          break;
        case Mode::kDeletionWord:
          more = SkipDeletion();
          if (more) s_.mode = Mode::kWord;
          break;
      }
      if (!more) break;
    }
    // Out of lines. At the end of the file a word being read is the last token.
    if (last_ && (s_.mode == Mode::kWord || s_.mode == Mode::kDeletionWord)) {
      if (!s_.word.empty()) EmitToken(s_.word);
      s_.mode = Mode::kGap;
      s_.word.clear();
    }
  }

  PieceLines reader_;
  const bool last_;
  TokenState s_;
  bool (*keep_)(std::u16string_view);
  PieceResult& out_;
  bool textIdSet_ = false;
  bool exhausted_ = false;
  std::u16string line_;
  std::u16string fetched_;
  std::size_t pos_ = 0;
  int64_t lineOffset_ = 0;  // of the current line, in the piece
};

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
  std::string path;
  PieceSettings settings;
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
  TokenState state;  // after the pieces handed out
  int64_t lineBase = 0;
  int64_t offsetBase = kFirstOffset;
  TokenizerTally tally;  // of the pieces handed out
  bool ended = false;

  std::size_t Window() const { return 2 * std::max(1u, settings.threads); }

  // What piece k gives from the start state; a failure on the way (an input/output
  // error) is kept in the result, after the events before it.
  std::unique_ptr<PieceResult> Tokenize(std::size_t k, TokenState start) const {
    auto result = std::make_unique<PieceResult>();
    try {
      const bool last = k + 1 == pieces;
      PieceMachine machine(path, cuts[k], last ? UINT64_MAX : cuts[k + 1], last, std::move(start),
                           settings.keep, *result);
      machine.Run();
    } catch (...) {
      result->error = std::current_exception();
    }
    return result;
  }

  void Work() {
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
        slot.result = Tokenize(k, TokenState{});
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
    const bool guessRight = IsNeutral(state) && (!result->textIdUsed || state.textId.empty());
    if (!guessRight) result = Tokenize(handedOut - 1, state);
    current = std::move(result);
    nextEvent = 0;
    progress.clear();
    nextProgress = 0;
    for (int64_t line = (lineBase / kProgressEvery + 1) * kProgressEvery; line <= lineBase + current->lines;
         line += kProgressEvery) {
      progress.emplace_back(current->progressPoints[static_cast<std::size_t>(line - lineBase - 1)], line);
    }
    return true;
  }

  void ShowProgressUpTo(std::size_t point) {
    while (nextProgress < progress.size() && progress[nextProgress].first <= point) {
      platform::ShowMessage(Decimal(progress[nextProgress].second) + u" l\u00EDne l\u00E9ite go sea");
      ++nextProgress;
    }
  }

  void Show(const PieceMessage& m) const {
    switch (m.kind) {
      case PieceMessage::Kind::kText:
        platform::ShowMessage(m.text);
        return;
      case PieceMessage::Kind::kNonLex:
        platform::ShowMessage(u"Error in testnonlex: base_offset " + Decimal(offsetBase + m.local));
        return;
      case PieceMessage::Kind::kUnknownLetter:
        platform::ShowMessage(u"Rabhadh: n\u00ED aithn\u00EDtear an litir thagartha \"" + m.text +
                              u"\" ar l\u00EDne " + Decimal(lineBase + m.local));
        return;
    }
  }

  // The piece's events are all handed out: its end becomes the state for the next one.
  void FinishPiece() {
    PieceResult& r = *current;
    ShowProgressUpTo(r.events.size());
    tally.unitsRead += r.unitsRead;
    tally.unitsDeleted += r.unitsDeleted;
    tally.unitsNonLexical += r.unitsNonLexical;
    if (r.bracketFromLine > 0) tally.bracketFromLine = lineBase + r.bracketFromLine;
    if (r.spanFromLine > 0) tally.spanFromLine = lineBase + r.spanFromLine;
    tally.line = lineBase + r.lines;
    tally.bracketDepth = r.end.depth;
    tally.spanOpen = r.end.nonLexOpen;
    if (r.halted) {
      ended = true;
      throw platform::ProgramHalt(1);
    }
    if (r.error) {
      ended = true;
      std::rethrow_exception(r.error);
    }
    lineBase += r.lines;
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
        if (e.isToken) {
          const std::size_t begin = e.index == 0 ? 0 : r.tokenEnds[e.index - 1];
          token.assign(r.tokens, begin, r.tokenEnds[e.index] - begin);
          return true;
        }
        Show(r.messages[e.index]);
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

PieceTokenizer::PieceTokenizer(const std::string& path, PieceSettings settings) : run_(std::make_unique<Run>()) {
  Run& r = *run_;
  r.path = path;
  r.settings = settings;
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
      r.workers.emplace_back(&Run::Work, &r);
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
