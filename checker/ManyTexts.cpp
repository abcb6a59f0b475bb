#include "checker/ManyTexts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <atomic>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <queue>
#include <thread>
#include <unordered_map>
#include <utility>

#include "collation/Collation.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/GroupCommit.h"
#include "platform/LineWriter.h"
#include "platform/Messages.h"
#include "platform/Parallel.h"
#include "platform/Utf.h"
#include "textlib/Chars.h"
#include "checker/Check.h"
#include "checker/Hits.h"
#include "checker/HitsFile.h"
#include "checker/Refusals.h"
#include "checker/RequestOptions.h"
#include "checker/WordListPasses.h"
#include "yo/CheckTexts.h"
#include "yo/Translate.h"

namespace checker {
namespace {

// The descriptors a text's check holds at once (its text, its hits file being written, one
// spare), and those the rest of the run may hold (standard streams, the ё-form list, the
// summary): the checks and the hits files waiting to be committed share what the open-file
// limit leaves.
constexpr std::size_t kDescriptorsPerCheck = 3;
constexpr std::size_t kDescriptorsKept = 16;

// The messages of one text, kept until they are told.
class GatheredMessages : public yo::Reporter {
 public:
  void Message(const std::u16string& text, std::string_view) override { AddLine(platform::Utf16ToUtf8(text)); }
  using yo::Reporter::Message;
  void AddLine(const std::string& utf8) { lines_.push_back(utf8); }
  std::vector<std::string> Take() { return std::exchange(lines_, {}); }
  // How many are gathered so far, and a way back to them.
  std::size_t Size() const { return lines_.size(); }
  void KeepFirst(std::size_t size) { lines_.resize(std::min(size, lines_.size())); }

 private:
  std::vector<std::string> lines_;
};

struct TextCheck {
  explicit TextCheck(const std::string& path) : path(path) {}
  std::string path;
  GatheredMessages messages;
  bool checked = false;
  std::unique_ptr<Check> check;           // between its two steps: read, its hits file to write
  std::vector<CountedWord> countedWords;  // kept for the summary only
  // The hits file, written and handed over to be committed with others', and how many of
  // the messages came before it was.
  std::unique_ptr<platform::PendingCommit> pendingHits;
  std::size_t messagesAtHandOver = 0;
};

// The message line of a text's failure, as a run on the text alone prints it.
std::string FailureLine(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    return yo::Tr("Out of memory.");
  } catch (const std::exception& failure) {
    return failure.what();
  }
}

// A step of a text's check (Check::ReadText, Check::WriteHitsFile), its messages into the
// text's own sink; true when it went through.
template <typename Step>
bool RunStep(TextCheck& text, Step step) {
  try {
    step();
    return true;
  } catch (const yo::Halted&) {
    // Its message is among the text's.
  } catch (const std::exception&) {
    text.messages.AddLine(FailureLine(std::current_exception()));
  }
  return false;
}

// A text whose hits file failed to be committed: its messages are those of a run alone
// that ended at the commit, and it is left out of the summary.
void FailAtCommit(TextCheck& check, const std::exception_ptr& error, const std::string& hitsName) {
  check.messages.KeepFirst(check.messagesAtHandOver);
  check.messages.AddLine(FailureLine(AsNewFileRefusal(error, hitsName)));
  check.checked = false;
  check.countedWords.clear();
}

// Which hits file a text's check writes: its folder, by identity where the folder exists
// (one folder given by two paths, through a link, is one folder), and its name there.
std::string HitsFileIdentity(const std::string& text) {
  const std::string base = BaseNameOf(platform::AbsolutePath(text));
  const std::size_t slash = base.rfind('/');
  if (slash == std::string::npos) return base;
  struct stat folder {};
  if (::stat(base.substr(0, slash + 1).c_str(), &folder) != 0) return base;
  return std::to_string(folder.st_dev) + ":" + std::to_string(folder.st_ino) + base.substr(slash);
}

// Texts that write the same hits file (the same text twice, or a.txt and a.md) are checked
// one after the other in the order given, as separate runs would; each such group is one
// chain, and the chains run at once.
std::vector<std::vector<std::size_t>> ChainsBySameHitsFile(const std::vector<std::string>& texts) {
  std::vector<std::vector<std::size_t>> chains;
  std::map<std::string, std::size_t> chainOfHitsFile;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string hits = HitsFileIdentity(texts[i]);
    const auto [at, added] = chainOfHitsFile.emplace(hits, chains.size());
    if (added) chains.emplace_back();
    chains[at->second].push_back(i);
  }
  return chains;
}

