// A check ended by a signal at each stage of its run leaves nothing behind: no temporary
// word file or copy of standard input in the private temporary folder, no word list and no
// half-written output beside the text; the outputs finished before the signal stay, and the
// program ends by the signal (status 128+N in a shell). Each run is held at a known point
// without any timing: stopped by tests/support/StopAtWrite.cpp at its first write into a
// chosen file, or waiting for the rest of a ё-form list that is a named pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/InEncoding.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using test_support::CaseFolder;
using test_support::Utf8File;

const std::string kYoList = Utf8File({"ёлка, ёлка", "ещё, ещё", "мёд, мёд"});

// Over a MiB of words with "е", so that the temporary word file is first written while the
// text is still being read.
std::string LongText() {
  std::string text;
  for (int k = 0; k < 40'000; ++k) text += "Еще елка и мед " + std::to_string(k) + "\n";
  return text;
}

// The files under folder (not the folders), by their paths below it, sorted.
std::vector<std::string> FilesUnder(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), folder).string());
  std::sort(files.begin(), files.end());
  return files;
}

bool AnyNameHolds(const std::vector<std::string>& names, const std::string& part) {
  return std::any_of(names.begin(), names.end(), [&](const std::string& name) { return name.find(part) != name.npos; });
}

enum class Hold {
  kAtWrite,     // stopped at the first write into a file whose path holds `mark`
  kAtTheMerge,  // the ё-form list is a pipe kept open: the merge waits, `mark` in work/
};

struct Stage {
  const char* name;
  std::vector<std::string> args;  // "-" reads t.txt from standard input
  Hold hold;
  std::string mark;
  bool markInPrivateFolder;          // where the file of the mark is while the run is held
  std::vector<std::string> outputs;  // work/ after the signal, besides the inputs
};

void PrintTo(const Stage& stage, std::ostream* os) { *os << stage.name; }

std::vector<Stage> Stages() {
  return {
      // A large UTF-8 text is counted in memory; one in another encoding goes through a
      // temporary word file.
      {"ReadingTheText", {"--encoding", "windows-1251", "t.txt"}, Hold::kAtWrite, "/TEMPWORK.", true, {}},
      {"MergingBesideTheWordList", {"--yo-list", "list.fifo", "t.txt"}, Hold::kAtTheMerge, "workfile0.txt", false, {}},
      {"WritingTheHitsFile", {"t.txt"}, Hold::kAtWrite, "t_hits.txt.part", false, {}},
      {"WritingTheCopy", {"--restore", "t.txt"}, Hold::kAtWrite, "t_yo.txt.part", false, {"t_hits.txt"}},
      {"WritingTheSummary", {"--summary", "s.txt", "t.txt"}, Hold::kAtWrite, "/s.txt.part", false, {"t_hits.txt"}},
      {"CopyingStandardInput", {"-"}, Hold::kAtWrite, "/TEXT.", true, {}},
      {"CopyingStandardInputToRestoreIt", {"--restore", "-"}, Hold::kAtWrite, "/TEXT.", true, {}},
  };
}

// Sets a variable of the environment for the programs started while it lives; then gives
// it back its value, or none.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The program with the stop at a write loaded; "-" is given t.txt on standard input.
pid_t StartHeldAtWrite(const Stage& stage, const CaseFolder& f) {
  const char* sanitizers = std::getenv("ASAN_OPTIONS");
  // The sanitizers' runtime would refuse to come after a preloaded library.
  const ScopedVariable asan("ASAN_OPTIONS",
                            std::string(sanitizers != nullptr ? sanitizers : "") + ":verify_asan_link_order=0");
  const ScopedVariable preload("LD_PRELOAD", STOP_AT_WRITE_LIB);
  const ScopedVariable stopAt("YO_STOP_AT_WRITE_TO", stage.mark);
  std::vector<std::string> args = {"-c", "exec \"$0\" \"$@\" < t.txt", YOFIND_EXE};
  args.insert(args.end(), stage.args.begin(), stage.args.end());
  return test_support::StartProgram("/bin/sh", args, f, "run");
}

const char* SignalName(int sig) {
  return sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : sig == SIGHUP ? "SIGHUP" : "SIGPIPE";
}

