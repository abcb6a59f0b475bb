#include "checker/WordList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include "collation/Collation.h"
#include "platform/Encodings.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/LineReader.h"
#include "platform/LineWriter.h"
#include "platform/Messages.h"
#include "platform/Parallel.h"
#include "platform/SignalCleanup.h"
#include "platform/Utf.h"
#include "textlib/Chars.h"
#include "textlib/PieceTokenizer.h"
#include "textlib/Tokenizer.h"
#include "checker/PlainWords.h"
#include "checker/Refusals.h"
#include "checker/TempFile.h"
#include "checker/WordListPasses.h"
#include "checker/WordTables.h"
#include "yo/Translate.h"

namespace checker {
namespace {

constexpr char16_t kHyphen = u'-';
constexpr char16_t kDotPlus = u'\u2214';  // ∔, written by some corpora for "+"

// Cuts the word at every "-" when split is set; every piece goes to KeepWord.
void KeepWordOrPieces(std::u16string_view word, bool split, TempWordFile& out) {
  if (split) {
    std::size_t hyphen;
    while ((hyphen = word.find(kHyphen)) != std::u16string_view::npos) {
      out.KeepWord(word.substr(0, hyphen));
      word.remove_prefix(hyphen + 1);
    }
  }
  out.KeepWord(word);
}

// Hashes a line as a view, so that a line can be looked up without making a string of it.
struct LineHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view line) const { return std::hash<std::string_view>{}(line); }
};

using LineCounts = std::unordered_map<std::string, uint64_t, LineHash, std::equal_to<>>;

void CountLinesOf(platform::ByteLineReader& reader, LineCounts& counts) {
  std::string_view line;
  while (reader.ReadLineView(line)) {
    // Looked up by the view into the reader's buffer: only a new line is copied.
    const auto found = counts.find(line);
    if (found != counts.end())
      ++found->second;
    else
      counts.emplace(line, 1);
  }
  reader.Close();
}

// Where to cut the file into about `parts` pieces: each cut right after a LF, so that the
// pieces give together exactly the lines of the whole file. First 0, last the size.
std::vector<uint64_t> CutsAfterLineEnds(const std::string& path, std::size_t parts) {
  std::vector<uint64_t> cuts = {0};
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) platform::ThrowIoError("open", path, errno);
  struct stat st {};
  const uint64_t size = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
  try {
    for (std::size_t k = 1; k < parts && size > 0; ++k)
      cuts.push_back(platform::NextLineStart(fd, std::max(cuts.back(), size * k / parts), size, path));
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  cuts.push_back(std::max(cuts.back(), size));
  return cuts;
}

// The lines of the file with their numbers of occurrences. A large file is read in
// pieces by a few threads at once, each counting its own piece; the counts are then added.
LineCounts CountLines(const std::string& path) {
  constexpr uint64_t kBytesPerPart = uint64_t{16} << 20;  // smaller pieces are not worth a thread
  constexpr unsigned kMostParts = 4;
  struct stat st {};
  const uint64_t size = ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
  const unsigned threads = std::min(kMostParts, platform::UsableCores());
  const std::size_t parts = platform::ThreadsFor(size, kBytesPerPart, threads);
  if (parts == 1) {
    LineCounts counts;
    platform::ByteLineReader reader(path, platform::LineRules::Text);
    CountLinesOf(reader, counts);
    return counts;
  }
  const std::vector<uint64_t> cuts = CutsAfterLineEnds(path, parts);
  std::vector<LineCounts> counts(cuts.size() - 1);
  platform::RunInParallel(static_cast<unsigned>(counts.size()), [&](unsigned k) {
    platform::ByteLineReader reader(path, platform::LineRules::Text, cuts[k], cuts[k + 1]);
    CountLinesOf(reader, counts[k]);
  });
  for (std::size_t k = 1; k < counts.size(); ++k)
    for (auto& [line, n] : counts[k]) counts[0][line] += n;
  return std::move(counts[0]);
}

