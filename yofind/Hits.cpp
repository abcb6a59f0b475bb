#include "yofind/Hits.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>

#include "collation/Collation.h"
#include "platform/Files.h"
#include "platform/LineReader.h"
#include "platform/LineWriter.h"
#include "platform/StringList.h"
#include "platform/Utf.h"
#include "yofind/Refusals.h"

namespace yofind {

std::string YoListPath = "kelmora_forms_e.txt";
std::vector<std::u16string> YoList;

namespace {

constexpr collation::Sensitivity kLettersOnly = collation::Sensitivity::kLetters;  // "е" equals "ё"
constexpr collation::Sensitivity kAccents = collation::Sensitivity::kAccents;     // "е" differs from "ё"

// Releases the ё-form list however the merge ends.
struct YoListRelease {
  ~YoListRelease() { std::vector<std::u16string>().swap(YoList); }
};

// Sort keys of the forms of YoList at one sensitivity, all in one buffer. Their byte order
// has the sign of Compare at that sensitivity, so the walk compares keys, each form's
// made once, instead of making both keys again in every Compare. They are made by a
// few threads, each with its own key builder, over consecutive stretches of the list.
class FormKeys {
 public:
  FormKeys(const std::vector<std::u16string>& list, collation::Sensitivity s) {
    const std::size_t n = list.size();
    const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    const std::size_t parts = std::min(threads, std::max<std::size_t>(1, n / kFormsPerThread));
    std::vector<Part> made(parts);
    auto build = [&made, &list, n, parts, s](std::size_t part) {
      Part& p = made[part];
      try {
        collation::KeyBuilder builder(s);
        for (std::size_t i = n * part / parts; i < n * (part + 1) / parts; ++i) {
          builder.AppendKey(FormOfYoLine(list[i]), p.keys);
          p.ends.push_back(p.keys.size());
        }
      } catch (...) {
        p.error = std::current_exception();
      }
    };
    std::vector<std::thread> workers;
    for (std::size_t part = 1; part < parts; ++part) workers.emplace_back(build, part);
    build(0);
    for (auto& worker : workers) worker.join();
    for (const Part& p : made) {
      if (p.error) std::rethrow_exception(p.error);
      const std::size_t base = keys_.size();
      keys_ += p.keys;
      for (const std::size_t end : p.ends) ends_.push_back(base + end);
    }
  }
  std::string_view operator[](std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(keys_).substr(begin, ends_[i] - begin);
  }