class InterruptedCheck : public testing::TestWithParam<std::tuple<Stage, int>> {};

TEST_P(InterruptedCheck, RemovesItsTemporaryFilesAndEndsByTheSignal) {
  const auto& [stage, sig] = GetParam();
  const CaseFolder f;
  const bool inWindows1251 = std::find(stage.args.begin(), stage.args.end(), "windows-1251") != stage.args.end();
  const std::string text = inWindows1251 ? test_support::InEncoding(LongText(), "windows-1251") : LongText();
  f.Write("t.txt", text);
  std::vector<std::string> inputs = {"t.txt"};
  int listWriter = -1;
  if (stage.hold == Hold::kAtTheMerge) {
    ASSERT_EQ(::mkfifo(f.Path("list.fifo").c_str(), 0600), 0);
    // Read and write, so that the pipe never ends while this end is open.
    listWriter = ::open(f.Path("list.fifo").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(listWriter, 0);
    ASSERT_EQ(::write(listWriter, kYoList.data(), kYoList.size()), static_cast<ssize_t>(kYoList.size()));
    inputs.push_back("list.fifo");
  } else {
    f.Write("kelmora_forms_e.txt", kYoList);
    inputs.push_back("kelmora_forms_e.txt");
  }
  ASSERT_EQ(FilesUnder(f.Tmp()), std::vector<std::string>{});

  pid_t pid = -1;
  if (stage.hold == Hold::kAtWrite) {
    pid = StartHeldAtWrite(stage, f);
    ASSERT_TRUE(test_support::WaitUntilStopped(pid)) << "the run ended before it wrote " << stage.mark;
  } else {
    pid = test_support::StartProgram(YOFIND_EXE, stage.args, f, "run");
    // Until the word list is written (a bound only for a broken run): the merge then waits.
    for (int tries = 0; !f.Exists(stage.mark) && tries < 60'000; ++tries) ::usleep(1000);
  }
  // Held where the stage's file is there.
  const std::vector<std::string> held = stage.markInPrivateFolder ? FilesUnder(f.Tmp()) : f.Names();
  EXPECT_TRUE(AnyNameHolds(held, stage.mark.substr(stage.mark[0] == '/' ? 1 : 0))) << testing::PrintToString(held);

  ASSERT_EQ(::kill(pid, sig), 0);
  if (stage.hold == Hold::kAtWrite) {
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
  }
  const test_support::RunResult run = test_support::WaitForProgram(pid, f, "run");
  if (listWriter >= 0) ::close(listWriter);
  EXPECT_EQ(run.signal, sig) << run.stdErr;

  EXPECT_EQ(FilesUnder(f.Tmp()), std::vector<std::string>{});
  std::vector<std::string> expected = inputs;
  expected.insert(expected.end(), stage.outputs.begin(), stage.outputs.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(f.Names(), expected);
  EXPECT_EQ(f.Read("t.txt"), text);
}

INSTANTIATE_TEST_SUITE_P(StagesAndSignals, InterruptedCheck,
                         testing::Combine(testing::ValuesIn(Stages()),
                                          testing::Values(SIGINT, SIGTERM, SIGHUP, SIGPIPE)),
                         [](const testing::TestParamInfo<std::tuple<Stage, int>>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + SignalName(std::get<1>(info.param));
                         });

// A program reading the places from standard output that stops reading ends the check by
// SIGPIPE: the copy of standard input goes with it.
TEST(InterruptedCheckOutput, AReaderThatStopsLeavesNoCopyOfStandardInput) {
  const CaseFolder f;
  f.Write("kelmora_forms_e.txt", kYoList);
  f.Write("t.txt", LongText());
  const test_support::RunResult run =
      test_support::RunProgram("/bin/sh",
                               {"-c", "\"$0\" --where - < t.txt | head -c 10 >/dev/null; exit \"$?\"", YOFIND_EXE}, f);
  EXPECT_EQ(run.status, 0) << run.stdErr;
  EXPECT_EQ(run.stdErr, "");
  EXPECT_EQ(FilesUnder(f.Tmp()), std::vector<std::string>{});
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"kelmora_forms_e.txt", "t.txt"}));
}

}  // namespace