// The check's temporary folder, ending with "/".
std::string TempFolderOf(const CheckOptions& options) {
  if (options.tempFolder.empty()) return PrivateFolderIn(SystemTempFolder());
  return options.tempFolder.back() == '/' ? options.tempFolder : options.tempFolder + "/";
}

// How the collect pass reads a large text in pieces: the tokens the default mask cannot
// keep, and that give no message, are dropped by the worker threads already.
textlib::PieceSettings PieceSettingsFor(bool defaultMask) {
  constexpr unsigned kMostThreads = 4;  // the handing out in order is the limit beyond
  textlib::PieceSettings settings;
  settings.threads = std::min(kMostThreads, platform::UsableCores());
  settings.keep = defaultMask ? +[](std::u16string_view token) { return MayGiveWordOrMessage(token); } : nullptr;
  return settings;
}

// The corpus reading counted in memory, piece by piece on every core: each token's kept
// words, as the collect pass would write them into the temporary word file (the same
// messages at the same places), go into the table of the thread that reads its piece.
class CountingSinks final : public textlib::PieceSinks {
 public:
  CountingSinks(unsigned threads, const CheckOptions& options)
      : tables_(threads + 1),
        scratch_(threads + 1),
        wordMask_(options.wordMask),
        // Read once: the window, whose setting may change during the reading, reads on one thread.
        split_(options.splitAtHyphen != nullptr && options.splitAtHyphen->load(std::memory_order_relaxed)) {}

  void Token(unsigned thread, std::u16string& token, yo::Reporter& reporter) override {
    Keep(token, scratch_[thread], tables_[thread], &reporter);
  }
  void TakeBack(std::u16string& token) override { Keep(token, scratch_.back(), takenBack_, nullptr); }

  std::vector<CountedWord> Counted() { return SortedCountedWords(tables_, &takenBack_); }

 private:
  struct Scratch {
    std::u16string lemma, extra;
    yo::SilentReporter silent;
  };
  // What the collect pass does with a token (KeepWordsOfText, TempWordFile::KeepWord).
  void Keep(std::u16string& token, Scratch& scratch, ShardedWordCounts& table, yo::Reporter* reporter) const {
    std::replace(token.begin(), token.end(), kDotPlus, u'+');
    textlib::SplitToken(token, scratch.lemma, scratch.extra, reporter != nullptr ? *reporter : scratch.silent);
    std::u16string_view word = token;
    if (split_) {
      std::size_t hyphen;
      while ((hyphen = word.find(kHyphen)) != std::u16string_view::npos) {
        KeepWord(word.substr(0, hyphen), table, reporter);
        word.remove_prefix(hyphen + 1);
      }
    }
    KeepWord(word, table, reporter);
  }
  void KeepWord(std::u16string_view word, ShardedWordCounts& table, yo::Reporter* reporter) const {
    if (word.empty() || !IsRetained(word, wordMask_)) return;
    if (word.size() <= static_cast<std::size_t>(kWordColumns)) {
      table.Add(BytesOfWord(word));
      return;
    }
    const std::u16string shortened = ShortenedWord(word);
    if (reporter != nullptr) reporter->Message(LongWordWarning(shortened), "long word");
    // The temporary word file held it in UTF-8: a pair cut in two became U+FFFD.
    table.Add(BytesOfWord(platform::Utf8ToUtf16(platform::Utf16ToUtf8(shortened))));
  }

  std::vector<ShardedWordCounts> tables_;  // one per worker thread, the last the caller's
  std::vector<Scratch> scratch_;
  ShardedWordCounts takenBack_;
  std::u16string wordMask_;
  bool split_;
};

// One distinct line of the temporary word file, with its sort key and its occurrences.
struct SortEntry {
  const std::string* line;  // UTF-8 bytes as read
  std::u16string text;
  std::size_t keyStart;
  std::size_t keyLength;
  uint64_t occurrences;
};

}  // namespace

namespace {
void KeepWordsOfText(const std::string& textPath, const std::string& encoding, const CheckOptions& options,
                     TempWordFile& out, textlib::TokenizerTally* tally);
}  // namespace

