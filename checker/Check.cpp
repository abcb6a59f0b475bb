#include "checker/Check.h"

#include <utility>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/SignalCleanup.h"
#include "checker/CorpusHints.h"
#include "checker/Hits.h"
#include "checker/HitsFile.h"
#include "checker/Refusals.h"
#include "checker/TempFile.h"
#include "checker/WordRules.h"
#include "yo/Translate.h"

namespace checker {

std::string BaseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.find('.', nameStart);
  return dot == std::string::npos ? path : path.substr(0, dot);
}

Check::Check(CheckOptions options, const YoList* sharedYoList)
    : options_(std::move(options)), sharedYoList_(sharedYoList), wordList_(options_) {}

Check::~Check() {
  // Read but never merged: the word list file is not left behind.
  if (wordListFileWritten_) platform::DeleteFileIgnoringErrors(wordListPath_);
}

void Check::ReadText(const std::string& textPath, const std::string* namedAs) {
  if (!platform::FileExists(textPath)) throw platform::RunError(yo::Tr("File does not exist."));
  textPath_ = namedAs != nullptr ? *namedAs : textPath;
  readPath_ = textPath;
  baseName_ = BaseNameOf(textPath_);
  // Refused at once rather than after reading the whole text, in the order the work would
  // meet them.
  RefuseIfExists(WorkFilePath(options_, kTempWordFileName));
  if (sharedYoList_ == nullptr) CheckYoListOpens(options_.yoListPath);
  if (options_.refuseExistingHitsFile) {
    RefuseIfExists(HitsFileOf(baseName_));
    // A folder the hits file cannot be made in fails now, not after the whole text is read.
    platform::RefuseIfCannotCreate(HitsFileOf(baseName_));
  }
  wordListPath_ = WorkFilePath(options_, kWordListName);
  // The check's own list is read while the word list is built; however the check ends,
  // that reading is waited for when the check ends.
  if (sharedYoList_ == nullptr)
    ownYoList_ = std::make_unique<YoList>(options_.yoListPath, YoList::Opening::kTriedAtTheMerge);
  built_ = BuildWordList(textPath, wordListPath_);
  // The word list file, if the options keep one; else the words are merged from memory.
  // Listed only once it is this check's own: a signal never takes away a file of the user's.
  wordListFileWritten_ = built_ && !options_.wordsInMemory;
  if (wordListFileWritten_) wordListListed_ = std::make_unique<platform::ListedForRemoval>(wordListPath_);
}

void Check::Merge() {
  const bool fileWritten = std::exchange(wordListFileWritten_, false);
  const auto removeWordList = [&] {
    if (fileWritten) platform::DeleteFileIgnoringErrors(wordListPath_);
    wordListListed_.reset();
  };
  try {
    if (options_.reporter != nullptr) {
      options_.reporter->BeginStage(platform::RunStage::Merging, 0);
      options_.reporter->CheckCancel();
    }
    // The hits file is refused before the merge, as it was before the text was read.
    if (options_.refuseExistingHitsFile) RefuseIfExists(HitsFileOf(baseName_));
    const YoList& yoList = sharedYoList_ != nullptr ? *sharedYoList_ : *ownYoList_;
    platform::WithMemoryFor(yo::Format(yo::Tr("write the hits of the text {1}"), textPath_), [&] {
      // The word list file holds the lines of the counted words, which are still in memory.
      hitLines_ = MergeHits(wordList_.CountedWords(), yoList);
    });
  } catch (...) {
    removeWordList();
    throw;
  }
  removeWordList();
}

void Check::WriteHitsFile() {
  const std::string hitsName = HitsFileOf(baseName_);
  platform::WithMemoryFor(yo::Format(yo::Tr("write the hits of the text {1}"), textPath_), [&] {
    checker::WriteHitsFile(hitsName, baseName_, hitLines_, options_.handOverHitsFile, textPath_);
  });
  // The writing checks no cancel of its own: it is short, and a hits file is new (an
  // existing one is refused), so one cancelled while it was written is taken away again.
  if (options_.reporter != nullptr && options_.reporter->CancelRequested()) {
    platform::DeleteFileIgnoringErrors(hitsName);
    throw platform::RunCancelled();
  }
}

std::vector<std::u16string> Check::MisplacedYoHitLines() const {
  CheckOptions options = options_;
  options.wordMask = kYoWordMask;
  options.wordsInMemory = true;
  options.workFolder = PrivateFolderIn(SystemTempFolder());  // refused there already: the current folder
  // Read as the check read it, without asking again.
  options.encoding = EncodingReadIn().empty() ? std::string("UTF-8") : EncodingReadIn();
  options.askEncoding = nullptr;
  yo::SilentReporter silent;  // the check has told the reading's messages
  options.reporter = &silent;
  WordListBuilder withYo(options);
  if (!withYo.Build(readPath_, std::string())) return {};
  // A word with "е" is among the check's own hits already.
  std::vector<CountedWord> withoutIe;
  for (const CountedWord& word : withYo.CountedWords())
    if (!IsRetained(word.word, kDefaultWordMask)) withoutIe.push_back(word);
  if (withoutIe.empty()) return {};
  return MergeHits(withoutIe, sharedYoList_ != nullptr ? *sharedYoList_ : *ownYoList_);
}

std::u16string Check::Hint() const {
  if (options_.plainText) return {};
  return CorpusReadingHint(wordList_.Tally(), false, options_.plainReadingName);
}

// The word list of the text; after a halt of the corpus reading, whose own message has been
// reported, its hint comes before the halt goes on.
bool Check::BuildWordList(const std::string& textPath, const std::string& wordListPath) {
  try {
    return platform::WithMemoryFor(yo::Format(yo::Tr("list the words of the text {1}"), textPath),

                                   [&] { return wordList_.Build(textPath, wordListPath); });
  } catch (const yo::Halted&) {
    if (!options_.plainText) {
      const std::u16string hint = CorpusReadingHint(wordList_.Tally(), true, options_.plainReadingName);
      if (!hint.empty()) ReporterOf(options_).Message(hint);
    }
    throw;
  }
}

}  // namespace checker
