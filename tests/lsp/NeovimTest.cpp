// A real client: Neovim's own, headless, started with the server as a user configures it.
// It opens a Russian text, waits for the diagnostics, applies the server's fix of every sure
// word and writes the file, which must be the corrected copy `yofind --plain --restore`
// makes of the same text.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/RunProgram.h"
#include "tests/support/ScratchFolder.h"

namespace {

using test_support::CaseFolder;
using test_support::RunResult;

// The run of program, killed if it has not ended within the time.
RunResult RunBounded(const std::string& program, const std::vector<std::string>& args, const CaseFolder& folder,
                     std::chrono::seconds most) {
  const pid_t pid = test_support::StartProgram(program, args, folder, "bounded");
  const auto deadline = std::chrono::steady_clock::now() + most;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      RunResult result;
      result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
      result.stdOut = test_support::ReadBytes(folder.Root() + "/bounded.stdout.txt");
      result.stdErr = test_support::ReadBytes(folder.Root() + "/bounded.stderr.txt");
      return result;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      return test_support::WaitForProgram(pid, folder, "bounded");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The column Neovim shows for the nth (from 0) "word" on the line: its byte offset from 1.
std::string ColumnOf(const std::string& line, const std::string& word, int nth = 0) {
  std::size_t at = line.find(word);
  for (int k = 0; k < nth; ++k) at = line.find(word, at + 1);
  return std::to_string(at + 1);
}

TEST(Neovim, PutsYoInEverySureWordAsYofindRestoresIt) {
  if (std::system("command -v nvim >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "nvim is not installed (apt-get install neovim)";
  const CaseFolder folder;
  const std::string list = folder.Path("yo.txt");
  folder.Write("yo.txt", test_support::Utf8File({"актёр, актёр", "всё, весь — все, весь", "её, она", "ёлка, ёлка",
                                                 "ещё, ещё", "мёд, мёд"}));
  // An emoji before a hit: Neovim counts columns in bytes, the server in UTF-16 units.
  const std::string line1 = "Елка стояла в углу, и еще 😀 елка — у окна.";
  const std::string line2 = "Все ее ждали: мед. и мед, актер и 𝔸 актер.";
  const std::string text = line1 + "\n" + line2 + "\nКот.\n";
  folder.Write("story.txt", text);

  const RunResult restore =
      test_support::RunProgram(YOFIND_EXE, {"--plain", "--restore", "--yo-list", list, "story.txt"}, folder);
  ASSERT_EQ(restore.status, 0) << restore.stdErr;
  const std::string expected = folder.Read("story_yo.txt");
  ASSERT_NE(expected, text);

  folder.Write("edited.txt", text);
  const std::string transcript = folder.Path("transcript.txt");
  const std::string& state = folder.Tmp();
  const RunResult nvim =
      RunBounded("/usr/bin/env",
                 {std::string("YOFIND_LSP=") + YOFIND_LSP_EXE, "YO_LIST=" + list, "TEXT=" + folder.Path("edited.txt"),
                  "TRANSCRIPT=" + transcript, "XDG_STATE_HOME=" + state, "XDG_DATA_HOME=" + state,
                  "XDG_CACHE_HOME=" + state, "XDG_CONFIG_HOME=" + state, "nvim", "--headless", "--clean", "-n", "-i",
                  "NONE", "-c", std::string("luafile ") + YO_SOURCE_DIR + "/tests/lsp/nvim/session.lua"},
                 folder, std::chrono::seconds(90));
  const std::string seen = test_support::ReadBytes(transcript);
  ASSERT_EQ(nvim.status, 0) << "signal " << nvim.signal << "\n" << seen << nvim.stdOut << nvim.stdErr;

  EXPECT_EQ(folder.Read("edited.txt"), expected) << seen;
  EXPECT_EQ(LinesOf(seen),
            (std::vector<std::string>{
                "diagnostic 1:1 W Елка → Ёлка (no homograph) [yofind yo-sure]",
                "diagnostic 1:" + ColumnOf(line1, "еще") + " W еще → ещё (no homograph) [yofind yo-sure]",
                "diagnostic 1:" + ColumnOf(line1, "елка") + " W елка → ёлка (no homograph) [yofind yo-sure]",
                "diagnostic 2:1 I Все → Всё (homograph: все) [yofind yo-homograph]",
                "diagnostic 2:" + ColumnOf(line2, "ее") + " W ее → её (no homograph) [yofind yo-sure]",
                "diagnostic 2:" + ColumnOf(line2, "мед") +
                    " H мед → мёд (abbreviation, left alone) [yofind yo-abbreviation]",
                "diagnostic 2:" + ColumnOf(line2, "мед", 1) + " W мед → мёд (no homograph) [yofind yo-sure]",
                "diagnostic 2:" + ColumnOf(line2, "актер") + " W актер → актёр (no homograph) [yofind yo-sure]",
                "diagnostic 2:" + ColumnOf(line2, "актер", 1) + " W актер → актёр (no homograph) [yofind yo-sure]",
                "hover Елка → Ёлка (no homograph)",
                "hover ",
                "hover ё line: `ёлка, ёлка`",
                "action Put ё: Ёлка (quickfix)",
                "action Put ё: ещё (quickfix)",
                "action Put ё: ёлка (quickfix)",
                "action Put ё: Всё (quickfix)",
                "action Put ё: её (quickfix)",
                "action Put ё: мёд (quickfix)",
                "action Put ё: мёд (quickfix)",
                "action Put ё: актёр (quickfix)",
                "action Put ё: актёр (quickfix)",
                "action Put ё in every sure word of the document (quickfix)",
                "after yo-abbreviation yo-homograph",
                "stopped true",
            }));
}

}  // namespace
