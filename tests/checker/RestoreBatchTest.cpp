// The places and the corrected copy through the real program: the copy beside the hits
// file, its refusal to overwrite, and the filter from standard input to standard output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Encodings.h"
#include "platform/Utf.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ScratchFolder.h"

namespace {

using test_support::Utf8File;

const std::string kText = "Всё ль Елка? ЕЩЕ её\r\nелка, мед. и все\n";

class RestoreBatch : public ::testing::Test {
 protected:
  RestoreBatch() {
    folder_.Write("kelmora_forms_e.txt", Utf8File({"всё, весь — все, весь", "ёлка, ёлка", "ещё, ещё", "мёд, мёд"}));
    folder_.Write("text.txt", kText);
  }
  // Runs yofind in the work folder with standard input from the file `input` there (none:
  // /dev/null); standard output and error go to files beside work/.
  int Yofind(const std::string& args, const std::string& input = {}) const {
    const std::string command = "cd '" + folder_.Work() + "' && TMPDIR='" + folder_.Tmp() + "' '" YOFIND_EXE "' " +
                                args + " <" + (input.empty() ? "/dev/null" : input) + " >'" + folder_.Root() +
                                "/out' 2>'" + folder_.Root() + "/err'";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  std::string Out() const { return test_support::ReadBytes(folder_.Root() + "/out"); }
  std::string Err() const { return test_support::ReadBytes(folder_.Root() + "/err"); }
  const test_support::CaseFolder folder_;
};

TEST_F(RestoreBatch, PrintsThePlacesAndWritesTheCopyBesideTheHitsFile) {
  ASSERT_EQ(Yofind("--where --restore text.txt"), 0) << Err();
  EXPECT_EQ(Err(), "");
  EXPECT_EQ(Out(),
            "text.txt:1:8: Елка → Ёлка\n"
            "text.txt:1:14: ЕЩЕ → ЕЩЁ\n"
            "text.txt:2:1: елка → ёлка\n"
            "text.txt:2:7: мед → мёд (abbreviation, left alone)\n"
            "text.txt:2:14: все → всё (homograph: все)\n");
  EXPECT_EQ(folder_.Read("text_yo.txt"), "Всё ль Ёлка? ЕЩЁ её\r\nёлка, мед. и все\n");
  EXPECT_TRUE(folder_.Exists("text_hits.txt"));
  EXPECT_TRUE(folder_.LeftoverPartFiles().empty());
}

TEST_F(RestoreBatch, RestoresExactlyTheWordsTheUsersHitsFileKeeps) {
  ASSERT_EQ(Yofind("text.txt"), 0) << Err();
  std::string hits = folder_.Read("text_hits.txt");
  // The user deletes the line of "Елка" and keeps "все", a homograph.
  const std::size_t line = hits.find("Елка ");
  ASSERT_NE(line, std::string::npos);
  hits.erase(line, hits.find('\n', line) + 1 - line);
  folder_.Write("mine.txt", hits);
  ASSERT_EQ(Yofind("--restore-from mine.txt text.txt"), 0) << Err();
  EXPECT_EQ(folder_.Read("text_yo.txt"), "Всё ль Елка? ЕЩЁ её\r\nёлка, мед. и всё\n");
}

TEST_F(RestoreBatch, ACopyOfAWindows1251TextStaysWindows1251) {
  const std::u16string text = platform::Utf8ToUtf16(kText);
  folder_.Write("w.txt", platform::EncodeText(text, "windows-1251"));
  for (const std::string reading : {"", "--plain "}) {
    std::remove(folder_.Path("w_hits.txt").c_str());
    std::remove(folder_.Path("w_yo.txt").c_str());
    ASSERT_EQ(Yofind(reading + "--encoding windows-1251 --restore w.txt"), 0) << Err();
    EXPECT_EQ(folder_.Read("w_yo.txt"),
              platform::EncodeText(u"Всё ль Ёлка? ЕЩЁ её\r\nёлка, мед. и все\n", "windows-1251"))
        << reading;
  }
}

TEST_F(RestoreBatch, RefusesACopyThatExists) {
  folder_.Write("text_yo.txt", "mine");
  EXPECT_EQ(Yofind("--restore text.txt"), 1);
  EXPECT_NE(Err().find("text_yo.txt already exists. Not overwritten."), std::string::npos) << Err();
  EXPECT_EQ(folder_.Read("text_yo.txt"), "mine");
}

TEST_F(RestoreBatch, TheFilterGivesTheSameBytesAndWritesNothing) {
  ASSERT_EQ(Yofind("--restore text.txt"), 0) << Err();
  const std::string copy = folder_.Read("text_yo.txt");
  const std::vector<std::string> names = folder_.Names();
  ASSERT_EQ(Yofind("--restore -", "text.txt"), 0) << Err();
  EXPECT_EQ(Out(), copy);
  ASSERT_EQ(Yofind("--restore-from text_hits.txt -", "text.txt"), 0) << Err();
  EXPECT_EQ(Out(), "Всё ль Ёлка? ЕЩЁ её\r\nёлка, мед. и всё\n");
  ASSERT_EQ(Yofind("--where -", "text.txt"), 0) << Err();
  EXPECT_EQ(Out().rfind("-:1:8: Елка → Ёлка\n", 0), 0u) << Out();
  // The hits file as the run on the file wrote it, its header naming "-".
  ASSERT_EQ(Yofind("-", "text.txt"), 0) << Err();
  const std::string hits = folder_.Read("text_hits.txt");
  EXPECT_EQ(Out(), "\xEF\xBB\xBFWords in - with near-homographs in “ё”" + hits.substr(hits.find("\r\n")));
  // Nothing new in the working folder, nothing left in the temporary one.
  EXPECT_EQ(folder_.Names(), names);
  const std::string privateTemp = folder_.Tmp() + "/yofind-" + std::to_string(::geteuid());
  EXPECT_EQ(std::system(("test -z \"$(ls -A '" + privateTemp + "')\"").c_str()), 0);
}

TEST_F(RestoreBatch, RefusesBothPlacesAndCopyOnStandardOutput) {
  EXPECT_EQ(Yofind("--where --restore -", "text.txt"), 2);
  EXPECT_EQ(Yofind("--restore --restore-from x text.txt"), 2);
  EXPECT_EQ(Yofind("--restore-from"), 2);
  EXPECT_FALSE(folder_.Exists("text_hits.txt"));
}

}  // namespace

// A "ё" in the wrong place: the places and the copy give the word its right spelling; the
// hits file of the same run stays what a run without --where gives.
TEST(MisplacedYo, IsPlacedAndCorrectedButNotInTheHitsFile) {
  struct Case {
    std::string text;
    std::string where;  // the places' lines, after "t.txt:"
    std::string copy;
  };
  const std::vector<Case> cases = {
      {"Бёрёза\n", "1:1: Бёрёза → Берёза\n", "Берёза\n"},
      {"бёреза\n", "1:1: бёреза → берёза\n", "берёза\n"},
      {"БЁРЕЗА и пёред\n", "1:1: БЁРЕЗА → БЕРЁЗА\n1:10: пёред → перёд (homograph: перед)\n", "БЕРЁЗА и пёред\n"},
      {"Берёза и ёлка\n", "", "Берёза и ёлка\n"},  // written right: no place
      {"ёёлка лёс\n", "", "ёёлка лёс\n"},          // the list has no such word
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const test_support::CaseFolder folder;
    folder.Write("kelmora_forms_e.txt", Utf8File({"берёза, берёза", "ёлка, ёлка", "перёд, перёд — перед, перед"}));
    folder.Write("t.txt", c.text);
    const auto run = [&](const std::string& args) {
      const std::string command = "cd '" + folder.Work() + "' && TMPDIR='" + folder.Tmp() + "' '" YOFIND_EXE "' " +
                                  args + " >'" + folder.Root() + "/out' 2>/dev/null";
      return std::system(command.c_str());
    };
    ASSERT_EQ(run("--plain t.txt"), 0);
    const std::string plainHits = folder.Read("t_hits.txt");
    std::remove((folder.Work() + "/t_hits.txt").c_str());
    ASSERT_EQ(run("--plain --where --restore t.txt"), 0);
    std::string where;
    for (std::size_t at = 0; at < c.where.size();) {
      const std::size_t end = c.where.find('\n', at) + 1;
      where += "t.txt:" + c.where.substr(at, end - at);
      at = end;
    }
    EXPECT_EQ(test_support::ReadBytes(folder.Root() + "/out"), where);
    EXPECT_EQ(folder.Read("t_yo.txt"), c.copy);
    EXPECT_EQ(folder.Read("t_hits.txt"), plainHits);
  }
}

// A homograph read from the words around it: --restore gives "ё" where the context reads
// "ё", --where says how and why; --no-context leaves every homograph as before.
TEST(HomographInContext, IsRestoredWhereTheContextReadsYoAndLeftElsewhere) {
  struct Case {
    std::string text;
    std::string copy;         // with the context
    std::string whereReason;  // the first place's note after "homograph: все"
  };
  const std::vector<Case> cases = {
      {"Это все равно.\n", "Это всё равно.\n", "; context: ё, after «Это»"},
      {"Вот и все.\n", "Вот и всё.\n", "; context: ё, after «Вот и»"},
      {"Все люди ушли.\n", "Все люди ушли.\n", "; context: е, before «люди»"},
      {"ВСЁ-ТАКИ ВСЕ РАВНО.\n", "ВСЁ-ТАКИ ВСЁ РАВНО.\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const test_support::CaseFolder folder;
    folder.Write("kelmora_forms_e.txt", Utf8File({"всё, весь — все, весь"}));
    folder.Write("t.txt", c.text);
    const auto run = [&](const std::string& args) {
      const std::string command = "cd '" + folder.Work() + "' && TMPDIR='" + folder.Tmp() + "' '" YOFIND_EXE "' " +
                                  args + " >'" + folder.Root() + "/out' 2>/dev/null";
      return std::system(command.c_str());
    };
    ASSERT_EQ(run("--plain --where --restore t.txt"), 0);
    EXPECT_EQ(folder.Read("t_yo.txt"), c.copy);
    const std::string where = test_support::ReadBytes(folder.Root() + "/out");
    if (!c.whereReason.empty()) {
      EXPECT_NE(where.find("(homograph: все" + c.whereReason + ")"), std::string::npos) << where;
    }
    std::remove((folder.Work() + "/t_hits.txt").c_str());
    std::remove((folder.Work() + "/t_yo.txt").c_str());
    ASSERT_EQ(run("--plain --no-context --where --restore t.txt"), 0);
    EXPECT_EQ(folder.Read("t_yo.txt"), c.text);
    EXPECT_EQ(test_support::ReadBytes(folder.Root() + "/out").find("context"), std::string::npos);
  }
}
