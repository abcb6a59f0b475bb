#include "checker/Check.h"

#include <optional>
#include <utility>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "checker/CorpusHints.h"
#include "checker/Hits.h"
#include "checker/Refusals.h"

namespace checker {

std::string BaseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.find('.', nameStart);
  return dot == std::string::npos ? path : path.substr(0, dot);
}

namespace {

// Runs writeHits; the word list file, if the check wrote one (built), is removed whether
// the hits are written or not, so a failed check leaves nothing that stops the next one.
template <typename WriteHitsFn>
void WriteHitsRemovingWordList(bool built, const std::string& wordListPath, WriteHitsFn writeHits) {
  try {
    writeHits();
  } catch (...) {
    if (built) platform::DeleteFileIgnoringErrors(wordListPath);
    throw;
  }
  if (built) platform::DeleteFileIgnoringErrors(wordListPath);
}

}  // namespace

Check::Check(CheckOptions options, const SharedYoList* sharedYoList)
    : options_(std::move(options)), sharedYoList_(sharedYoList), wordList_(options_) {}

Check::~Check() {
  // Read but never finished: the word list file is not left behind.
  if (wordListFileWritten_) platform::DeleteFileIgnoringErrors(wordListPath_);
}

bool Check::Run(platform::FileDialogs& dialogs) {
  if (!ReadText(dialogs)) return false;
  WriteHitsFile();
  return true;
}

bool Check::ReadText(platform::FileDialogs& dialogs) {
  const auto chosen = dialogs.AskOpenFile(u"File containing text");
  if (!chosen) return false;  // cancelled: nothing to check, nothing written
  const std::string& textPath = *chosen;
  if (!platform::FileExists(textPath)) throw platform::RunError("File does not exist.");
  baseName_ = BaseNameOf(textPath);
  textPath_ = textPath;
  // Refused at once rather than after reading the whole text, in the order the work would
  // meet them.
  RefuseIfExists(WorkFilePath(options_, kTempWordFileName));
  if (sharedYoList_ == nullptr) CheckYoListOpens(options_.yoListPath);
  RefuseIfExists(HitsName());
  wordListPath_ = WorkFilePath(options_, kWordListName);
  // The ё-form list: the run's shared one, or read while the word list is built, the merge
  // taking it over. However the check ends, the preload's reading is waited for when the
  // check ends.
  if (sharedYoList_ == nullptr) preload_ = std::make_unique<YoListPreload>(options_.yoListPath);
  built_ = BuildWordList(textPath, wordListPath_);
  // The word list file, if the options keep one; else the words are merged from memory.
  wordListFileWritten_ = built_ && !options_.wordsInMemory;
  return true;
}

void Check::WriteHitsFile() {
  const std::string hitsName = HitsName();
  const bool fileWritten = std::exchange(wordListFileWritten_, false);
  if (options_.reporter) {
    try {
      options_.reporter->BeginStage(platform::RunStage::Merging, 0);
      options_.reporter->CheckCancel();
    } catch (const platform::RunCancelled&) {
      if (fileWritten) platform::DeleteFileIgnoringErrors(wordListPath_);
      throw;
    }
  }
  WriteHitsRemovingWordList(fileWritten, wordListPath_, [&] {
    platform::WithMemoryFor("write the hits of the text " + textPath_, [&] {
      if (sharedYoList_ != nullptr && fileWritten)
        WriteHitsFrom(hitsName, baseName_, wordListPath_, *sharedYoList_);
      else if (sharedYoList_ != nullptr)
        WriteHitsFrom(hitsName, baseName_, wordList_.CountedWords(), *sharedYoList_, options_.handOverHitsFile);
      else if (built_)
        WriteHits(baseName_, wordListPath_, options_.yoListPath, preload_.get());
      else  // no word kept: the hits file still reports the check, with no hit
        WriteHitsWithoutWords(baseName_, options_.yoListPath, preload_.get());
    });
  });
  // The merge checks no cancel of its own: it is short, and a hits file is new (an existing
  // one is refused), so one cancelled while it was written is taken away again.
  if (options_.reporter && options_.reporter->CancelRequested()) {
    platform::DeleteFileIgnoringErrors(hitsName);
    throw platform::RunCancelled();
  }
  if (!options_.plainText) ShowCorpusReadingHint(wordList_.Tally(), false, options_.plainReadingName);
}

// The word list of the text; after a halt of the corpus reading, whose own message has been
// shown, its hint comes before the halt goes on.
bool Check::BuildWordList(const std::string& textPath, const std::string& wordListPath) {
  try {
    return platform::WithMemoryFor("list the words of the text " + textPath,
                                   [&] { return wordList_.Build(textPath, wordListPath); });
  } catch (const yo::Halted&) {
    if (!options_.plainText) ShowCorpusReadingHint(wordList_.Tally(), true, options_.plainReadingName);
    throw;
  }
}

}  // namespace checker
