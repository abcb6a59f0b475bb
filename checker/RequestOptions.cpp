#include "checker/RequestOptions.h"

#include "checker/TempFile.h"

namespace checker {

CheckOptions OptionsOf(const yo::CheckRequest& request, const std::atomic<bool>& split, yo::Reporter& reporter) {
  CheckOptions options;
  options.yoListPath = request.yoListPath;
  options.splitAtHyphen = &split;
  options.plainText = request.reading == yo::Reading::kPlain;
  options.plainReadingName = request.plainReadingName;
  options.workFolder = request.workFolder;
  // A text held in memory is the caller's, not the current folder's: its check keeps its
  // words in memory and looks for no file where the program stands.
  if (request.text) {
    options.textName = request.textPath;
    options.workFolder = PrivateFolderIn(SystemTempFolder());
    options.wordsInMemory = true;
  }
  options.encoding = request.encoding;
  options.askEncoding = request.askEncoding;
  options.wordsInMemory = options.wordsInMemory || request.wordsInMemory;
  options.refuseExistingHitsFile = request.hitsFile;
  options.decideByContext = request.decideByContext;
  options.reporter = &reporter;
  return options;
}

}  // namespace checker
