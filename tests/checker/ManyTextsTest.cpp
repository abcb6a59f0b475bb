// Several texts in one run of the real program: what each text gets is what a run on it
// alone gives (standard error, hits file, status), the summary of all texts together, and
// several runs at once sharing the private temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"
#include "tests/support/ScratchFolder.h"

namespace {

using test_support::CaseFolder;
using test_support::RunResult;
using test_support::Utf8File;
using Names = std::vector<std::string>;

const std::string kYoList =
    Utf8File({"всё, весь — все, весь", "её, она", "ёлка, ёлка — елка, елка", "ёж, ёж", "зелёный, зелёный", "пёс, пёс"});

RunResult Yofind(const CaseFolder& folder, const Names& args) {
  return test_support::RunProgram(YOFIND_EXE, args, folder);
}

// Every file below the folder, by its path from there, with its bytes.
std::map<std::string, std::string> FilesBelow(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    if (entry.is_regular_file())
      files[std::filesystem::relative(entry.path(), root).string()] = test_support::ReadBytes(entry.path());
  return files;
}

// The private temporary folder of the case's runs holds nothing once they are over.
void ExpectNoTemporaryFileLeft(const CaseFolder& folder) {
  EXPECT_EQ(test_support::ListNames(folder.Tmp() + "/yofind-" + std::to_string(::geteuid())), Names{});
}

struct SeveralTextsCase {
  std::string name;
  std::map<std::string, std::string> files;  // written into the work folder
  Names texts;
  std::map<std::string, std::string> links = {};  // symbolic links made there: name, target
};

std::vector<SeveralTextsCase> CorpusCases() {
  return {
      {"TextsWithMessages",
       {{"one.txt", "все ее " + std::string("е") + std::string(40, 'x') + "\n"},
        {"two.txt", "кот\n"},
        {"three.txt", std::string("елка\0все\n", 16)}},
       {"one.txt", "two.txt", "three.txt"}},
      {"AHaltingTextAmongGoodOnes",
       {{"good1.txt", "все елка\n"}, {"halt.txt", "все «лемма\n"}, {"good2.txt", "ее пес\n"}},
       {"good1.txt", "halt.txt", "good2.txt"}},
      {"AMissingText", {{"here.txt", "зеленый еж\n"}}, {"here.txt", "missing.txt", "here.txt"}},
      {"TheSameBaseNameInTwoFolders",
       {{"a/t.txt", "все\n"}, {"b/t.txt", "елка\n"}, {"b/t.md", "пес\n"}},
       {"a/t.txt", "b/t.txt", "b/t.md"}},
      {"TheSameTextTwice", {{"t.txt", "все ее\n"}, {"u.txt", "елка\n"}}, {"t.txt", "u.txt", "t.txt"}},
      {"AnExistingHitsFile", {{"t.txt", "все\n"}, {"t_hits.txt", "old"}, {"u.txt", "еж\n"}}, {"t.txt", "u.txt"}},
      // One folder by two paths: the second text's hits file is the first one's, found
      // there when its check begins or, checked at once, when it is put in place.
      {"OneHitsFileByTwoPaths",
       {{"a/t.txt", "все ее\n"}, {"u.txt", "елка\n"}},
       {"a/t.txt", "b/t.txt", "u.txt"},
       {{"b", "a"}}},
  };
}

void WriteFiles(const CaseFolder& folder, const std::map<std::string, std::string>& files,
                const std::map<std::string, std::string>& links = {}) {
  folder.Write("kelmora_forms_e.txt", kYoList);
  for (const auto& [name, bytes] : files) {
    std::filesystem::create_directories(std::filesystem::path(folder.Path(name)).parent_path());
    folder.Write(name, bytes);
  }
  for (const auto& [name, target] : links) std::filesystem::create_directory_symlink(target, folder.Path(name));
}

class SeveralTexts : public testing::TestWithParam<SeveralTextsCase> {};

TEST_P(SeveralTexts, GiveEachTextWhatARunOnItAloneGives) {
  const SeveralTextsCase& c = GetParam();
  // All at once.
  const CaseFolder together;
  WriteFiles(together, c.files, c.links);
  const RunResult all = Yofind(together, c.texts);
  ExpectNoTemporaryFileLeft(together);
  // One run per text, one after the other, in a folder of the same path-length-free layout:
  // the texts' paths are compared relative to their folders.
  const CaseFolder alone;
  WriteFiles(alone, c.files, c.links);
  std::string stdErr;
  bool anyFailed = false;
  for (const auto& text : c.texts) {
    const RunResult one = Yofind(alone, {text});
    stdErr += one.stdErr;
    anyFailed = anyFailed || one.status != 0;
  }
  ExpectNoTemporaryFileLeft(alone);
  EXPECT_EQ(all.status, anyFailed ? 1 : 0);
  // Messages and hits headers name the folder; each side is read against its own.
  const auto relative = [](std::string text, const CaseFolder& folder) {
    for (std::size_t at; (at = text.find(folder.Work())) != std::string::npos;)
      text.replace(at, folder.Work().size(), "{work}");
    return text;
  };
  EXPECT_EQ(relative(all.stdErr, together), relative(stdErr, alone));
  auto filesTogether = FilesBelow(together.Work());
  auto filesAlone = FilesBelow(alone.Work());
  for (auto& [name, bytes] : filesTogether) bytes = relative(bytes, together);
  for (auto& [name, bytes] : filesAlone) bytes = relative(bytes, alone);
  EXPECT_EQ(filesTogether, filesAlone);
  // The case is not empty: some text got a hits file.
  EXPECT_GT(filesAlone.size(), c.files.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SeveralTexts, testing::ValuesIn(CorpusCases()),
                         [](const testing::TestParamInfo<SeveralTextsCase>& info) { return info.param.name; });

// The hits lines of a hits file: everything after its header and the empty line.
std::string HitLines(const std::string& hitsFile) {
  const std::size_t afterHeader = hitsFile.find("\r\n\r\n");
  return afterHeader == std::string::npos ? std::string("no header") : hitsFile.substr(afterHeader + 4);
}

struct SummaryCase {
  std::string name;
  Names texts;  // text.txt files t0.txt, t1.txt, ... with these contents
};

class Summary : public testing::TestWithParam<SummaryCase> {};

TEST_P(Summary, HasTheHitsOfAllTheTextsAsOneWithTheCountsAddedUp) {
  const SummaryCase& c = GetParam();
  const CaseFolder folder;
  folder.Write("kelmora_forms_e.txt", kYoList);
  Names args = {"--summary", "corpus.txt"};
  std::string all;
  for (std::size_t i = 0; i < c.texts.size(); ++i) {
    const std::string name = "t" + std::to_string(i) + ".txt";
    folder.Write(name, c.texts[i]);
    args.push_back(name);
    all += c.texts[i];
  }
  folder.Write("all.txt", all);
  const RunResult run = Yofind(folder, args);
  EXPECT_EQ(run.status, 0) << run.stdErr;
  const RunResult whole = Yofind(folder, {"all.txt"});
  ASSERT_EQ(whole.status, 0) << whole.stdErr;
  const std::string summary = folder.Read("corpus.txt");
  const std::string header =
      "\xEF\xBB\xBFWords in " + std::to_string(c.texts.size()) + " texts with near-homographs in “ё”\r\n\r\n";
  EXPECT_EQ(summary.substr(0, header.size()), header);
  const std::string hits = HitLines(folder.Read("all_hits.txt"));
  EXPECT_FALSE(hits.empty());
  EXPECT_EQ(HitLines(summary), hits);
  // Each text still has its own hits file.
  for (std::size_t i = 0; i < c.texts.size(); ++i) EXPECT_TRUE(folder.Exists("t" + std::to_string(i) + "_hits.txt"));
  ExpectNoTemporaryFileLeft(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Summary,
    testing::Values(SummaryCase{"TextsSharingWords", {"все ее все\n", "Все елка все\n", "ее ее пес\n"}},
                    SummaryCase{"TextsSharingNone", {"все\n", "елка еж\n", "зеленый\n"}},
                    SummaryCase{"WithATextWithoutWords", {"все елка\n", "кот\n", "ее Ее еЕ\n"}},
                    SummaryCase{"ManyTexts", {"все\n", "все\n", "все\n", "все\n", "все\n", "все\n",      "все\n",
                                              "все\n", "все\n", "все\n", "все\n", "все\n", "все\n",      "все\n",
                                              "все\n", "все\n", "все\n", "все\n", "все\n", "ёлка елка\n"}}),
    [](const testing::TestParamInfo<SummaryCase>& info) { return info.param.name; });

TEST(SummaryFile, ThatExistsIsRefusedBeforeAnyTextIsRead) {
  const CaseFolder folder;
  folder.Write("kelmora_forms_e.txt", kYoList);
  folder.Write("t.txt", "кот\n");  // would show the no-word message if read
  folder.Write("corpus.txt", "old");
  const RunResult run = Yofind(folder, {"--summary", "corpus.txt", "t.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.stdErr, "File corpus.txt already exists. Not overwritten.\n");
  EXPECT_EQ(folder.Read("corpus.txt"), "old");
  EXPECT_EQ(folder.Names(), (Names{"corpus.txt", "kelmora_forms_e.txt", "t.txt"}));
}

TEST(SeveralTextsYoList, ErrorComesOnceAndNothingOfAnyText) {
  // The list is read while the texts are; a list that cannot be opened is refused before
  // any text is read, one whose reading fails later all the same leaves no trace of a text.
  const struct {
    std::string list;
    std::string message;
  } cases[] = {
      {"absent.txt", "Cannot open absent.txt: No such file or directory"},
      {"folder", "Cannot read folder: Is a directory"},
      {"/proc/self/mem", "Cannot read /proc/self/mem: Input/output error"},
  };
  for (const auto& c : cases) {
    const CaseFolder folder;
    std::filesystem::create_directory(folder.Path("folder"));
    folder.Write("a.txt", "кот е" + std::string(40, 'x') + "\n");  // a text with a message of its own
    folder.Write("b.txt", "все\n");
    // A pipe no one writes to: opening it would wait for ever, so it is not opened.
    ASSERT_EQ(::mkfifo(folder.Path("pipe").c_str(), 0600), 0);
    const RunResult run = Yofind(folder, {"--yo-list", c.list, "a.txt", "pipe", "b.txt"});
    EXPECT_EQ(run.status, 1) << c.list;
    EXPECT_EQ(run.stdErr, c.message + "\n");
    EXPECT_EQ(folder.Names(), (Names{"a.txt", "b.txt", "folder", "pipe"}));
  }
}

// Runs of the program in different folders at once, all with one TMPDIR, as a script that
// checks many texts in parallel starts them: each gets what it gets alone.
TEST(RunsAtOnce, EachGetsWhatItGetsAlone) {
  constexpr int kRuns = 6;
  const test_support::ScratchFolder shared;
  std::vector<std::unique_ptr<CaseFolder>> folders;
  std::string script;
  for (int k = 0; k < kRuns; ++k) {
    folders.push_back(std::make_unique<CaseFolder>());
    const CaseFolder& f = *folders.back();
    f.Write("kelmora_forms_e.txt", kYoList);
    // Words of this run alone, many of them, so that the runs overlap.
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "е" + std::to_string(k) + "x" + std::to_string(i % 500) + " все\n";
    f.Write("text.txt", text);
    script += "(cd '" + f.Work() + "' && TMPDIR='" + shared.Root() + "' '" YOFIND_EXE "' text.txt 2>'" + f.Root() +
              "/err.txt') &\n";
  }
  script += "wait\n";
  ASSERT_EQ(std::system(script.c_str()), 0);
  for (int k = 0; k < kRuns; ++k) {
    const CaseFolder& f = *folders[k];
    SCOPED_TRACE(k);
    EXPECT_EQ(test_support::ReadBytes(f.Root() + "/err.txt"), "");
    const std::string together = f.Read("text_hits.txt");
    std::filesystem::remove(f.Path("text_hits.txt"));
    const RunResult alone = Yofind(f, {"text.txt"});
    EXPECT_EQ(alone.status, 0);
    EXPECT_EQ(together, f.Read("text_hits.txt"));
    EXPECT_NE(together.find("все"), std::string::npos);
    EXPECT_EQ(f.Names(), (Names{"kelmora_forms_e.txt", "text.txt", "text_hits.txt"}));
  }
  EXPECT_EQ(test_support::ListNames(shared.Root() + "/yofind-" + std::to_string(::geteuid())), Names{});
}

// Under a low open-file limit the texts wait for descriptors: each gets what it gets with
// the usual limit, none fails with "Too many open files".
TEST(ManyTextsUnderALowOpenFileLimit, EachGetsWhatItGetsWithTheUsualLimit) {
  constexpr int kTexts = 300;
  // Named so that the shell's t*.txt gives them in the order of the run with the usual limit.
  const auto name = [](int k, const char* tail) {
    const std::string number = std::to_string(k);
    return "t" + std::string(3 - number.size(), '0') + number + tail;
  };
  for (const int limit : {64, 16}) {
    SCOPED_TRACE(limit);
    const CaseFolder folder;
    folder.Write("kelmora_forms_e.txt", kYoList);
    for (int k = 0; k < kTexts; ++k) folder.Write(name(k, ".txt"), "все ее елка " + std::to_string(k) + "\n");
    const std::string limited = folder.Root() + "/limited";
    const std::string script = "cd '" + folder.Work() + "' && TMPDIR='" + folder.Tmp() + "' sh -c 'ulimit -n " +
                               std::to_string(limit) + " && exec \"$0\" --summary s.txt t*.txt' '" YOFIND_EXE "' 2>'" +
                               limited + ".err'";
    ASSERT_EQ(std::system(script.c_str()), 0) << test_support::ReadBytes(limited + ".err");
    std::filesystem::create_directory(limited);
    for (int k = 0; k < kTexts; ++k) {
      const std::string hits = name(k, "_hits.txt");
      std::filesystem::rename(folder.Path(hits), limited + "/" + hits);
    }
    std::filesystem::rename(folder.Path("s.txt"), limited + "/s.txt");
    Names args = {"--summary", "s.txt"};
    for (int k = 0; k < kTexts; ++k) args.push_back(name(k, ".txt"));
    const RunResult usual = Yofind(folder, args);
    EXPECT_EQ(usual.status, 0);
    EXPECT_EQ(test_support::ReadBytes(limited + ".err"), usual.stdErr);
    for (int k = 0; k < kTexts; ++k) {
      const std::string hits = name(k, "_hits.txt");
      EXPECT_EQ(test_support::ReadBytes(limited + "/" + hits), folder.Read(hits)) << hits;
    }
    EXPECT_EQ(test_support::ReadBytes(limited + "/s.txt"), folder.Read("s.txt"));
    ExpectNoTemporaryFileLeft(folder);
  }
}

}  // namespace

namespace {

TEST(SummaryFile, IsNotMadeWithPlacesOrACorrectedCopy) {
  for (const Names& extra : {Names{"--where"}, Names{"--restore"}, Names{"-"}}) {
    const CaseFolder folder;
    folder.Write("kelmora_forms_e.txt", kYoList);
    folder.Write("t.txt", "все\n");
    Names args = {"--summary", "corpus.txt", "t.txt"};
    args.insert(args.end(), extra.begin(), extra.end());
    const RunResult run = Yofind(folder, args);
    EXPECT_EQ(run.status, 2) << extra[0];
    EXPECT_EQ(run.stdErr,
              "yofind: --summary cannot be used with --where, --restore, --restore-from or TEXT \"-\"\n"
              "Try 'yofind --help'.\n");
    EXPECT_EQ(folder.Names(), (Names{"kelmora_forms_e.txt", "t.txt"}));
  }
}

// Texts checked one after the other (here with their places) go on after a failed one too.
TEST(TextsOneAfterTheOther, GoOnAfterAFailureAndEndWithStatusOne) {
  const CaseFolder folder;
  folder.Write("kelmora_forms_e.txt", kYoList);
  folder.Write("a.txt", "все\n");
  folder.Write("b.txt", "ее\n");
  const RunResult run = Yofind(folder, {"--where", "a.txt", "missing.txt", "b.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.stdErr, "missing.txt: File does not exist.\n");
  EXPECT_NE(run.stdOut.find("a.txt:1:1: "), std::string::npos) << run.stdOut;
  EXPECT_NE(run.stdOut.find("b.txt:1:1: "), std::string::npos) << run.stdOut;
  EXPECT_TRUE(folder.Exists("a_hits.txt"));
  EXPECT_TRUE(folder.Exists("b_hits.txt"));
}

}  // namespace
