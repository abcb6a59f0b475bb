#include "yofind/Check.h"

#include <utility>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "yofind/CorpusHints.h"
#include "yofind/Hits.h"

namespace yofind {

std::string BaseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.find('.', nameStart);
  return dot == std::string::npos ? path : path.substr(0, dot);
}

Check::Check(CheckOptions options) : options_(std::move(options)), wordList_(options_) {}

bool Check::Run(platform::FileDialogs& dialogs) {
  const auto chosen = dialogs.AskOpenFile(u"File containing text");
  if (!chosen) return false;  // cancelled: nothing to check, nothing written
  const std::string& textPath = *chosen;
  if (!platform::FileExists(textPath)) throw platform::RunError("File does not exist.");
  baseName_ = BaseNameOf(textPath);
  textPath_ = textPath;
  // The ё-form list is read while the word list is built; the merge takes it over. However
  // the check ends, the preload's reading is waited for when it goes out of scope.
  YoListPreload preload(options_.yoListPath);
  const std::string wordListPath = WorkFilePath(options_, kWordListName);
  bool built = false;
  try {
    built = platform::WithMemoryFor("list the words of the text " + textPath,
                                    [&] { return wordList_.Build(textPath, wordListPath); });
  } catch (const platform::ProgramHalt&) {
    // The reading's own message has been shown; the hint comes after it.
    if (!options_.plainText) ShowCorpusReadingHint(wordList_.Tally(), true, options_.plainReadingName);
    throw;
  }
  if (built) {
    platform::WithMemoryFor("write the hits of the text " + textPath,
                            [&] { WriteHits(baseName_, wordListPath, options_.yoListPath, &preload); });
    platform::DeleteFileIgnoringErrors(wordListPath);
  } else {
    // No word kept: the hits file still reports the check, with no hit. No word list file
    // was written, so none is removed (an old one left by a failed check stays).
    platform::WithMemoryFor("write the hits of the text " + textPath,
                            [&] { WriteHitsWithoutWords(baseName_, options_.yoListPath, &preload); });
  }
  if (!options_.plainText) ShowCorpusReadingHint(wordList_.Tally(), false, options_.plainReadingName);
  return true;
}

}  // namespace yofind
