// What yofind writes, and where it refuses to, through the real program: a text that can be
// read only once (a named pipe), the permission bits of the outputs, the folders of the
// outputs checked before any text is read, a corrected copy refused in an encoding that is
// not the text's, and the notices of a run told once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/InEncoding.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using test_support::CaseFolder;
using test_support::RunProgram;
using test_support::RunResult;
using test_support::Utf8File;

const std::string kYoList = Utf8File({"ёлка, ёлка", "ещё, ещё", "мёд, мёд"});
const std::string kText = "Мы еще придем. Елка стоит,\nмед сладок.\n";

// yofind in f's work folder with standard input from the file input there, as a shell runs
// it after `umask`.
RunResult YofindWith(const CaseFolder& f, const std::vector<std::string>& args, const std::string& input = "/dev/null",
                     const std::string& umask = "022", rlim_t fileSizeLimit = 0) {
  std::vector<std::string> shellArgs = {"-c", "umask " + umask + " && exec \"$0\" \"$@\" < '" + input + "'",
                                        YOFIND_EXE};
  shellArgs.insert(shellArgs.end(), args.begin(), args.end());
  return RunProgram("/bin/sh", shellArgs, f, fileSizeLimit);
}

// ---- A named pipe given to --where or --restore is read once, as standard input is, and
// gives the outputs a plain file of the same bytes gives.

struct PipeCase {
  const char* name;
  std::vector<std::string> args;  // the text p.txt follows
};

void PrintTo(const PipeCase& c, std::ostream* os) { *os << c.name; }

class PipeText : public testing::TestWithParam<PipeCase> {};

// The run's outputs: status, standard output and error, and the files it wrote.
struct Outputs {
  RunResult run;
  std::vector<std::string> names;
  std::string hits, copy;
};

Outputs TakeOutputs(const CaseFolder& f, const RunResult& run) {
  Outputs out{run, f.Names(), f.Exists("p_hits.txt") ? f.Read("p_hits.txt") : "",
              f.Exists("p_yo.txt") ? f.Read("p_yo.txt") : ""};
  fs::remove(f.Path("p_hits.txt"));
  fs::remove(f.Path("p_yo.txt"));
  return out;
}