// The encoding to read the text in: the one asked for; else UTF-8, UTF-16 for a text with
// its mark, and for a text plainly not UTF-8 the answer of askEncoding or the refusal.
static std::string EncodingOfText(const std::string& textPath, const CheckOptions& options) {
  try {
    return platform::EncodingToRead(textPath, options.encoding, "text", "--encoding", options.textName);
  } catch (const platform::NotUtf8Error& error) {
    if (!options.askEncoding) throw;
    return platform::EncodingToRead(textPath, options.askEncoding(error.Proposed()), "text", "--encoding",
                                    options.textName);
  }
}

// The plain reading works on the UTF-8 bytes of the whole text at once, in pieces on all
// cores. A text in another encoding is first turned into a private UTF-8 copy, removed
// however the reading ends.
static std::vector<CountedWord> CountPlainWordsInItsEncoding(const std::string& textPath, const std::string& tempFolder,
                                                             const CheckOptions& options, std::string& encoding) {
  encoding = EncodingOfText(textPath, options);
  if (encoding.empty()) return CountPlainWords(textPath, options);
  EnsurePrivateFolder(tempFolder);
  struct Copy {
    std::string path;
    platform::ListedForRemoval listed{path};  // a signal takes it away too
    ~Copy() { platform::DeleteFileIgnoringErrors(path); }
  } copy{tempFolder + "UTF8COPY-" + std::to_string(::getpid()) + ".TMP"};
  platform::DeleteFileIgnoringErrors(copy.path);  // one left by a run that was killed
  platform::WriteDecodedCopy(textPath, encoding, copy.path);
  return CountPlainWords(copy.path, options);
}

// The collect pass once the encoding is known.
static int64_t CollectWordsIn(const std::string& textPath, const std::string& encoding, const std::string& tempFolder,
                              const std::string& tempName, const CheckOptions& options,
                              textlib::TokenizerTally* tally) {
  EnsurePrivateFolder(tempFolder);
  TempWordFile out(tempFolder + tempName, options.wordMask, ReporterOf(options));
  // Left by an error, the tokenizer closes the text without reporting and the temporary
  // word file's handle is dropped; the file itself stays behind.
  KeepWordsOfText(textPath, encoding, options, out, tally);
  return out.Close();
}

int64_t CollectWords(const std::string& textPath, const std::string& tempFolder, const std::string& tempName,
                     const CheckOptions& options, textlib::TokenizerTally* tally, std::string* encodingReadIn) {
  const std::string encoding = EncodingOfText(textPath, options);
  if (encodingReadIn != nullptr) *encodingReadIn = encoding;
  return CollectWordsIn(textPath, encoding, tempFolder, tempName, options, tally);
}

