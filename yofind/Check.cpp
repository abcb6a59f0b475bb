#include "yofind/Check.h"

#include <utility>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "yofind/Hits.h"
#include "yofind/Refusals.h"

namespace yofind {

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

bool Check::Run(platform::FileDialogs& dialogs) {
  const auto chosen = dialogs.AskOpenFile(u"File containing text");
  if (!chosen) return false;  // cancelled: nothing to check, nothing written
  const std::string& textPath = *chosen;
  if (!platform::FileExists(textPath)) throw platform::RunError("File does not exist.");
  baseName_ = BaseNameOf(textPath);
  const std::string hitsName = baseName_ + "_hits.txt";
  // Refused at once rather than after reading the whole text, in the order the work would
  // meet them.
  RefuseIfExists(WorkFilePath(options_, kTempWordFileName));
  if (sharedYoList_ == nullptr) CheckYoListOpens(options_.yoListPath);
  RefuseIfExists(hitsName);
  const std::string wordListPath = WorkFilePath(options_, kWordListName);
  if (sharedYoList_ != nullptr) {
    // The word list file, if the options keep one; else the words are merged from memory.
    const bool built = wordList_.Build(textPath, wordListPath);
    const bool fileWritten = built && !options_.wordsInMemory;
    WriteHitsRemovingWordList(fileWritten, wordListPath, [&] {
      if (fileWritten)
        WriteHitsFrom(hitsName, baseName_, wordListPath, *sharedYoList_);
      else
        WriteHitsFrom(hitsName, baseName_, wordList_.CountedWords(), *sharedYoList_);
    });
    return true;
  }
  // The ё-form list is read while the word list is built; the merge takes it over. However
  // the check ends, the preload's reading is waited for when it goes out of scope.
  YoListPreload preload(options_.yoListPath);
  const bool built = wordList_.Build(textPath, wordListPath);
  WriteHitsRemovingWordList(built, wordListPath, [&] {
    // No word kept: the hits file still reports the check, with no hit.
    if (built)
      WriteHits(baseName_, wordListPath, options_.yoListPath, &preload);
    else
      WriteHitsWithoutWords(baseName_, options_.yoListPath, &preload);
  });
  return true;
}

}  // namespace yofind