 private:
  static constexpr std::size_t kFormsPerThread = 4096;  // fewer are not worth a thread
  struct Part {
    std::string keys;
    std::vector<std::size_t> ends;
    std::exception_ptr error;
  };
  std::string keys_;
  std::vector<std::size_t> ends_;  // end of each form's key in keys_
};

// The sign of Compare(word, form, s) from the two keys at s.
int CompareKeys(std::string_view a, std::string_view b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// The ё-form list loaded, and the keys of its forms made, in a second thread while the word
// list is built. Errors are kept and raised where the merge would have met them.
struct Preloaded {
  std::string path;
  std::thread thread;
  std::vector<std::u16string> list;
  std::exception_ptr loadError;
  std::optional<FormKeys> keys;
  std::exception_ptr keysError;

  void Load() {
    try {
      list = platform::LoadStringList(path);
    } catch (...) {
      loadError = std::current_exception();
      return;
    }
    try {
      if (!list.empty()) keys.emplace(list, kLettersOnly);
    } catch (...) {
      keysError = std::current_exception();
    }
  }
  void Wait() {
    if (thread.joinable()) thread.join();
  }
  ~Preloaded() { Wait(); }
};

std::unique_ptr<Preloaded> Preload;

// Step 2 of the merge: the ё-form list, from the preload when it read the same file.
std::vector<std::u16string> LoadYoList() {
  if (Preload && Preload->path == YoListPath) {
    Preload->Wait();
    if (Preload->loadError) {
      const std::exception_ptr error = Preload->loadError;
      Preload.reset();
      std::rethrow_exception(error);
    }
    return std::move(Preload->list);  // its keys stay for the merge
  }
  Preload.reset();
  return platform::LoadStringList(YoListPath);
}

// The keys of YoList's forms for the walk: the preloaded ones, or made now. Asked for only
// when the walk makes its first comparison, where the comparison's errors would come.
class WalkKeys {
 public:
  const FormKeys& Forms() {
    if (forms_ == nullptr) {
      if (Preload && (Preload->keys || Preload->keysError)) {
        if (Preload->keysError) std::rethrow_exception(Preload->keysError);
        forms_ = &*Preload->keys;
      } else {
        forms_ = &own_.emplace(YoList, kLettersOnly);
      }
    }
    return *forms_;
  }
  collation::KeyBuilder& LettersOnly() { return lettersOnly_ ? *lettersOnly_ : lettersOnly_.emplace(kLettersOnly); }
  collation::KeyBuilder& Accents() { return accents_ ? *accents_ : accents_.emplace(kAccents); }

 private:
  const FormKeys* forms_ = nullptr;
  std::optional<FormKeys> own_;
  std::optional<collation::KeyBuilder> lettersOnly_, accents_;
};

// Walks the word list and YoList forward together; position never moves back, and it
// stops at a ё line that matched, so later words (все, Все) can match the same line.
void MergeWordList(platform::ByteLineReader& words, platform::Utf8LineWriter& hits) {
  WalkKeys keys;
  std::string wordKey, wordAccentKey, formAccentKey;
  std::size_t position = 0;
  std::string_view bytes;
  while (words.ReadLineView(bytes)) {
    const std::u16string line = platform::Utf8ToUtf16(bytes);
    if (position == YoList.size()) continue;  // the rest of the list is still read
    const std::u16string_view word = WordOfListLine(line);
    const FormKeys& formKeys = keys.Forms();
    wordKey.clear();
    keys.LettersOnly().AppendKey(word, wordKey);
    while (position < YoList.size() && CompareKeys(wordKey, formKeys[position]) > 0) ++position;
    if (position == YoList.size()) continue;
    const std::u16string& yoLine = YoList[position];
    if (CompareKeys(wordKey, formKeys[position]) != 0) continue;
    bool hit = HasHomographMark(yoLine);
    if (!hit) {
      wordAccentKey.clear();
      formAccentKey.clear();
      keys.Accents().AppendKey(word, wordAccentKey);
      keys.Accents().AppendKey(FormOfYoLine(yoLine), formAccentKey);
      hit = CompareKeys(wordAccentKey, formAccentKey) != 0;
    }
    if (hit) {
      std::u16string hitLine = line;
      hitLine += u": ";
      hitLine += yoLine;
      hits.WriteLine(hitLine);
    }
  }
}

// Drops the preload however the merge ends.
struct PreloadRelease {
  ~PreloadRelease() { Preload.reset(); }
};

void WriteHitsFile(const std::string& baseName, const std::string* wordListName) {
  std::optional<platform::ByteLineReader> words;
  // The word list file begins with its byte-order mark, which the reader passes over.
  if (wordListName != nullptr) words.emplace(*wordListName, platform::LineRules::Text);
  YoListRelease release;
  PreloadRelease preloadRelease;
  YoList = LoadYoList();
  const std::string hitsName = baseName + "_hits.txt";
  RefuseIfExists(hitsName);
  platform::Utf8LineWriter hits(hitsName, platform::WriteMode::CreateNewWhenDone);
  hits.WriteLine(HitsHeader(baseName));
  hits.WriteLine(u"");
  if (words) MergeWordList(*words, hits);
  CommitNewFile(hits, hitsName);
  if (words) words->Close();
}

}  // namespace

void PreloadYoList() {
  Preload.reset();
  struct stat st {};
  // Not a pipe or a device: reading one could wait for ever after the run has ended. A
  // missing file or a folder is tried all the same, and its error kept for the merge.
  if (::stat(YoListPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return;
  auto preload = std::make_unique<Preloaded>();
  preload->path = YoListPath;
  preload->thread = std::thread(&Preloaded::Load, preload.get());
  Preload = std::move(preload);
}

void DiscardPreloadedYoList() { Preload.reset(); }

std::u16string HitsHeader(const std::string& baseName) {
  return u"Words in " + platform::Utf8ToUtf16(baseName) + u" with near-homographs in \u201c\u0451\u201d";
}

std::u16string_view FormOfYoLine(std::u16string_view line) {
  const std::size_t comma = line.find(u',');
  return comma == std::u16string_view::npos ? std::u16string_view() : line.substr(0, comma);
}

std::u16string_view WordOfListLine(std::u16string_view line) {
  return line.substr(0, line.find(u' '));
}

bool HasHomographMark(std::u16string_view line) {
  return line.find(u'\u2013') != std::u16string_view::npos;
}

void WriteHitsFrom(const std::string& baseName, const std::string& wordListName) {
  WriteHitsFile(baseName, &wordListName);
}

void WriteHits(const std::string& baseName) { WriteHitsFrom(baseName, kWordListName); }

void WriteHitsWithoutWords(const std::string& baseName) { WriteHitsFile(baseName, nullptr); }

}  // namespace yofind
