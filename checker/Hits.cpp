#include "checker/Hits.h"

#include <fcntl.h>
#include <unicode/uchar.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

#include "collation/Collation.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/LineReader.h"
#include "platform/LineWriter.h"
#include "platform/Parallel.h"
#include "platform/StringList.h"
#include "platform/Utf.h"
#include "textlib/Chars.h"
#include "checker/Refusals.h"
#include "checker/WordList.h"
#include "checker/WordListPasses.h"

namespace checker {
namespace {

constexpr collation::Sensitivity kLettersOnly = collation::Sensitivity::kLetters;  // "е" equals "ё"
constexpr collation::Sensitivity kAccents = collation::Sensitivity::kAccents;      // "е" differs from "ё"

// Sort keys of the forms of the ё-form list at one sensitivity, all in one buffer. Their
// byte order has the sign of Compare at that sensitivity, so the walk compares keys, each
// form's made once, instead of making both keys again in every Compare. They are made by
// a few threads, each with its own key builder, over consecutive stretches of the list.
class FormKeys {
 public:
  FormKeys(const std::vector<std::u16string_view>& list, collation::Sensitivity s) {
    const std::size_t n = list.size();
    const unsigned parts = platform::ThreadsFor(n, kFormsPerThread);
    std::vector<Part> made(parts);
    platform::RunInParallel(parts, [&made, &list, n, parts, s](unsigned part) {
      Part& p = made[part];
      collation::KeyBuilder builder(s);
      for (std::size_t i = n * part / parts; i < n * (part + 1) / parts; ++i) {
        builder.AppendKey(FormOfYoLine(list[i]), p.keys);
        p.ends.push_back(p.keys.size());
      }
    });
    for (const Part& p : made) {
      const std::size_t base = keys_.size();
      keys_ += p.keys;
      for (const std::size_t end : p.ends) ends_.push_back(base + end);
    }
    for (std::size_t i = 1; i < n && ascending_; ++i) ascending_ = (*this)[i - 1] <= (*this)[i];
  }
  // Keys made before: keys one after the other, ends[i] the end of the i-th.
  FormKeys(std::string keys, std::vector<std::size_t> ends) : keys_(std::move(keys)), ends_(std::move(ends)) {
    for (std::size_t i = 1; i < ends_.size() && ascending_; ++i) ascending_ = (*this)[i - 1] <= (*this)[i];
  }
  std::size_t size() const { return ends_.size(); }
  const std::string& Bytes() const { return keys_; }
  const std::vector<std::size_t>& Ends() const { return ends_; }
  // Whether no key is above the one after it, as in a list lexpand made: then the walk may
  // leap ahead instead of stepping, and reach the same place.
  bool Ascending() const { return ascending_; }
  std::string_view operator[](std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(keys_).substr(begin, ends_[i] - begin);
  }

