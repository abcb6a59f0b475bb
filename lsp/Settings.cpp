#include "lsp/Settings.h"

#include <nlohmann/json.hpp>

namespace lsp {

using nlohmann::json;

Settings UpdatedSettings(const Settings& settings, const json& options, std::vector<std::string>& problems) {
  Settings updated = settings;
  if (!options.is_object()) return updated;
  const json& own = options.contains("yofind") && options["yofind"].is_object() ? options["yofind"] : options;
  const auto wrong = [&](const char* key, const char* what) {
    problems.push_back(std::string("the setting ") + key + " must be " + what);
  };
  if (own.contains("yoList")) {
    if (own["yoList"].is_string())
      updated.yoList = own["yoList"].get<std::string>();
    else if (own["yoList"].is_null())
      updated.yoList.clear();
    else
      wrong("yoList", "a path");
  }
  if (own.contains("reading")) {
    const json& reading = own["reading"];
    if (reading == "plain" || reading == "corpus")
      updated.corpusReading = reading == "corpus";
    else
      wrong("reading", "\"plain\" or \"corpus\"");
  }
  if (own.contains("splitAtHyphen")) {
    if (own["splitAtHyphen"].is_boolean())
      updated.splitAtHyphen = own["splitAtHyphen"].get<bool>();
    else
      wrong("splitAtHyphen", "true or false");
  }
  if (own.contains("kinds")) {
    const json& kinds = own["kinds"];
    bool valid = kinds.is_array();
    Settings shown = updated;
    shown.showSure = shown.showHomographs = shown.showAbbreviations = false;
    for (const json& kind : valid ? kinds : json::array()) {
      const std::string name = kind.is_string() ? kind.get<std::string>() : "";
      if (name == "sure" || name == "yo-sure")
        shown.showSure = true;
      else if (name == "homograph" || name == "yo-homograph")
        shown.showHomographs = true;
      else if (name == "abbreviation" || name == "yo-abbreviation")
        shown.showAbbreviations = true;
      else
        valid = false;
    }
    if (valid)
      updated = shown;
    else
      wrong("kinds", "a list of \"sure\", \"homograph\" and \"abbreviation\"");
  }
  if (own.contains("debounceMs")) {
    const json& debounce = own["debounceMs"];
    if (debounce.is_number_integer() && debounce.get<long long>() >= 0 && debounce.get<long long>() <= 10000)
      updated.debounceMs = debounce.get<int>();
    else
      wrong("debounceMs", "a number of milliseconds from 0 to 10000");
  }
  return updated;
}

}  // namespace lsp
