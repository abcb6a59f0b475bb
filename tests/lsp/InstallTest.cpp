// What an install gives of the server: the program and its man page in their places, the
// man page listing the options of --help, and the installed server, started as an editor
// starts it, using the installed ё-form list.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/lsp/LspClient.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ScratchFolder.h"

namespace {

using lsp_test::json;
using test_support::CaseFolder;
using test_support::RunProgram;

// The long options of --help, one to a line after the indent.
std::set<std::string> HelpOptions() {
  const CaseFolder folder;
  const auto run = RunProgram(YOFIND_LSP_EXE, {"--help"}, folder);
  EXPECT_EQ(run.status, 0);
  std::set<std::string> options;
  std::istringstream lines(run.stdOut);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, std::regex(R"(^ +(--[a-z][a-z-]*))"))) options.insert(match[1]);
  }
  return options;
}

// The tags of the ".TP" paragraphs of the OPTIONS section.
std::set<std::string> ManPageOptions() {
  std::set<std::string> options;
  std::istringstream lines(test_support::ReadBytes(YO_SOURCE_DIR "/man/yofind-lsp.1"));
  bool inOptions = false, tagNext = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(".SH", 0) == 0) inOptions = line == ".SH OPTIONS";
    if (!inOptions) continue;
    if (tagNext) {
      tagNext = false;
      std::smatch match;
      if (std::regex_search(line, match, std::regex(R"(^\.BI? +((?:\\-)+[a-z\\-]+))")))
        options.insert(std::regex_replace(match[1].str(), std::regex(R"(\\-)"), "-"));
    }
    if (line == ".TP") tagNext = true;
  }
  return options;
}

TEST(Install, TheManPageListsTheOptionsOfHelp) {
  const std::set<std::string> help = HelpOptions();
  EXPECT_EQ(help, (std::set<std::string>{"--help", "--stdio", "--version"}));
  EXPECT_EQ(ManPageOptions(), help);
  const CaseFolder folder;
  const auto version = RunProgram(YOFIND_LSP_EXE, {"--version"}, folder);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.stdOut.rfind("yofind-lsp ", 0), 0u) << version.stdOut;
  const auto wrong = RunProgram(YOFIND_LSP_EXE, {"--tcp"}, folder);
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.stdErr.find("--tcp"), std::string::npos);
}

TEST(Install, TheInstalledServerUsesTheInstalledList) {
#ifndef YO_HAVE_DEFAULT_LIST
  GTEST_SKIP() << "the build has no default ё-form list (no hunspell-ru)";
#endif
  const CaseFolder folder;
  const std::string prefix = folder.Root() + "/prefix";
  const auto install = RunProgram(YO_CMAKE_COMMAND, {"--install", YO_BINARY_DIR, "--prefix", prefix}, folder);
  ASSERT_EQ(install.status, 0) << install.stdOut << install.stdErr;
  for (const char* file : {"bin/yofind-lsp", "share/man/man1/yofind-lsp.1"})
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix + "/" + file)) << file;

  // Started in an empty folder, as an editor starts it.
  lsp_test::LspClient client(prefix + "/bin/yofind-lsp", folder.Work());
  client.Initialize(json::object());
  const std::string uri = "file:///tmp/story.txt";
  client.Open(uri, "Все елки зелены.\n");
  const auto published = client.Diagnostics(uri, 1);
  ASSERT_TRUE(published) << client.StdErr();
  bool found = false;
  for (const json& d : (*published)["params"]["diagnostics"])
    found = found || d["message"].get<std::string>().find("ёлки") != std::string::npos;
  EXPECT_TRUE(found) << published->dump();
  const auto named = client.Take([&](const json& m) {
    return m.value("method", "") == "window/logMessage" &&
           m["params"]["message"] == "the ё-form list: " + prefix + "/share/yofind/kelmora_forms_e.txt";
  });
  EXPECT_TRUE(named);
}

}  // namespace
