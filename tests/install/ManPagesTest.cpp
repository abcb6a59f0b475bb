// Each man page, English and Russian, documents exactly the options its program's --help lists.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/RunProgram.h"
#include "tests/support/ScratchFolder.h"

namespace {

using test_support::CaseFolder;
using test_support::ReadBytes;
using test_support::RunProgram;

// The long options that --help lists, one to a line after the indent: "  --yo-list FILE ...".
std::set<std::string> HelpOptions(const std::string& program) {
  const CaseFolder folder;
  const auto run = RunProgram(program, {"--help"}, folder);
  EXPECT_EQ(run.status, 0);
  std::set<std::string> options;
  const std::regex option(R"(^ +(--[a-z][a-z-]*))");
  std::istringstream lines(run.stdOut);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, option)) options.insert(match[1]);
  }
  return options;
}

// The options a man page describes: the tag of each ".TP" paragraph that starts with
// "\-\-", in the OPTIONS section.
std::set<std::string> ManPageOptions(const std::string& page, const std::string& optionsSection) {
  std::set<std::string> options;
  std::istringstream lines(ReadBytes(page));
  bool inOptions = false;
  bool tagNext = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(".SH", 0) == 0) inOptions = line == ".SH " + optionsSection;
    if (!inOptions) continue;
    if (tagNext) {
      tagNext = false;
      const std::regex tag(R"(^\.BI? +((?:\\-)+[a-z\\-]+))");
      std::smatch match;
      if (!std::regex_search(line, match, tag)) continue;
      const std::string text = std::regex_replace(match[1].str(), std::regex(R"(\\-)"), "-");
      options.insert(text);
    }
    if (line == ".TP") tagNext = true;
  }
  return options;
}

TEST(ManPages, ListTheOptionsOfTheirProgramsHelp) {
  struct Case {
    const char* program;
    const char* page;
    const char* optionsSection;
  };
  for (const Case& c :
       {Case{LEXPAND_EXE, "man/lexpand.1", "OPTIONS"}, Case{YOFIND_EXE, "man/yofind.1", "OPTIONS"},
        Case{LEXPAND_EXE, "man/ru/lexpand.1", "ПАРАМЕТРЫ"}, Case{YOFIND_EXE, "man/ru/yofind.1", "ПАРАМЕТРЫ"}}) {
    const auto help = HelpOptions(c.program);
    EXPECT_TRUE(help.count("--help")) << c.program;
    EXPECT_EQ(ManPageOptions(std::string(YO_SOURCE_DIR) + "/" + c.page, c.optionsSection), help) << c.page;
  }
}

}  // namespace