TEST_P(PipeText, IsReadOnceAndGivesThePlainFilesOutputs) {
  const PipeCase& c = GetParam();
  const CaseFolder f;
  f.Write("kelmora_forms_e.txt", kYoList);
  f.Write("mine_hits.txt", Utf8File({"Words in mine", "", "еще                                     1: ещё, ещё"}));
  std::vector<std::string> args = c.args;
  args.push_back("p.txt");
  f.Write("p.txt", kText);
  const Outputs plain = TakeOutputs(f, RunProgram(YOFIND_EXE, args, f));
  ASSERT_EQ(plain.run.status, 0) << plain.run.stdErr;

  fs::remove(f.Path("p.txt"));
  ASSERT_EQ(::mkfifo(f.Path("p.txt").c_str(), 0644), 0);
  const pid_t pid = test_support::StartProgram(YOFIND_EXE, args, f, "run");
  // Blocks until the program opens the pipe; a second opening would wait for ever.
  const int writer = ::open(f.Path("p.txt").c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, kText.data(), kText.size()), static_cast<ssize_t>(kText.size()));
  ::close(writer);
  // A bound only for a run that hangs.
  const auto running = [pid] {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
  };
  int tries = 0;
  for (; running() && tries < 30'000; ++tries) ::usleep(1000);
  if (tries == 30'000) ::kill(pid, SIGKILL);
  const Outputs piped = TakeOutputs(f, test_support::WaitForProgram(pid, f, "run"));
  EXPECT_EQ(piped.run.signal, 0) << "the run on the pipe hung";
  EXPECT_EQ(piped.run.status, 0) << piped.run.stdErr;
  EXPECT_EQ(piped.run.stdOut, plain.run.stdOut);
  EXPECT_EQ(piped.run.stdErr, plain.run.stdErr);
  EXPECT_EQ(piped.names, plain.names);
  EXPECT_EQ(piped.hits, plain.hits);
  EXPECT_EQ(piped.copy, plain.copy);
  EXPECT_TRUE(f.LeftoverPartFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Options, PipeText,
                         testing::Values(PipeCase{"Where", {"--where"}}, PipeCase{"Restore", {"--restore"}},
                                         PipeCase{"WhereAndRestore", {"--where", "--restore"}},
                                         PipeCase{"RestoreFrom", {"--restore-from", "mine_hits.txt"}},
                                         PipeCase{"Check", {}}),
                         [](const testing::TestParamInfo<PipeCase>& info) { return std::string(info.param.name); });

// ---- The hits file and the copy are no wider open than the text, and the umask holds.

struct ModeCase {
  mode_t text;
  const char* umask;
  mode_t outputs;
};

TEST(OutputModes, NoWiderThanTheTextAndTheUmask) {
  const ModeCase cases[] = {
      {0600, "022", 0600}, {0640, "022", 0640}, {0644, "022", 0644},
      {0644, "077", 0600}, {0666, "022", 0644}, {0755, "022", 0644},
  };
  for (const ModeCase& c : cases) {
    const CaseFolder f;
    f.Write("kelmora_forms_e.txt", kYoList);
    for (const char* name : {"t.txt", "u.txt"}) {
      f.Write(name, kText);
      ASSERT_EQ(::chmod(f.Path(name).c_str(), c.text), 0);
    }
    const auto modeOf = [&](const std::string& name) {
      struct stat st {};
      EXPECT_EQ(::stat(f.Path(name).c_str(), &st), 0) << name;
      return st.st_mode & 07777;
    };
    // One text with its copy; two texts checked at once, their hits files committed together.
    const RunResult restore = YofindWith(f, {"--restore", "t.txt"}, "/dev/null", c.umask);
    ASSERT_EQ(restore.status, 0) << restore.stdErr;
    EXPECT_EQ(modeOf("t_hits.txt"), c.outputs) << std::oct << c.text << " " << c.umask;
    EXPECT_EQ(modeOf("t_yo.txt"), c.outputs) << std::oct << c.text << " " << c.umask;
    fs::remove(f.Path("t_hits.txt"));
    const RunResult both = YofindWith(f, {"t.txt", "u.txt"}, "/dev/null", c.umask);
    ASSERT_EQ(both.status, 0) << both.stdErr;
    EXPECT_EQ(modeOf("t_hits.txt"), c.outputs) << std::oct << c.text << " " << c.umask;
    EXPECT_EQ(modeOf("u_hits.txt"), c.outputs) << std::oct << c.text << " " << c.umask;
  }
}

// ---- An output whose folder cannot take it is refused before any text is read.

TEST(OutputFolders, ASummaryThatCannotBeWrittenIsRefusedBeforeAnyText) {
  struct Case {
    const char* summary;
    const char* reason;
  } cases[] = {{"nodir/s.txt", "No such file or directory"}, {"t.txt/s.txt", "Not a directory"}};
  for (const Case& c : cases) {
    const CaseFolder f;
    f.Write("kelmora_forms_e.txt", kYoList);
    f.Write("t.txt", kText);
    f.Write("u.txt", kText);
    // The second run meets what the first left: nothing.
    for (int run = 0; run < 2; ++run) {
      const RunResult refused = RunProgram(YOFIND_EXE, {"--summary", c.summary, "t.txt", "u.txt"}, f);
      EXPECT_EQ(refused.status, 1) << c.summary;
      EXPECT_EQ(refused.stdErr, std::string("Cannot create ") + c.summary + ": " + c.reason + "\n");
      EXPECT_EQ(f.Names(), (std::vector<std::string>{"kelmora_forms_e.txt", "t.txt", "u.txt"}));
    }
  }
}

TEST(OutputFolders, ASummaryOfNoCheckedTextIsNotWritten) {
  const CaseFolder f;
  f.Write("kelmora_forms_e.txt", kYoList);
  f.Write("t.txt", kText);
  f.Write("t_hits.txt", "mine");
  const RunResult run = RunProgram(YOFIND_EXE, {"--summary", "s.txt", "t.txt", "missing.txt"}, f);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.stdErr, "t.txt: File " + f.Path("t_hits.txt") +
                            " already exists. Not overwritten.\nmissing.txt: File does not exist.\n");
  EXPECT_FALSE(f.Exists("s.txt"));
  EXPECT_EQ(f.Read("t_hits.txt"), "mine");
}

// ---- A corrected copy in an encoding that is not the text's is refused; in the text's
// own it is written.

const std::string kProse =
    "Шел снег. Мы еще долго шли по лесу, и елка у дороги стояла вся белая. Дома нас ждал чай "
    "с медом, и все были рады, что мы вернулись до темноты. Шутили, пели, читали вслух. Потом пришел Борис.\n";

struct EncodingCase {
  const char* textIn;  // the text's own encoding
  const char* given;   // --encoding
  bool written;
  const char* notices = "";  // of the check, before the refusal
  bool corpusReadingToo = true;
};

TEST(CopyInAnEncoding, IsWrittenOnlyInTheTextsOwnEncoding) {
  const EncodingCase cases[] = {
      {"windows-1251", "windows-1251", true},
      {"KOI8-R", "koi8-r", true},
      // ",version=1" writes a mark before the text, and reads one.
      {"UTF-16LE", "UTF-16LE,version=1", true},
      {"UTF-16LE,version=1", "UTF-16LE,version=1", true},
      {"UTF-16BE,version=1", "UTF-16BE,version=1", true},
      {"UTF-16LE,version=1", "UTF-16LE", true},
      {"UTF-16", "UTF-16", true},
      // "Ш" is 0x98 in MacCyrillic, where windows-1251 has no character.
      {"x-mac-cyrillic", "windows-1251", false},
      // "Б", "Н", "П", "Р", "Э" of cp866 are holes of windows-1252 (the corpus reading halts
      // at its "«", which is "л" in cp866).
      {"ibm-866", "windows-1252", false, "t.txt: Liosta Focal: n\u00ed bhfuarthas dadaidh.\n", false},
  };
  const std::string corrected =
      "Шел снег. Мы ещё долго шли по лесу, и ёлка у дороги стояла вся белая. Дома нас ждал чай "
      "с мёдом, и все были рады, что мы вернулись до темноты. Шутили, пели, читали вслух. Потом пришел Борис.\n";
  for (const EncodingCase& c : cases) {
    const CaseFolder f;
    f.Write("kelmora_forms_e.txt", Utf8File({"ёлка, ёлка", "ещё, ещё", "мёдом, мёд"}));
    const std::string text = test_support::InEncoding(kProse, c.textIn);
    f.Write("t.txt", text);
    for (const bool plain : {false, true}) {
      if (!plain && !c.corpusReadingToo) continue;
      std::vector<std::string> args = {"--encoding", c.given, "--restore", "t.txt"};
      if (plain) args.insert(args.begin(), "--plain");
      const RunResult run = RunProgram(YOFIND_EXE, args, f);
      if (c.written) {
        EXPECT_EQ(run.status, 0) << c.textIn << ": " << run.stdErr;
        EXPECT_EQ(f.Read("t_yo.txt"), test_support::InEncoding(corrected, c.textIn)) << c.textIn;
      } else {
        EXPECT_EQ(run.status, 1) << c.textIn;
        EXPECT_EQ(run.stdErr, std::string(c.notices) +
                                  "t.txt: Cannot write a corrected copy of t.txt: some of its bytes are not "
                                  "characters of " +
                                  c.given + ", so it is not in that encoding.\n");
        EXPECT_FALSE(f.Exists("t_yo.txt")) << c.textIn;
      }
      EXPECT_EQ(f.Read("t.txt"), text);
      fs::remove(f.Path("t_hits.txt"));
      fs::remove(f.Path("t_yo.txt"));
    }
  }
}

// Read as UTF-8, a text in a single-byte Cyrillic encoding gets the detector's proposal
// with how sure it is: the detector cannot tell MacCyrillic from windows-1251, and does not
// know cp866.
TEST(EncodingAdvice, SaysHowSureTheDetectorIs) {
  struct Case {
    const char* textIn;
    const char* proposed;  // a pattern
  } cases[] = {{"windows-1251", "windows-1251"},
               {"x-mac-cyrillic", "windows-1251"},
               // The detector has no cp866: it proposes a Western code page.
               {"ibm-866", "windows-125[0-9]"}};
  std::string prose;
  for (int k = 0; k < 8; ++k) prose += kProse;
  for (const Case& c : cases) {
    const CaseFolder f;
    f.Write("kelmora_forms_e.txt", kYoList);
    f.Write("t.txt", test_support::InEncoding(prose, c.textIn));
    const RunResult run = RunProgram(YOFIND_EXE, {"t.txt"}, f);
    EXPECT_EQ(run.status, 1) << c.textIn;
    const std::regex advice(
        "t\\.txt: The text " + f.Path("t.txt") +
        " is not UTF-8: its first [0-9]+ bytes hold [0-9]+ invalid UTF-8 sequences\\. ICU's charset detector takes "
        "it for " +
        c.proposed +
        ", but is not sure \\(confidence [0-4]?[0-9] of 100; check that the text reads right in it\\): read it "
        "with --encoding " +
        c.proposed + "\\.\n");
    EXPECT_TRUE(std::regex_match(run.stdErr, advice)) << c.textIn << ": " << run.stdErr;
    EXPECT_FALSE(f.Exists("t_hits.txt"));
  }
}

// ---- The notices of the reading come once, though --where and --restore read the text
// twice.

TEST(ReadingNotices, ComeOnceWithThePlacesAndTheCopy) {
  std::string text;
  for (int line = 0; line < 250'000; ++line) text += line == 7 ? std::string("еще\0мед\n", 8) : "еще елка\n";
  const std::string notices =
      "t.txt: Rabhadh! Tá carachtar hex 00 sa téacs, cuirfear spás ina áit.\n"
      "t.txt: 100000 líne léite go sea\n"
      "t.txt: 200000 líne léite go sea\n";
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, {"--where"}, {"--restore"}, {"--where", "--restore"}}) {
    const CaseFolder f;
    f.Write("kelmora_forms_e.txt", kYoList);
    f.Write("t.txt", text);
    std::vector<std::string> args = options;
    args.push_back("t.txt");
    const RunResult run = RunProgram(YOFIND_EXE, args, f);
    EXPECT_EQ(run.status, 0) << run.stdErr;
    EXPECT_EQ(run.stdErr, notices) << testing::PrintToString(options);
  }
}

// ---- Standard input: a failure names no temporary file, and leaves nothing in the private
// folder, not even a folder.

TEST(StandardInput, AFailureLeavesNothingAndNamesTheFolder) {
  const CaseFolder f;
  f.Write("kelmora_forms_e.txt", kYoList);
  std::string text;
  for (int line = 0; line < 2'000; ++line) text += "Мы еще придем.\n";
  f.Write("t.txt", text);
  const std::string privateFolder = f.Tmp() + "/yofind-" + std::to_string(::geteuid()) + "/";
  // A copy of standard input that the disk cannot take.
  const RunResult full = YofindWith(f, {"-"}, "t.txt", "022", 4096);
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.stdErr, "-: Cannot create a file in " + privateFolder + ": File too large\n");
  EXPECT_TRUE(fs::is_empty(privateFolder));
  fs::remove(privateFolder);
  // Standard input that cannot be read.
  const RunResult folder = YofindWith(f, {"--restore", "-"}, ".");
  EXPECT_EQ(folder.status, 1);
  EXPECT_EQ(folder.stdErr, "-: Cannot read standard input: Is a directory\n");
  EXPECT_TRUE(fs::is_empty(f.Tmp()));
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"kelmora_forms_e.txt", "t.txt"}));
}

}  // namespace
