// The places and the corrected copy through the real program, on texts made to find where
// the place reading and the check could part: a hit before blanks and controls, and one
// long line against the same words on many lines.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Utf.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ScratchFolder.h"

namespace {

using test_support::CaseFolder;
using test_support::RunProgram;
using test_support::RunResult;
using test_support::Utf8File;

const std::vector<std::string> kYoList = {"всё, весь — все, весь", "ёлка, ёлка", "ещё, ещё", "мёд, мёд"};

RunResult Yofind(const CaseFolder& folder, std::vector<std::string> args) {
  args.insert(args.begin(), {"--yo-list", "yo.txt"});
  return RunProgram(YOFIND_EXE, args, folder);
}

// The hit lines of a hits file, its header and the empty line after it left out.
std::string HitLinesOf(const std::string& hitsFile) {
  const std::size_t header = hitsFile.find("\r\n\r\n");
  return header == std::string::npos ? std::string() : hitsFile.substr(header + 4);
}

// Whatever follows a hit, the check counts it and the place reading finds it as often:
// --where places it and the copy gives it its "ё", in both readings, and so does
// --restore-from with the hits file the check wrote.
TEST(PlacesBatch, AHitIsPlacedAndRestoredWhateverFollowsIt) {
  struct Case {
    const char* after;
    const char* corpusWord;  // the hit as the corpus reading has it
  };
  const Case kCases[] = {
      {"", "еще"},       {"\t", "еще"},   {"\f", "еще"},   {"\v", "еще"},    {"\x01", "еще"},  {"\x1F", "еще"},
      {"\t\t", "еще"}, {".\t", "еще"},  {",\t", "еще"},  {"!\t", "еще"},   {"?\f", "еще"},   {":\v", "еще"},
      {";\x01", "еще"}, {".", "еще"},     {"\t.", "еще"},  {"\x01.", "еще"}, {")\t", "еще"},
      // A no-break space belongs to a word of the corpus reading, and the match passes over it.
      {"\xC2\xA0", "еще\xC2\xA0"},
  };
  for (const Case& c : kCases) {
    // At the end of a line, and before a space in the middle of one.
    const std::string text = "Мы еще" + std::string(c.after) + "\nи еще" + c.after + " пришли\n";
    std::string copy = text;
    for (std::size_t at = copy.find("еще"); at != std::string::npos; at = copy.find("еще", at))
      copy.replace(at, std::string("еще").size(), "ещё");
    for (const std::string reading : {"", "--plain"}) {
      const std::string word = reading.empty() ? c.corpusWord : "еще";
      std::string yo = word;
      yo.replace(0, std::string("еще").size(), "ещё");
      const std::size_t columns = platform::Utf8ToUtf16(word).size();
      const CaseFolder folder;
      folder.Write("yo.txt", Utf8File(kYoList));
      folder.Write("t.txt", text);
      std::vector<std::string> args = {"--where", "--restore", "t.txt"};
      if (!reading.empty()) args.insert(args.begin(), reading);
      const RunResult run = Yofind(folder, args);
      const std::string shown = "after \"" + std::string(c.after) + "\" " + reading;
      ASSERT_EQ(run.status, 0) << shown << run.stdErr;
      EXPECT_EQ(HitLinesOf(folder.Read("t_hits.txt")),
                word + std::string(32 - columns, ' ') + "       2: ещё, ещё\r\n")
          << shown;
      EXPECT_EQ(run.stdOut, "t.txt:1:4: " + word + " → " + yo + "\nt.txt:2:3: " + word + " → " + yo + "\n") << shown;
      EXPECT_EQ(folder.Read("t_yo.txt"), copy) << shown;
      ASSERT_EQ(std::remove(folder.Path("t_yo.txt").c_str()), 0);
      args = {"--restore-from", "t_hits.txt", "--where", "t.txt"};
      if (!reading.empty()) args.insert(args.begin(), reading);
      const RunResult fromHits = Yofind(folder, args);
      ASSERT_EQ(fromHits.status, 0) << shown << fromHits.stdErr;
      EXPECT_EQ(fromHits.stdOut, run.stdOut) << shown;
      EXPECT_EQ(folder.Read("t_yo.txt"), copy) << shown;
    }
  }
}

}  // namespace