namespace {

// Whether the text is read in pieces on other threads: a large UTF-8 file, in a run whose
// progress no window follows line by line (a window's check may be cancelled, and reads on
// one thread).
bool ReadInPieces(const std::string& textPath, const std::string& encoding, const CheckOptions& options,
                  const textlib::PieceSettings& pieces) {
  const yo::Reporter* const progress = options.reporter;
  return (progress == nullptr || !progress->FollowsProgress()) &&
         (encoding.empty() || platform::IsUtf8Name(encoding)) && textlib::PieceTokenizer::Suits(textPath, pieces);
}

// The counted words of the corpus reading of a large UTF-8 file, read and counted in
// pieces on every core (CountingSinks), with the messages and tally of the collect pass;
// false, with nothing read, for a text that is not read in pieces (ReadInPieces).
bool CountWordsInPieces(const std::string& textPath, const std::string& encoding, const CheckOptions& options,
                        textlib::TokenizerTally* tally, std::vector<CountedWord>& counted) {
  textlib::PieceSettings pieces = PieceSettingsFor(options.wordMask == kDefaultWordMask);
  pieces.threads = platform::UsableCores();
  if (!ReadInPieces(textPath, encoding, options, pieces)) return false;
  yo::Reporter* const progress = options.reporter;
  yo::Reporter& reporter = progress ? *progress : platform::OutletReporter();
  if (progress) {
    std::error_code ignored;  // the size only scales the progress bar
    progress->BeginStage(platform::RunStage::Reading, std::filesystem::file_size(textPath, ignored));
  }
  CountingSinks sinks(pieces.threads, options);
  pieces.sinks = &sinks;
  textlib::PieceTokenizer tokenizer(textPath, pieces, reporter);
  std::u16string token;
  try {
    while (tokenizer.NextToken(token)) {
    }
  } catch (const yo::Halted&) {
    if (tally != nullptr) *tally = tokenizer.Tally();
    throw;
  }
  tokenizer.Close();
  if (tally != nullptr) *tally = tokenizer.Tally();
  counted = sinks.Counted();
  return true;
}

void KeepWordsOfText(const std::string& textPath, const std::string& encoding, const CheckOptions& options,
                     TempWordFile& out, textlib::TokenizerTally* tally) {
  const bool defaultMask = options.wordMask == kDefaultWordMask;
  yo::Reporter* const progress = options.reporter;
  yo::Reporter& reporter = progress ? *progress : platform::OutletReporter();
  if (progress) {
    std::error_code ignored;  // the size only scales the progress bar
    progress->BeginStage(platform::RunStage::Reading, std::filesystem::file_size(textPath, ignored));
  }
  std::u16string token, lemma, extra;
  const auto keepToken = [&] {
    std::replace(token.begin(), token.end(), kDotPlus, u'+');
    textlib::SplitToken(token, lemma, extra, reporter);
    // The setting is read afresh at every token: a click during the pass applies from here.
    const bool split = options.splitAtHyphen != nullptr && options.splitAtHyphen->load(std::memory_order_relaxed);
    KeepWordOrPieces(token, split, out);
  };
  const textlib::PieceSettings pieces = PieceSettingsFor(defaultMask);
  if (ReadInPieces(textPath, encoding, options, pieces)) {
    // A large UTF-8 file is tokenized in pieces on other threads, which drop the tokens
    // that can give no word and no message; the rest come here in text order. A window's
    // check, which shows its progress line by line and may be cancelled, reads on one thread.
    textlib::PieceTokenizer tokenizer(textPath, pieces, reporter);
    try {
      while (tokenizer.NextToken(token)) keepToken();
    } catch (const yo::Halted&) {
      if (tally != nullptr) *tally = tokenizer.Tally();
      throw;
    }
    tokenizer.Close();
    if (tally != nullptr) *tally = tokenizer.Tally();
    return;
  }
  textlib::Tokenizer tokenizer(textPath, reporter, encoding);
  for (;;) {
    try {
      tokenizer.NextToken(token);
    } catch (const yo::Halted&) {
      if (tally != nullptr) *tally = tokenizer.Tally();
      throw;
    }
    if (token.empty()) break;
    if (progress) {
      progress->CheckCancel();
      progress->SetDone(static_cast<uint64_t>(tokenizer.LineOffset()));
    }
    if (defaultMask && !MayGiveWordOrMessage(token)) continue;
    keepToken();
  }
  tokenizer.Close();
  if (tally != nullptr) *tally = tokenizer.Tally();
}

}  // namespace

namespace {

// The distinct lines in the sort pass's order, each with its occurrences.
std::vector<SortEntry> SortedLines(const LineCounts& occurrences) {
  // The ICU sort keys are built once per distinct line.
  std::vector<SortEntry> entries;
  entries.reserve(occurrences.size());
  std::string keys;
  collation::KeyBuilder keyBuilder(collation::Sensitivity::kFull);
  for (const auto& [line, n] : occurrences) {
    SortEntry entry{&line, platform::Utf8ToUtf16(line), keys.size(), 0, n};
    keyBuilder.AppendKey(entry.text, keys);
    entry.keyLength = keys.size() - entry.keyStart;
    entries.push_back(std::move(entry));
  }
  SortInTempFileOrder(entries, keys);
  return entries;
}

}  // namespace

