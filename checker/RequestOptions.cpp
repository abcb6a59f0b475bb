#include "checker/RequestOptions.h"

namespace checker {

CheckOptions OptionsOf(const yo::CheckRequest& request, const std::atomic<bool>& split, yo::Reporter& reporter) {
  CheckOptions options;
  options.yoListPath = request.yoListPath;
  options.splitAtHyphen = &split;
  options.plainText = request.reading == yo::Reading::kPlain;
  options.plainReadingName = request.plainReadingName;
  options.workFolder = request.workFolder;
  options.encoding = request.encoding;
  options.askEncoding = request.askEncoding;
  options.wordsInMemory = request.wordsInMemory;
  options.refuseExistingHitsFile = request.hitsFile;
  options.reporter = &reporter;
  return options;
}

}  // namespace checker