 private:
  static constexpr std::size_t kFormsPerThread = 4096;  // fewer are not worth a thread
  struct Part {
    std::string keys;
    std::vector<std::size_t> ends;
  };
  std::string keys_;
  std::vector<std::size_t> ends_;  // end of each form's key in keys_
  bool ascending_ = true;
};

// The first position at or after from whose key is not below key: where stepping forward
// while the form's key is below would stop. With keys that ascend it leaps, doubling its
// steps and then halving the last one, so a short word list crosses a long ё-form list in
// few comparisons.
std::size_t FirstNotBelow(const FormKeys& keys, std::size_t from, std::string_view key) {
  const std::size_t n = keys.size();
  if (!keys.Ascending()) {
    while (from < n && keys[from] < key) ++from;
    return from;
  }
  std::size_t below = from;  // every position before it has a key below key
  std::size_t probe = from;
  for (std::size_t step = 1; probe < n && keys[probe] < key; step *= 2) {
    below = probe + 1;
    probe = from + step;
  }
  std::size_t notBelow = std::min(probe, n);  // it, or n, has a key not below key
  while (below < notBelow) {
    const std::size_t middle = below + (notBelow - below) / 2;
    if (keys[middle] < key)
      below = middle + 1;
    else
      notBelow = middle;
  }
  return below;
}

// A name (a ё form with a capital first letter: Лёвой) is a hit for capitalised words only,
// never for a lower-case word it matches when case is disregarded (левой).
bool IsNameForLowerCaseWord(std::u16string_view form, std::u16string_view word) {
  if (!word.empty() && word.front() == textlib::kNonLexMark) word.remove_prefix(1);
  if (form.empty() || word.empty()) return false;
  return u_isupper(form.front()) && u_islower(word.front());
}

// A hit's line: the word-list line, then the ё line.
std::u16string HitLine(std::u16string_view line, std::u16string_view yoLine) {
  std::u16string hit;
  hit.reserve(line.size() + 2 + yoLine.size());
  hit.append(line).append(u": ").append(yoLine);
  return hit;
}

// The sign of Compare(word, form, s) from the two keys at s.
int CompareKeys(std::string_view a, std::string_view b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

// The lines of the ё-form list: decoded all at once; or, when a keys image gives the forms'
// keys, kept as the file's bytes and each decoded when a merge asks for it.
class YoLines {
 public:
  void Decoded(platform::StringListView view) { view_ = std::move(view); }
  void Undecoded(std::string bytes, std::vector<std::pair<uint32_t, uint32_t>> ranges) {
    bytes_ = std::move(bytes);
    ranges_ = std::move(ranges);
    undecoded_ = true;
  }
  std::size_t size() const { return undecoded_ ? ranges_.size() : view_.lines.size(); }
  bool empty() const { return size() == 0; }
  std::u16string operator[](std::size_t i) const {
    if (!undecoded_) return std::u16string(view_.lines[i]);
    return platform::Utf8ToUtf16(
        std::string_view(bytes_).substr(ranges_[i].first, ranges_[i].second - ranges_[i].first));
  }
  // The decoded lines (not for an undecoded list).
  const std::vector<std::u16string_view>& Views() const { return view_.lines; }

 private:
  platform::StringListView view_;
  std::string bytes_;
  std::vector<std::pair<uint32_t, uint32_t>> ranges_;  // each line's bytes, its end left out
  bool undecoded_ = false;
};

// Where each line of a UTF-8 list's bytes lies, its end left out: the lines LoadStringList
// gives, since a line end is ASCII, which no invalid sequence takes in. Empty for a list in
// UTF-16 or of 4 GiB and more.
std::vector<std::pair<uint32_t, uint32_t>> LineRangesOf(std::string_view bytes) {
  std::vector<std::pair<uint32_t, uint32_t>> ranges;
  if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF" || bytes.size() >= UINT32_MAX) return ranges;
  std::size_t start = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  const std::size_t n = bytes.size();
  for (std::size_t i = start; i < n; ++i) {
    const char c = bytes[i];
    if (c != '\r' && c != '\n') continue;
    ranges.emplace_back(static_cast<uint32_t>(start), static_cast<uint32_t>(i));
    if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < n) ranges.emplace_back(static_cast<uint32_t>(start), static_cast<uint32_t>(n));
  return ranges;
}

// The keys image of a ё-form list (WriteYoListKeys): what it was made from, then the keys'
// ends and the keys. Native byte order: it is made and read on the same machine.
constexpr char kKeysMagic[8] = {'Y', 'O', 'K', 'E', 'Y', 'S', '\x01', '\n'};
struct KeysHeader {
  char magic[8];
  uint64_t listSize;
  int64_t listSeconds;      // the list's modification time, in whole seconds: an install
  int64_t listNanoseconds;  // (cmake --install, a package) keeps no more; left 0
  uint64_t forms;           // then forms ends of keys (uint64_t), forms line ranges (two uint32_t)
  uint64_t keyBytes;        // and the keys
  char version[8];          // collation::KeyBuilder::Version of the keys
};

// The list file's size and modification time, as the image records them.
bool ListStamp(const std::string& listPath, KeysHeader& header) {
  struct stat st {};
  if (::stat(listPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  header.listSize = static_cast<uint64_t>(st.st_size);
  header.listSeconds = st.st_mtim.tv_sec;
  return true;
}

// The keys of the list's forms from its image, when the image was made from this very
// file (its size and time), by a collator of this version, and a few of its keys are those
// the forms give now; the lines are then kept undecoded. Else nothing, and the list is
// decoded and its keys made anew.
std::optional<FormKeys> KeysFromImage(const std::string& listPath, std::string& bytes, YoLines& lines) {
  std::string image;
  try {
    image = platform::ReadWholeFile(listPath + ".keys");
  } catch (const std::exception&) {  // no image, or none to be read: the keys are made
    return std::nullopt;
  }
  KeysHeader header{}, now{};
  if (image.size() < sizeof header || !ListStamp(listPath, now)) return std::nullopt;
  std::memcpy(&header, image.data(), sizeof header);
  collation::KeyBuilder builder(kLettersOnly);
  const std::string version = builder.Version();
  if (std::memcmp(header.magic, kKeysMagic, sizeof kKeysMagic) != 0 || header.listSize != now.listSize ||
      header.listSize != bytes.size() || header.listSeconds != now.listSeconds ||
      header.listNanoseconds != now.listNanoseconds ||
      std::memcmp(header.version, version.data(), sizeof header.version) != 0)
    return std::nullopt;
  const uint64_t forms = header.forms;
  constexpr std::size_t kPerForm = sizeof(uint64_t) + 2 * sizeof(uint32_t);
  if (forms == 0 || forms > (image.size() - sizeof header) / kPerForm ||
      image.size() - sizeof header - forms * kPerForm != header.keyBytes)
    return std::nullopt;
  const char* at = image.data() + sizeof header;
  std::vector<std::size_t> ends(forms);
  for (std::size_t i = 0; i < forms; ++i, at += sizeof(uint64_t)) {
    uint64_t end = 0;
    std::memcpy(&end, at, sizeof end);
    if (end > header.keyBytes || (i > 0 && end < ends[i - 1])) return std::nullopt;
    ends[i] = static_cast<std::size_t>(end);
  }
  std::vector<std::pair<uint32_t, uint32_t>> ranges(forms);
  for (auto& range : ranges) {
    std::memcpy(&range.first, at, sizeof range.first);
    std::memcpy(&range.second, at + sizeof range.first, sizeof range.second);
    at += 2 * sizeof(uint32_t);
    if (range.first > range.second || range.second > bytes.size()) return std::nullopt;
  }
  FormKeys keys(std::string(at, header.keyBytes), std::move(ends));
  constexpr std::size_t kProbes = 16;
  std::string key;
  for (std::size_t k = 0; k < kProbes; ++k) {
    const std::size_t i = (forms - 1) * k / (kProbes - 1);
    const std::u16string line =
        platform::Utf8ToUtf16(std::string_view(bytes).substr(ranges[i].first, ranges[i].second - ranges[i].first));
    key.clear();
    builder.AppendKey(FormOfYoLine(line), key);
    if (key != keys[i]) return std::nullopt;
  }
  lines.Undecoded(std::move(bytes), std::move(ranges));
  return keys;
}

// The ё-form list loaded, and the keys of its forms made, on a thread of its own or, for a
// list not read ahead, by the first merge that needs it. Errors are kept and raised where
// the merge would have met them.
struct PreloadedYoList {
  std::string path;
  std::thread thread;
  YoLines list;
  std::exception_ptr loadError;
  std::optional<FormKeys> keys;
  std::exception_ptr keysError;

  std::atomic<bool> ended{false};  // Load has ended; Wait then returns at once

  void Load() {
    LoadListAndKeys();
    ended.store(true);
  }
  void LoadListAndKeys() {
    std::string bytes;
    try {
      bytes = platform::ReadWholeFile(path);
    } catch (...) {
      loadError = std::current_exception();
      return;
    }
    try {
      // An image made with the list (at build time for the default list) saves decoding
      // the list and making its keys at every start.
      if (std::optional<FormKeys> made = KeysFromImage(path, bytes, list)) {
        keys.emplace(std::move(*made));
        return;
      }
    } catch (...) {
      keysError = std::current_exception();
    }
    try {
      list.Decoded(platform::StringListViewOf(bytes));
    } catch (...) {
      loadError = std::current_exception();
      return;
    }
    if (keysError) return;
    try {
      if (!list.empty()) keys.emplace(list.Views(), kLettersOnly);
    } catch (...) {
      keysError = std::current_exception();
    }
  }
  // Until the reading has ended: the thread's, or one on the caller's thread when none was
  // started. Any number of threads may wait at once.
  void Wait() {
    std::call_once(loaded, [this] {
      if (thread.joinable())
        thread.join();
      else if (!ended.load())
        Load();
    });
  }
  // Starts the reading on a thread; with no thread to be had, the first Wait reads it.
  void Start() {
    try {
      thread = std::thread(&PreloadedYoList::Load, this);
    } catch (const std::system_error&) {
    }
  }
  ~PreloadedYoList() {
    if (thread.joinable()) thread.join();
  }

 private:
  std::once_flag loaded;
};

namespace {

// The keys of the list's forms for the walk, asked for only when the walk makes its first
// comparison, where a failure to make them would come.
class WalkKeys {
 public:
  explicit WalkKeys(const PreloadedYoList& loaded) : loaded_(loaded) {}
  const FormKeys& Forms() {
    if (loaded_.keysError) std::rethrow_exception(loaded_.keysError);
    return *loaded_.keys;
  }
  collation::KeyBuilder& LettersOnly() { return lettersOnly_ ? *lettersOnly_ : lettersOnly_.emplace(kLettersOnly); }
  collation::KeyBuilder& Accents() { return accents_ ? *accents_ : accents_.emplace(kAccents); }

 private:
  const PreloadedYoList& loaded_;
  std::optional<collation::KeyBuilder> lettersOnly_, accents_;
};

// The lines of a word list file, the byte-order mark passed over.
class WordListFileLines {
 public:
  explicit WordListFileLines(const std::string& path) : reader_(path, platform::LineRules::Text) {}
  bool Next(std::u16string& line) {
    std::string_view bytes;
    if (!reader_.ReadLineView(bytes)) return false;
    line = platform::Utf8ToUtf16(bytes);
    return true;
  }
  void Close() { reader_.Close(); }

 private:
  platform::ByteLineReader reader_;
};

// The lines the word list file of counted words would hold, made from them in memory.
class CountedWordLines {
 public:
  explicit CountedWordLines(const std::vector<CountedWord>& countedWords) : countedWords_(countedWords) {}
  bool Next(std::u16string& line) {
    if (next_ == countedWords_.size()) return false;
    line = WordListLine(countedWords_[next_++]);
    return true;
  }
  void Close() {}

 private:
  const std::vector<CountedWord>& countedWords_;
  std::size_t next_ = 0;
};

// Walks the word list and the ё-form list forward together; position never moves back,
// and it stops at a ё line that matched, so later words (все, Все) can match the same line.
template <typename WordLines>
std::vector<std::u16string> MergeWordList(WordLines& words, const PreloadedYoList& loaded) {
  const YoLines& yoList = loaded.list;
  WalkKeys keys(loaded);
  std::vector<std::u16string> hitLines;
  std::string wordKey, wordAccentKey, formAccentKey;
  std::size_t position = 0;
  std::u16string line;
  while (words.Next(line)) {
    if (position == yoList.size()) continue;  // the rest of the list is still read
    const std::u16string_view word = WordOfWordListLine(line);
    const FormKeys& formKeys = keys.Forms();
    wordKey.clear();
    keys.LettersOnly().AppendKey(word, wordKey);
    position = FirstNotBelow(formKeys, position, wordKey);
    if (position == yoList.size()) continue;
    const std::u16string yoLine = yoList[position];
    if (CompareKeys(wordKey, formKeys[position]) != 0) continue;
    if (IsNameForLowerCaseWord(FormOfYoLine(yoLine), word)) continue;
    bool hit = HasHomographMark(yoLine);
    if (!hit) {
      wordAccentKey.clear();
      formAccentKey.clear();
      keys.Accents().AppendKey(word, wordAccentKey);
      keys.Accents().AppendKey(FormOfYoLine(yoLine), formAccentKey);
      hit = CompareKeys(wordAccentKey, formAccentKey) != 0;
    }
    if (hit) hitLines.push_back(HitLine(line, yoLine));
  }
  words.Close();
  return hitLines;
}

// MergeWordList over counted words in memory, in stretches on several threads, for a
// ё-form list whose keys ascend. Then the walk's position at a word is the largest over
// the words up to it of the first form not below the word (FirstNotBelow leaps to it),
// so each stretch finds its words' places on its own and the positions of the stretches
// before only raise them.
std::vector<std::u16string> MergeCountedWordsInParallel(const std::vector<CountedWord>& words,
                                                        const PreloadedYoList& loaded) {
  const YoLines& yoList = loaded.list;
  WalkKeys walkKeys(loaded);
  const FormKeys& forms = walkKeys.Forms();
  const std::size_t n = forms.size();
  constexpr std::size_t kWordsPerThread = 16384;  // fewer are not worth a thread
  const unsigned parts = platform::ThreadsFor(words.size(), kWordsPerThread);
  // A word whose key is among the forms', with the place its stretch alone gives it.
  struct Candidate {
    std::size_t word;
    std::size_t position;
    std::size_t end;  // the first form above the word
  };
  struct Part {
    std::vector<Candidate> candidates;
    std::size_t highest = 0;  // the stretch's largest position
    std::vector<std::u16string> hitLines;
  };
  std::vector<Part> made(parts);
  const auto stretch = [&](unsigned part) {
    return std::pair(words.size() * part / parts, words.size() * (part + 1) / parts);
  };
  platform::RunInParallel(parts, [&](unsigned part) {
    Part& p = made[part];
    collation::KeyBuilder lettersOnly(kLettersOnly);
    std::string key;
    const auto [begin, end] = stretch(part);
    for (std::size_t i = begin; i < end; ++i) {
      key.clear();
      const std::u16string& word = words[i].word;
      // The word of its word-list line is the word itself, but for one that fills the columns.
      if (word.size() < static_cast<std::size_t>(kWordColumns) && word.find(u' ') == std::u16string::npos)
        lettersOnly.AppendKey(word, key);
      else
        lettersOnly.AppendKey(WordOfWordListLine(WordListLine(words[i])), key);
      const std::size_t first = FirstNotBelow(forms, 0, key);
      p.highest = std::max(p.highest, first);
      if (first == n || CompareKeys(key, forms[first]) != 0) continue;
      std::size_t above = first + 1;
      while (above < n && CompareKeys(key, forms[above]) == 0) ++above;
      p.candidates.push_back({i, p.highest, above});
    }
  });
  std::size_t before = 0;  // the largest position of the stretches before
  for (Part& p : made) {
    for (Candidate& c : p.candidates) c.position = std::max(c.position, before);
    before = std::max(before, p.highest);
  }
  platform::RunInParallel(parts, [&](unsigned part) {
    Part& p = made[part];
    std::optional<collation::KeyBuilder> accents;
    std::string wordAccentKey, formAccentKey;
    for (const Candidate& c : p.candidates) {
      if (c.position >= c.end) continue;
      const std::u16string line = WordListLine(words[c.word]);
      const std::u16string_view word = WordOfWordListLine(line);
      const std::u16string yoLine = yoList[c.position];
      if (IsNameForLowerCaseWord(FormOfYoLine(yoLine), word)) continue;
      bool hit = HasHomographMark(yoLine);
      if (!hit) {
        if (!accents) accents.emplace(kAccents);
        wordAccentKey.clear();
        formAccentKey.clear();
        accents->AppendKey(word, wordAccentKey);
        accents->AppendKey(FormOfYoLine(yoLine), formAccentKey);
        hit = CompareKeys(wordAccentKey, formAccentKey) != 0;
      }
      if (hit) p.hitLines.push_back(HitLine(line, yoLine));
    }
  });
  std::vector<std::u16string> hitLines;
  for (Part& p : made)
    hitLines.insert(hitLines.end(), std::make_move_iterator(p.hitLines.begin()),
                    std::make_move_iterator(p.hitLines.end()));
  return hitLines;
}

}  // namespace

YoList::YoList(const std::string& path, Opening opening) : loaded_(std::make_unique<PreloadedYoList>()) {
  loaded_->path = path;
  if (opening == Opening::kRefusedAtOnce) {
    CheckYoListOpens(path);
    loaded_->Start();
    return;
  }
  struct stat st {};
  // Not a pipe or a device: reading one could wait for ever after the run has ended. A
  // missing file or a folder is tried all the same, and its error kept for the merge.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return;
  loaded_->Start();
}

YoList::~YoList() = default;

bool YoList::ReadingEnded() const { return loaded_->ended.load(); }

void YoList::AwaitLoaded() const {
  if (!Loaded()) std::rethrow_exception(loaded_->loadError);
}

bool YoList::Loaded() const {
  loaded_->Wait();
  return !loaded_->loadError;
}

std::vector<std::u16string> MergeHits(const std::string& wordListPath, const YoList& yoList) {
  WordListFileLines words(wordListPath);
  yoList.AwaitLoaded();
  return MergeWordList(words, *yoList.loaded_);
}

std::vector<std::u16string> MergeHits(const std::vector<CountedWord>& countedWords, const YoList& yoList) {
  yoList.AwaitLoaded();
  const PreloadedYoList& loaded = *yoList.loaded_;
  if (!countedWords.empty() && !loaded.list.empty() && WalkKeys(loaded).Forms().Ascending())
    return MergeCountedWordsInParallel(countedWords, loaded);
  CountedWordLines words(countedWords);
  return MergeWordList(words, *yoList.loaded_);
}

void WriteYoListKeys(const std::string& listPath, const std::string& keysPath) {
  const std::string bytes = platform::ReadWholeFile(listPath);
  const platform::StringListView lines = platform::StringListViewOf(bytes);
  const std::vector<std::pair<uint32_t, uint32_t>> ranges = LineRangesOf(bytes);
  if (ranges.size() != lines.lines.size() || lines.lines.empty())
    throw platform::RunError("the list is not one of UTF-8 lines, or has none: " + listPath);
  const FormKeys keys(lines.lines, kLettersOnly);
  KeysHeader header{};
  std::memcpy(header.magic, kKeysMagic, sizeof kKeysMagic);
  if (!ListStamp(listPath, header)) platform::ThrowIoError("stat", listPath, EINVAL);
  header.forms = keys.size();
  header.keyBytes = keys.Bytes().size();
  const std::string version = collation::KeyBuilder(kLettersOnly).Version();
  std::memcpy(header.version, version.data(), sizeof header.version);
  std::string image(reinterpret_cast<const char*>(&header), sizeof header);
  for (const std::size_t end : keys.Ends()) {
    const uint64_t value = end;
    image.append(reinterpret_cast<const char*>(&value), sizeof value);
  }
  for (const auto& [begin, end] : ranges) {
    image.append(reinterpret_cast<const char*>(&begin), sizeof begin);
    image.append(reinterpret_cast<const char*>(&end), sizeof end);
  }
  image += keys.Bytes();
  platform::Utf8LineWriter writer(keysPath, platform::WriteMode::ReplaceWhenDone, platform::FileStart::Nothing);
  writer.WriteUtf8Text(image);
  writer.Commit();
}

void CheckYoListOpens(const std::string& path) {
  // The same errors, in the same words, as the reading (platform::ReadWholeFile) gives.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) platform::ThrowIoError("open", path, errno);
  struct stat st {};
  const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
  ::close(fd);
  if (folder) platform::ThrowIoError("read", path, EISDIR);
}

}  // namespace checker