// Tells the texts' messages in the order given, each text's as soon as it and all texts
// before it are done, and none before the ё-form list is read: if its reading fails, that
// is the run's one error, and no text is told.
class OrderedPrinter {
 public:
  OrderedPrinter(std::vector<TextCheck>& checks, const YoList& list, yo::TextsReporter& reporter)
      : checks_(checks), list_(list), reporter_(reporter), done_(checks.size(), false) {}
  void Done(std::size_t index) {
    const std::lock_guard<std::mutex> lock(mutex_);
    done_[index] = true;
    if (!list_.Loaded()) return;
    for (; next_ < done_.size() && done_[next_]; ++next_)
      reporter_.TextDone(checks_[next_].path, checks_[next_].messages.Take());
  }

 private:
  std::vector<TextCheck>& checks_;
  const YoList& list_;
  yo::TextsReporter& reporter_;
  std::mutex mutex_;
  std::vector<bool> done_;
  std::size_t next_ = 0;
};

// The texts read while the ё-form list still was, waiting for it to finish their checks.
class ParkedTexts {
 public:
  void Park(std::size_t text) {
    const std::lock_guard<std::mutex> lock(mutex_);
    parked_.push_back(text);
  }
  std::optional<std::size_t> Take() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (parked_.empty()) return std::nullopt;
    const std::size_t text = parked_.front();
    parked_.pop_front();
    return text;
  }

 private:
  std::mutex mutex_;
  std::deque<std::size_t> parked_;
};

// The checks of the run's texts on all cores. The list is read while the first texts are:
// a text read before it waits, and its thread reads on. Hits files are handed over to be
// committed together (platform/GroupCommit.h), save in a chain, where each text commits its
// own so that the next one finds it.
class TextChecks {
 public:
  TextChecks(const yo::TextsRequest& run, const YoList& yoList, yo::TextsReporter& reporter)
      : run_(run),
        yoList_(yoList),
        texts_(TextChecksOf(run.texts)),
        chains_(ChainsBySameHitsFile(run.texts)),
        printer_(texts_, yoList, reporter),
        share_(platform::ShareDescriptors(platform::OpenFileLimit(), platform::ThreadsFor(chains_.size(), 1),
                                          kDescriptorsPerCheck, kDescriptorsKept)),
        commits_(share_.held) {}

  // Returns when every text is checked and its hits file committed, or, if the list's
  // reading failed, when no text is being checked any more.
  void CheckAll() {
    platform::RunInParallel(share_.threads, [this](unsigned) { Work(); });
    commits_.Finish();
  }
  std::vector<TextCheck>& Texts() { return texts_; }

 private:
  static std::vector<TextCheck> TextChecksOf(const std::vector<std::string>& paths) {
    std::vector<TextCheck> texts;
    texts.reserve(paths.size());
    for (const auto& path : paths) texts.emplace_back(path);
    return texts;
  }

  void Work() {
    for (;;) {
      if (ListFailed()) return;
      if (yoList_.ReadingEnded()) FinishParked();
      const std::size_t chain = nextChain_.fetch_add(1);
      if (chain >= chains_.size()) break;
      CheckChain(chains_[chain]);
    }
    // No text left to read: the parked ones, once the list is read.
    if (yoList_.Loaded()) FinishParked();
  }

  // Known to have failed, without waiting for the list.
  bool ListFailed() const { return yoList_.ReadingEnded() && !yoList_.Loaded(); }

  void FinishParked() {
    while (const std::optional<std::size_t> text = parked_.Take()) FinishText(*text);
  }