void SortTempFile(const std::string& path) {
  // Identical lines are folded as they are loaded, so memory grows with the distinct
  // words, not with their occurrences; they are written back as often as they occurred.
  const LineCounts occurrences = CountLines(path);
  const std::vector<SortEntry> entries = SortedLines(occurrences);
  PrivateFileWriter writer(path);
  for (const auto& entry : entries)
    for (uint64_t k = 0; k < entry.occurrences; ++k) writer.WriteUtf8Line(*entry.line);
  writer.Close();
}

std::vector<CountedWord> CountWords(const std::string& path, int64_t count) {
  std::vector<CountedWord> entries;
  platform::ByteLineReader reader(path, platform::LineRules::Text);
  std::string_view bytes;
  std::string previousBytes;
  std::u16string previous;
  int64_t run = 0;
  for (int64_t n = 0; n < count && reader.ReadLineView(bytes); ++n) {
    // The sort put identical lines together, and identical bytes are the same word: only
    // a line that differs from the one before needs decoding.
    if (run > 0 && bytes == previousBytes) {
      ++run;
      continue;
    }
    previousBytes = bytes;
    const std::u16string line = platform::Utf8ToUtf16(bytes);
    const std::u16string_view word = WordOfTempWordLine(line);
    if (run > 0 && word == previous) {
      ++run;
      continue;
    }
    if (run > 0) entries.push_back(CountedWord{previous, static_cast<uint64_t>(run)});
    previous.assign(word);
    run = 1;
  }
  if (run > 0) entries.push_back(CountedWord{previous, static_cast<uint64_t>(run)});
  reader.Close();
  platform::DeleteFileIgnoringErrors(path);
  return entries;
}

std::vector<CountedWord> CollectAndCountInMemory(const std::string& textPath, const CheckOptions& options,
                                                 textlib::TokenizerTally* tally, std::string* encodingReadIn) {
  const std::string encoding = EncodingOfText(textPath, options);
  if (encodingReadIn != nullptr) *encodingReadIn = encoding;
  std::vector<CountedWord> counted;
  if (CountWordsInPieces(textPath, encoding, options, tally, counted)) return counted;
  std::string lines;
  TempWordFile out(&lines, options.wordMask, ReporterOf(options));
  KeepWordsOfText(textPath, encoding, options, out, tally);
  out.Close();
  LineCounts occurrences;
  for (std::size_t start = 0; start < lines.size();) {
    const std::size_t end = lines.find('\n', start);
    const std::string_view line = std::string_view(lines).substr(start, end - start);
    const auto found = occurrences.find(line);
    if (found != occurrences.end())
      ++found->second;
    else
      occurrences.emplace(line, 1);
    start = end + 1;
  }
  // As CountWords over the sorted lines: a run is the lines of one word, next to each other.
  return CountRunsOfWords(SortedLines(occurrences));
}

std::u16string WordListLine(const CountedWord& counted) {
  std::u16string line = textlib::PadRight(counted.word, u' ', kWordColumns);
  // A count of more digits than the column widens it, so that no digit is lost; a
  // smaller one keeps the column as it always was.
  const std::u16string count = platform::U16(std::to_string(counted.count));
  line += textlib::PadLeft(count, u' ', std::max(kCountColumns, static_cast<int>(count.size())));
  return line;
}

std::u16string_view WordOfWordListLine(std::u16string_view line) { return line.substr(0, line.find(u' ')); }

void WriteWordList(const std::vector<CountedWord>& countedWords, const std::string& wordListPath) {
  RefuseIfExists(wordListPath);
  platform::Utf8LineWriter writer(wordListPath, platform::WriteMode::CreateNewWhenDone);
  // The lines are made on every core, a few stretches at a time, and written in order.
  constexpr std::size_t kLinesPerStretch = 32768;
  const unsigned threads = platform::ThreadsFor(countedWords.size(), kLinesPerStretch);
  std::vector<std::string> stretches(threads);
  if (countedWords.size() > kLinesPerStretch * threads) writer.WriteBehind();  // many rounds: write while making
  for (std::size_t done = 0; done < countedWords.size();) {
    const std::size_t round = std::min(countedWords.size() - done, kLinesPerStretch * threads);
    platform::RunInParallel(threads, [&](unsigned k) {
      std::string& bytes = stretches[k];
      bytes.clear();
      for (std::size_t i = done + round * k / threads; i < done + round * (k + 1) / threads; ++i) {
        platform::AppendUtf16AsUtf8(WordListLine(countedWords[i]), bytes);
        bytes += "\r\n";
      }
    });
    for (const std::string& bytes : stretches) writer.WriteUtf8Text(bytes);
    done += round;
  }
  CommitNewFile(writer, wordListPath);
}

