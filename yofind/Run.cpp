#include "yofind/Run.h"

#include "platform/Errors.h"
#include "platform/Files.h"
#include "yofind/Hits.h"
#include "yofind/WordList.h"

namespace yofind {

std::string BaseName;

std::string BaseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.find('.', nameStart);
  return dot == std::string::npos ? path : path.substr(0, dot);
}

bool RunCheck(platform::FileDialogs& dialogs) {
  const auto chosen = dialogs.AskOpenFile(u"File containing text");
  if (!chosen) return false;  // cancelled: nothing to check, nothing written
  const std::string& textPath = *chosen;
  if (!platform::FileExists(textPath)) throw platform::RunError("File does not exist.");
  BaseName = BaseNameOf(textPath);
  // The ё-form list is read while the word list is built; the merge takes it over.
  struct PreloadDiscard {
    ~PreloadDiscard() { DiscardPreloadedYoList(); }
  } discard;
  PreloadYoList();
  if (yofind::BuildWordList(textPath, kWordListName)) {
    WriteHits(BaseName);
    platform::DeleteFileIgnoringErrors(kWordListName);
  } else {
    // No word retained: the hits file still reports the check, with no hit. No word list
    // file was written, so none is removed (an old one left by a failed run stays).
    WriteHitsWithoutWords(BaseName);
  }
  return true;
}

}  // namespace yofind