  void CheckChain(const std::vector<std::size_t>& chain) {
    for (const std::size_t i : chain) {
      const std::string& path = run_.texts[i];
      // A text that is not a plain file (a pipe) is opened only once the list is read:
      // opening it may wait for ever, and a run whose list fails must end.
      if (ListFailed() || (!platform::IsRegularFile(path) && !yoList_.Loaded())) return;
      TextCheck& text = texts_[i];
      text.check = std::make_unique<Check>(OptionsFor(text, chain.size() == 1), &yoList_);
      // As the window's dialog gives it, a full path, so the hits file's header is the same.
      const std::string fullPath = path.empty() ? path : platform::AbsolutePath(path);
      if (!RunStep(text, [&] { text.check->ReadText(fullPath); })) {
        text.check.reset();
        printer_.Done(i);
        continue;
      }
      if (chain.size() == 1 && !yoList_.ReadingEnded()) {
        parked_.Park(i);
        continue;
      }
      FinishText(i);
    }
  }

  CheckOptions OptionsFor(TextCheck& text, bool alone) const {
    CheckOptions options = OptionsOf(run_.each, split_, text.messages);
    // Kept in memory: texts checked at once never meet on a file of the work folder.
    options.wordsInMemory = true;
    if (alone) {
      options.handOverHitsFile = [&text](std::unique_ptr<platform::PendingCommit> file) {
        text.pendingHits = std::move(file);
        text.messagesAtHandOver = text.messages.Size();
      };
    }
    return options;
  }

  void FinishText(std::size_t i) {
    TextCheck& text = texts_[i];
    text.checked = RunStep(text, [&] {
      text.check->Merge();
      text.check->WriteHitsFile();
      const std::u16string hint = text.check->Hint();
      if (!hint.empty()) text.messages.Message(hint);
      if (run_.summary) text.countedWords = text.check->CountedWords();
    });
    text.check.reset();  // its words are no longer needed
    if (!text.pendingHits) {
      printer_.Done(i);
      return;
    }
    const std::string hitsName = text.pendingHits->Path();
    commits_.Add(std::move(text.pendingHits), [this, &text, i, hitsName](std::exception_ptr error) {
      if (error) FailAtCommit(text, error, hitsName);
      printer_.Done(i);
    });
  }

  const yo::TextsRequest& run_;
  const std::atomic<bool> split_{run_.each.splitAtHyphen};
  const YoList& yoList_;
  std::vector<TextCheck> texts_;
  const std::vector<std::vector<std::size_t>> chains_;
  OrderedPrinter printer_;
  ParkedTexts parked_;
  std::atomic<std::size_t> nextChain_{0};
  const platform::DescriptorShare share_;
  // Last, so that it finishes, and its done calls end, before what they use.
  platform::GroupCommit commits_;
};

void WriteSummary(const std::string& summaryPath, std::size_t textCount,
                  const std::vector<std::vector<CountedWord>>& lists, const YoList& yoList) {
  WriteHitsFile(summaryPath, TextsByCount(textCount), MergeHits(MergeCountedWords(lists), yoList));
}

}  // namespace

std::string TextsByCount(std::size_t count) { return std::to_string(count) + (count == 1 ? " text" : " texts"); }

namespace {

// A distinct word of some of the lists, its counts added up, with its sort key.
struct KeyedWord {
  std::string key;
  std::u16string_view word;
  uint64_t count;
};

// The word list's order: the sort key at sensitivity 0 of the word as the temporary word
// file holds it (filled to 32 columns), then the word's code units.
bool InWordListOrder(const KeyedWord& a, const KeyedWord& b) {
  if (const int c = a.key.compare(b.key); c != 0) return c < 0;
  return a.word < b.word;
}

// The words of lists[begin, end), each once with its counts added up, in the word list's
// order: counted in a table first, so that a word met in many lists gets one key.
std::vector<KeyedWord> KeyedWordsOf(const std::vector<std::vector<CountedWord>>& lists, std::size_t begin,
                                    std::size_t end) {
  std::unordered_map<std::u16string_view, uint64_t> counts;
  for (std::size_t list = begin; list < end; ++list)
    for (const CountedWord& counted : lists[list]) counts[counted.word] += counted.count;
  std::vector<KeyedWord> words;
  words.reserve(counts.size());
  collation::KeyBuilder keys(collation::Sensitivity::kFull);
  for (const auto& [word, count] : counts) {
    if (count == 0) continue;  // as the lists hold none
    KeyedWord& keyed = words.emplace_back(KeyedWord{std::string(), word, count});
    keys.AppendKey(textlib::PadRight(word, u' ', kWordColumns), keyed.key);
  }
  std::sort(words.begin(), words.end(), InWordListOrder);
  return words;
}

// Texts' lists below this many words in all are merged on one thread.
constexpr std::size_t kMinWordsPerThread = 20000;

}  // namespace