WordListBuilder::WordListBuilder(CheckOptions options) : options_(std::move(options)) {}

bool WordListBuilder::Build(const std::string& textPath, const std::string& wordListPath) {
  tally_ = {};
  // The name in the work folder, not in the temporary folder, as the program has always
  // checked it.
  RefuseIfExists(WorkFilePath(options_, kTempWordFileName));
  encodingReadIn_.clear();
  // However the passes end, cancelled or not, they leave no temporary word file behind.
  return BuildCounted(textPath, wordListPath);
}

bool WordListBuilder::BuildCounted(const std::string& textPath, const std::string& wordListPath) {
  if (options_.plainText) {
    // The plain reading counts its words in memory, without the temporary word file.
    countedWords_ = CountPlainWordsInItsEncoding(textPath, TempFolderOf(options_), options_, encodingReadIn_);
    if (countedWords_.empty()) {
      ReporterOf(options_).Message(yo::Tr(u"Liosta Focal: n\u00ed bhfuarthas dadaidh."));
      return false;
    }
    platform::CheckCancel(options_.reporter);
    if (!options_.wordsInMemory) WriteWordList(countedWords_, wordListPath);
    return true;
  }
  if (options_.wordsInMemory) {
    countedWords_ = CollectAndCountInMemory(textPath, options_, &tally_, &encodingReadIn_);
    if (countedWords_.empty()) {
      ReporterOf(options_).Message(yo::Tr(u"Liosta Focal: n\u00ed bhfuarthas dadaidh."));
      return false;
    }
    return true;
  }
  const std::string tempFolder = TempFolderOf(options_);
  EnsurePrivateFolder(tempFolder);
  const std::string encoding = EncodingOfText(textPath, options_);
  encodingReadIn_ = encoding;
  // A large text is counted in memory, without the temporary word file.
  if (CountWordsInPieces(textPath, encoding, options_, &tally_, countedWords_)) {
    if (countedWords_.empty()) {
      ReporterOf(options_).Message(u"Liosta Focal: n\u00ed bhfuarthas dadaidh.");
      return false;
    }
    platform::BeginStage(options_.reporter, platform::RunStage::Sorting);
    platform::CheckCancel(options_.reporter);
    WriteWordList(countedWords_, wordListPath);
    return true;
  }
  // A name of this run's own: checks running at once, in this program or in others of
  // this user, never write into each other's temporary word file.
  const std::string tempName = ReserveUniqueFile(tempFolder, kTempWordFilePrefix);
  const std::string tempPath = tempFolder + tempName;
  // However the passes end, the temporary word file goes with them.
  struct RemoveAtEnd {
    const std::string& path;
    platform::ListedForRemoval listed{path};  // and so does a signal
    ~RemoveAtEnd() { platform::DeleteFileIgnoringErrors(path); }
  } removeAtEnd{tempPath};
  const int64_t count = CollectWordsIn(textPath, encoding, tempFolder, tempName, options_, &tally_);
  if (count == 0) {
    ReporterOf(options_).Message(yo::Tr(u"Liosta Focal: n\u00ed bhfuarthas dadaidh."));
    return false;
  }
  platform::BeginStage(options_.reporter, platform::RunStage::Sorting);
  platform::CheckCancel(options_.reporter);
  SortTempFile(tempPath);
  platform::CheckCancel(options_.reporter);
  countedWords_ = CountWords(tempPath, count);
  platform::CheckCancel(options_.reporter);
  WriteWordList(countedWords_, wordListPath);
  return true;
}

}  // namespace checker
