// The settings as clients send them, flat or under "yofind", with values of any type.
#include "lsp/Settings.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

std::string Described(const lsp::Settings& s) {
  return s.yoList + "|" + (s.corpusReading ? "corpus" : "plain") + "|" + (s.splitAtHyphen ? "split" : "whole") + "|" +
         (s.showSure ? "S" : "") + (s.showHomographs ? "H" : "") + (s.showAbbreviations ? "A" : "") + "|" +
         std::to_string(s.debounceMs);
}

TEST(Settings, ChangeWhatTheyNameAndKeepTheRest) {
  struct Case {
    json options;
    std::string settings;
    std::size_t problems;
  };
  const std::vector<Case> cases = {
      {json(), "|plain|split|SHA|10", 0},
      {json::object(), "|plain|split|SHA|10", 0},
      {{{"yoList", "/l.txt"}, {"reading", "corpus"}}, "/l.txt|corpus|split|SHA|10", 0},
      {{{"yofind", {{"splitAtHyphen", false}, {"kinds", {"sure", "yo-abbreviation"}}}}}, "|plain|whole|SA|10", 0},
      {{{"kinds", json::array()}, {"debounceMs", 0}}, "|plain|split||0", 0},
      {{{"unknown", 1}, {"yoList", nullptr}}, "|plain|split|SHA|10", 0},
      {{{"reading", "fancy"}}, "|plain|split|SHA|10", 1},
      {{{"kinds", {"sure", "other"}}}, "|plain|split|SHA|10", 1},
      {{{"kinds", "sure"}, {"splitAtHyphen", "no"}, {"yoList", 5}}, "|plain|split|SHA|10", 3},
      {{{"debounceMs", -1}}, "|plain|split|SHA|10", 1},
      {{{"debounceMs", 2.5}}, "|plain|split|SHA|10", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.dump());
    std::vector<std::string> problems;
    EXPECT_EQ(Described(lsp::UpdatedSettings(lsp::Settings{}, c.options, problems)), c.settings);
    EXPECT_EQ(problems.size(), c.problems);
  }
  // A change keeps the settings given before.
  std::vector<std::string> problems;
  const lsp::Settings first =
      lsp::UpdatedSettings(lsp::Settings{}, {{"yoList", "/a"}, {"reading", "corpus"}}, problems);
  EXPECT_EQ(Described(lsp::UpdatedSettings(first, {{"kinds", {"homograph"}}}, problems)), "/a|corpus|split|H|10");
}

}  // namespace
