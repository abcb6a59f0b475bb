#include "yofind/Corpus.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <queue>
#include <thread>
#include <utility>

#include "collation/Collation.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/Parallel.h"
#include "platform/Utf.h"
#include "textlib/Chars.h"
#include "yofind/Check.h"
#include "yofind/GivenText.h"
#include "yofind/Hits.h"
#include "yofind/Refusals.h"
#include "yofind/WordListPasses.h"

namespace yofind {
namespace {

void WriteToStderr(const std::string& bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
  std::fflush(stderr);
}

// The messages of one text, each line prefixed with its path, kept until they are printed.
class GatheredMessages : public platform::MessageSink {
 public:
  explicit GatheredMessages(const std::string& path) : prefix_(path + ": ") {}
  void Show(const std::u16string& text) override { AddLine(platform::Utf16ToUtf8(text)); }
  void AddLine(const std::string& utf8) {
    lines_ += prefix_;
    lines_ += utf8;
    lines_ += '\n';
  }
  std::string Take() { return std::exchange(lines_, std::string()); }

 private:
  std::string prefix_;
  std::string lines_;
};

struct TextCheck {
  explicit TextCheck(const std::string& path) : messages(path) {}
  GatheredMessages messages;
  bool checked = false;
  std::vector<std::u16string> countedWords;  // kept for the summary only
};

// One text's check, its messages into its own sink; true when it was checked.
bool CheckOneText(const std::string& path, const CheckOptions& options, const SharedYoList& yoList,
                  bool keepWords, TextCheck& result) {
  const platform::ScopedMessageSink route(result.messages);
  try {
    // The window's dialog gives a full path, so the hits file's header is the same.
    GivenText dialog(path.empty() ? path : platform::AbsolutePath(path));
    Check check(options, &yoList);
    check.Run(dialog);
    if (keepWords) result.countedWords = check.CountedWords();
    return true;
  } catch (const platform::RunError& error) {
    result.messages.AddLine(error.what());
  } catch (const platform::ProgramHalt&) {
    // Its message is among the text's.
  } catch (const std::bad_alloc&) {
    result.messages.AddLine("Out of memory.");
  } catch (const std::exception& error) {
    result.messages.AddLine(error.what());
  }
  return false;
}

// Texts that write the same hits file (the same text twice, or a.txt and a.md) are checked
// one after the other in the order given, as separate runs would; each such group is one
// chain, and the chains run at once.
std::vector<std::vector<std::size_t>> ChainsBySameHitsFile(const std::vector<std::string>& texts) {
  std::vector<std::vector<std::size_t>> chains;
  std::map<std::string, std::size_t> chainOfHitsFile;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string hits = BaseNameOf(platform::AbsolutePath(texts[i]));
    const auto [at, added] = chainOfHitsFile.emplace(hits, chains.size());
    if (added) chains.emplace_back();
    chains[at->second].push_back(i);
  }
  return chains;
}

// Prints the texts' messages in the order given, each text's as soon as it and all texts
// before it are done.
class OrderedPrinter {
 public:
  explicit OrderedPrinter(std::vector<TextCheck>& checks) : checks_(checks), done_(checks.size(), false) {}
  void Done(std::size_t index) {
    const std::lock_guard<std::mutex> lock(mutex_);
    done_[index] = true;
    while (next_ < done_.size() && done_[next_]) WriteToStderr(checks_[next_++].messages.Take());
  }

 private:
  std::vector<TextCheck>& checks_;
  std::mutex mutex_;
  std::vector<bool> done_;
  std::size_t next_ = 0;
};

// The count of a counted-words entry: its first 8 columns, spaces then digits.
uint64_t CountOfEntry(std::u16string_view entry) {
  uint64_t count = 0;
  for (const char16_t c : entry.substr(0, kCountColumns))
    if (c >= u'0' && c <= u'9') count = count * 10 + static_cast<uint64_t>(c - u'0');
  return count;
}

std::u16string_view WordOfEntry(std::u16string_view entry) {
  return entry.size() > static_cast<std::size_t>(kCountColumns) ? entry.substr(kCountColumns)
                                                                 : std::u16string_view();
}

void WriteSummary(const std::string& summaryPath, std::size_t textCount,
                  const std::vector<std::vector<std::u16string>>& lists, const SharedYoList& yoList) {
  WriteHitsFrom(summaryPath, TextsByCount(textCount), MergeCountedWords(lists), yoList);
}

// The run's own errors, shown without a text's prefix.
int ReportRunError(const std::exception& error) {
  WriteToStderr(std::string(dynamic_cast<const std::bad_alloc*>(&error) ? "Out of memory." : error.what()) + "\n");
  return 1;
}

}  // namespace

