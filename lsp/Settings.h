#pragma once
// The server's settings, given by the client in initializationOptions and in
// workspace/didChangeConfiguration, either as they are or under a "yofind" key:
//   yoList         the ё-form list's path ("": the default list, as yofind chooses it)
//   reading        "plain" (the default) or "corpus": the corpus mark-up reading for .txt files
//   splitAtHyphen  whether a word with "-" is cut at every "-" (true)
//   kinds          the kinds of places shown: any of "sure", "homograph", "abbreviation" (all)
//   debounceMs     how long after a change the check waits for the next one (10)
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace lsp {

struct Settings {
  std::string yoList;
  bool corpusReading = false;
  bool splitAtHyphen = true;
  bool showSure = true;
  bool showHomographs = true;
  bool showAbbreviations = true;
  int debounceMs = 10;
};

// settings with what options says changed; a value of the wrong type is left as it was and
// named in problems. Keys it does not know are passed over.
Settings UpdatedSettings(const Settings& settings, const nlohmann::json& options, std::vector<std::string>& problems);

}  // namespace lsp