std::vector<CountedWord> MergeCountedWords(const std::vector<std::vector<CountedWord>>& lists) {
  // Every list is in the word list's order, and so is the list of all their words sorted
  // together: the lists are shared out between threads, each makes the sorted words of
  // its share, and those few are merged.
  std::size_t total = 0;
  for (const auto& list : lists) total += list.size();
  const unsigned parts = platform::ThreadsFor(total, kMinWordsPerThread);
  // Shares of about the same number of words, of whole lists.
  std::vector<std::size_t> bounds{0};
  for (std::size_t list = 0, words = 0; list < lists.size(); ++list) {
    words += lists[list].size();
    if (bounds.size() < parts && words * parts >= total * bounds.size()) bounds.push_back(list + 1);
  }
  if (bounds.back() != lists.size()) bounds.push_back(lists.size());
  std::vector<std::vector<KeyedWord>> shares(bounds.size() - 1);
  platform::RunInParallel(static_cast<unsigned>(shares.size()),
                          [&](unsigned k) { shares[k] = KeyedWordsOf(lists, bounds[k], bounds[k + 1]); });

  using Head = std::pair<std::size_t, std::size_t>;  // share, place in it
  const auto after = [&](const Head& a, const Head& b) {
    return InWordListOrder(shares[b.first][b.second], shares[a.first][a.second]);
  };
  std::priority_queue<Head, std::vector<Head>, decltype(after)> heads(after);
  for (std::size_t share = 0; share < shares.size(); ++share)
    if (!shares[share].empty()) heads.emplace(share, 0);
  std::vector<CountedWord> merged;
  while (!heads.empty()) {
    const auto [share, at] = heads.top();
    heads.pop();
    const KeyedWord& keyed = shares[share][at];
    if (!merged.empty() && merged.back().word == keyed.word)
      merged.back().count += keyed.count;
    else
      merged.push_back(CountedWord{std::u16string(keyed.word), keyed.count});
    if (at + 1 < shares[share].size()) heads.emplace(share, at + 1);
  }
  return merged;
}

}  // namespace checker

namespace yo {

bool CheckTexts(const TextsRequest& request, TextsReporter& reporter) {
  using namespace checker;
  if (request.summary) {
    RefuseIfExists(*request.summary);
    // Before any text is read: a summary that cannot be written would fail only at the end,
    // after every text's hits file was written.
    platform::RefuseIfCannotCreate(*request.summary);
  }
  const checker::YoList yoList(request.each.yoList != nullptr ? request.each.yoList->Path() : request.each.yoListPath,
                               checker::YoList::Opening::kRefusedAtOnce);
  TextChecks checks(request, yoList, reporter);
  checks.CheckAll();
  // Only now, if the list's reading failed: that is the run's one error, and no text is
  // told (the texts read meanwhile wrote nothing).
  yoList.AwaitLoaded();

  std::vector<TextCheck>& texts = checks.Texts();
  const bool allChecked = std::all_of(texts.begin(), texts.end(), [](const TextCheck& c) { return c.checked; });
  // A summary of no text would sum up nothing: when every text failed, none is written.
  const bool anyChecked = std::any_of(texts.begin(), texts.end(), [](const TextCheck& c) { return c.checked; });
  if (request.summary && anyChecked) {
    std::vector<std::vector<CountedWord>> lists;
    std::size_t textCount = 0;
    for (auto& text : texts) {
      if (!text.checked) continue;
      ++textCount;
      lists.push_back(std::move(text.countedWords));
    }
    WriteSummary(*request.summary, textCount, lists, yoList);
  }
  return allChecked;
}

}  // namespace yo