std::string TextsByCount(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " text" : " texts");
}

std::vector<std::u16string> MergeCountedWords(const std::vector<std::vector<std::u16string>>& lists) {
  // The word list's order: the sort key at sensitivity 0 of the word as the temporary word
  // file holds it (filled to 32 columns), then the word's code units. Every list is in that
  // order, so a k-way merge by it gives the order of all the words sorted together.
  struct Head {
    std::string key;
    std::u16string_view word;
    std::size_t list;
    std::size_t at;
  };
  collation::KeyBuilder keys(collation::Sensitivity::kFull);
  const auto headAt = [&](std::size_t list, std::size_t at) {
    Head head{std::string(), WordOfEntry(lists[list][at]), list, at};
    keys.AppendKey(textlib::PadRight(head.word, u' ', kWordColumns), head.key);
    return head;
  };
  const auto after = [](const Head& a, const Head& b) {
    if (const int c = a.key.compare(b.key); c != 0) return c > 0;
    if (a.word != b.word) return a.word > b.word;
    return a.list > b.list;
  };
  std::priority_queue<Head, std::vector<Head>, decltype(after)> heads(after);
  for (std::size_t list = 0; list < lists.size(); ++list)
    if (!lists[list].empty()) heads.push(headAt(list, 0));
  std::vector<std::u16string> merged;
  std::u16string word;
  uint64_t count = 0;
  while (!heads.empty()) {
    Head head = heads.top();
    heads.pop();
    const uint64_t n = CountOfEntry(lists[head.list][head.at]);
    if (count > 0 && head.word == word) {
      count += n;
    } else {
      if (count > 0) merged.push_back(CountEntry(static_cast<int64_t>(count), word));
      word.assign(head.word);
      count = n;
    }
    if (head.at + 1 < lists[head.list].size()) heads.push(headAt(head.list, head.at + 1));
  }
  if (count > 0) merged.push_back(CountEntry(static_cast<int64_t>(count), word));
  return merged;
}

int CheckCorpus(const CorpusRun& run) {
  std::unique_ptr<SharedYoList> yoList;
  try {
    if (run.summary) RefuseIfExists(*run.summary);
    yoList = std::make_unique<SharedYoList>(run.options.yoListPath);
  } catch (const std::exception& error) {
    return ReportRunError(error);
  }

  std::vector<TextCheck> checks;
  checks.reserve(run.texts.size());
  for (const auto& text : run.texts) checks.emplace_back(text);
  const std::vector<std::vector<std::size_t>> chains = ChainsBySameHitsFile(run.texts);
  OrderedPrinter printer(checks);
  std::atomic<std::size_t> nextChain{0};
  const unsigned workers = platform::ThreadsFor(chains.size(), 1);
  platform::RunInParallel(workers, [&](unsigned) {
    for (std::size_t chain; (chain = nextChain.fetch_add(1)) < chains.size();) {
      for (const std::size_t i : chains[chain]) {
        // Kept in memory: texts checked at once never meet on a file of the work folder.
        CheckOptions options = run.options;
        options.wordsInMemory = true;
        checks[i].checked = CheckOneText(run.texts[i], options, *yoList, run.summary.has_value(), checks[i]);
        printer.Done(i);
      }
    }
  });

  bool allChecked = std::all_of(checks.begin(), checks.end(), [](const TextCheck& c) { return c.checked; });
  if (run.summary) {
    std::vector<std::vector<std::u16string>> lists;
    std::size_t textCount = 0;
    for (auto& check : checks) {
      if (!check.checked) continue;
      ++textCount;
      lists.push_back(std::move(check.countedWords));
    }
    try {
      WriteSummary(*run.summary, textCount, lists, *yoList);
    } catch (const std::exception& error) {
      ReportRunError(error);
      allChecked = false;
    }
  }
  return allChecked ? 0 : 1;
}

}  // namespace yofind
