// The places and the corrected copy through the real program, on texts made to find where
// the place reading and the check could part: a hit before blanks and controls, and one
// long line against the same words on many lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Encodings.h"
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
      {"", "еще"},
      {"\t", "еще"},
      {"\f", "еще"},
      {"\v", "еще"},
      {"\x01", "еще"},
      {"\x1F", "еще"},
      {"\t\t", "еще"},
      {".\t", "еще"},
      {",\t", "еще"},
      {"!\t", "еще"},
      {"?\f", "еще"},
      {":\v", "еще"},
      {";\x01", "еще"},
      {".", "еще"},
      {"\t.", "еще"},
      {"\x01.", "еще"},
      {")\t", "еще"},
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
      EXPECT_EQ(HitLinesOf(folder.Read("t_hits.txt")), word + std::string(32 - columns, ' ') + "       2: ещё, ещё\r\n")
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

// One long line and the same words on many short lines give the same places (the columns
// of the long line counted on from line to line), the same hits and the same copy: the
// places of a line are found from one another, not each from the line's start.
TEST(PlacesBatch, OneLongLineGivesThePlacesOfTheSameWordsOnManyLines) {
  const std::vector<std::string> kSentences = {
      "Все мы еще пришли.", "Мед. и елка\tвсе здесь.", "Это все.",         "Он ел мед, и все ели.",
      "Еще\x01 раз, ЕЩЕ.",  "В ёлке все игрушки.",     "Люди все поняли.", "Всё ль Елка? Всё.",
      "Ёлка 𝔸 еще стоит.",  "О все прочем ни слова.",
  };
  std::vector<std::string> lines;
  for (std::size_t k = 0; k < 600; ++k) lines.push_back(kSentences[(k * 7) % kSentences.size()]);
  std::string many, joined;
  std::vector<std::size_t> columnsBefore;  // code points of the long line before each short one
  for (const std::string& line : lines) {
    columnsBefore.push_back(platform::Utf8ToUtf16(joined).size() -
                            std::count_if(joined.begin(), joined.end(), [](char b) { return (b & 0xF8) == 0xF0; }));
    many += line + "\n";
    joined += line + " ";
  }
  joined.back() = '\n';
  for (const std::string reading : {"", "--plain"}) {
    const CaseFolder folder;
    folder.Write("yo.txt", Utf8File(kYoList));
    folder.Write("many.txt", many);
    folder.Write("long.txt", joined);
    std::vector<std::string> outputs;
    for (const std::string name : {"many.txt", "long.txt"}) {
      std::vector<std::string> args = {"--where", "--restore", name};
      if (!reading.empty()) args.insert(args.begin(), reading);
      const RunResult run = Yofind(folder, args);
      ASSERT_EQ(run.status, 0) << reading << run.stdErr;
      outputs.push_back(run.stdOut);
    }
    EXPECT_EQ(HitLinesOf(folder.Read("long_hits.txt")), HitLinesOf(folder.Read("many_hits.txt"))) << reading;
    std::string copy = folder.Read("many_yo.txt");
    std::replace(copy.begin(), copy.end(), '\n', ' ');
    copy.back() = '\n';
    EXPECT_EQ(folder.Read("long_yo.txt"), copy) << reading;
    // "many.txt:LINE:COLUMN: rest" becomes "long.txt:1:COLUMN': rest".
    std::string expected;
    std::size_t placesOnMany = 0;
    for (std::size_t at = 0; at < outputs[0].size();) {
      const std::size_t end = outputs[0].find('\n', at);
      const std::string place = outputs[0].substr(at, end - at);
      at = end + 1;
      const std::size_t lineAt = place.find(':') + 1;
      const std::size_t columnAt = place.find(':', lineAt) + 1;
      const std::size_t restAt = place.find(':', columnAt);
      const std::size_t line = std::stoul(place.substr(lineAt, columnAt - 1 - lineAt));
      const std::size_t column = std::stoul(place.substr(columnAt, restAt - columnAt));
      ASSERT_LE(line, lines.size()) << place;
      expected += "long.txt:1:" + std::to_string(columnsBefore[line - 1] + column) + place.substr(restAt) + "\n";
      ++placesOnMany;
    }
    EXPECT_GT(placesOnMany, lines.size()) << reading;
    // The homographs are read from the words around them, on the long line too.
    EXPECT_NE(outputs[1].find("; context: ё, "), std::string::npos) << reading;
    EXPECT_NE(outputs[1].find("; context: е, "), std::string::npos) << reading;
    EXPECT_EQ(outputs[1], expected) << reading;
  }
}

// --restore-from reads a hits file in UTF-8 or UTF-16 (with its mark, or without one for
// its zero bytes) and refuses one without a hit line, before the text is read: no copy
// is written, as none would change anything.
TEST(PlacesBatch, RestoreFromReadsUtf16AndRefusesAFileWithoutHitLines) {
  // A line of the text looks like a hit line ("Он" and a ё line after ": ").
  const std::string text = "Мы еще пришли. Он сказал: все, и ушёл\r\nи еще\r\n";
  const CaseFolder made;
  made.Write("yo.txt", Utf8File(kYoList));
  made.Write("t.txt", text);
  ASSERT_EQ(Yofind(made, {"t.txt"}).status, 0);
  const std::string hits = made.Read("t_hits.txt");
  ASSERT_EQ(hits.compare(0, 3, "\xEF\xBB\xBF"), 0);
  const std::u16string hitsText = platform::Utf8ToUtf16(hits.substr(3));
  ASSERT_NE(hitsText.find(u"еще"), std::u16string::npos);
  std::string binary;
  for (unsigned k = 0; k < 4096; ++k) binary += static_cast<char>((k * 2654435761u) >> 13);
  const struct {
    const char* name;
    std::string bytes;
    bool read;
  } kCases[] = {
      {"UTF-8", hits, true},
      {"UTF-8 without its mark", hits.substr(3), true},
      {"UTF-16LE with its mark", "\xFF\xFE" + platform::EncodeText(hitsText, "UTF-16LE"), true},
      {"UTF-16BE with its mark", "\xFE\xFF" + platform::EncodeText(hitsText, "UTF-16BE"), true},
      {"UTF-16LE without a mark", platform::EncodeText(hitsText, "UTF-16LE"), true},
      {"UTF-16BE without a mark", platform::EncodeText(hitsText, "UTF-16BE"), true},
      {"windows-1251", platform::EncodeText(hitsText, "windows-1251"), false},
      {"empty", "", false},
      {"binary", binary, false},
      {"the text itself", text, false},
      {"the header only", hits.substr(0, hits.find("\r\n\r\n") + 4), false},
  };
  for (const auto& c : kCases) {
    const CaseFolder folder;
    folder.Write("t.txt", text);
    folder.Write("mine.txt", c.bytes);
    const RunResult run = RunProgram(YOFIND_EXE, {"--restore-from", "mine.txt", "t.txt"}, folder);
    if (c.read) {
      EXPECT_EQ(run.status, 0) << c.name << run.stdErr;
      EXPECT_EQ(run.stdErr, "") << c.name;
      // Every listed word, the homograph "все" too.
      EXPECT_EQ(folder.Read("t_yo.txt"), "Мы ещё пришли. Он сказал: всё, и ушёл\r\nи ещё\r\n") << c.name;
    } else {
      EXPECT_EQ(run.status, 1) << c.name;
      EXPECT_EQ(run.stdErr, "t.txt: mine.txt has no hit lines\n") << c.name;
      EXPECT_FALSE(folder.Exists("t_yo.txt")) << c.name;
    }
  }
}

// --where=bytes counts a place's column in bytes of its line's UTF-8, whatever the text's
// encoding: the places are those of --where, each column the byte of its word's first
// letter after the line's start (a BOM not counted), from 1.
TEST(PlacesBatch, WhereBytesCountsTheColumnInBytesOfTheLinesUtf8) {
  const std::string line2 = "Мы\tс 𝔸 тобой еще придём, и все ели мед.";
  const std::u16string text = platform::Utf8ToUtf16("Первая строка.\r\n" + line2 + "\n");
  const struct {
    const char* encoding;
    std::string bytes;
  } kCases[] = {
      {"", platform::Utf16ToUtf8(text)},
      {"", "\xEF\xBB\xBF" + platform::Utf16ToUtf8(text)},
      {"UTF-16", "\xFF\xFE" + platform::EncodeText(text, "UTF-16LE")},
  };
  for (const auto& c : kCases) {
    for (const std::string reading : {"", "--plain"}) {
      const CaseFolder folder;
      folder.Write("yo.txt", Utf8File(kYoList));
      folder.Write("t.txt", c.bytes);
      std::vector<std::string> args = {"--where=bytes", "t.txt"};
      if (!reading.empty()) args.insert(args.begin(), reading);
      if (*c.encoding != '\0') args.insert(args.begin(), {"--encoding", c.encoding});
      const RunResult bytes = Yofind(folder, args);
      ASSERT_EQ(bytes.status, 0) << c.encoding << reading << bytes.stdErr;
      std::string expected;
      for (const std::string word : {"еще", "все", "мед"}) {
        const std::string yo = word == "еще" ? "ещё" : word == "все" ? "всё" : "мёд";
        expected += "t.txt:2:" + std::to_string(line2.find(" " + word) + 2) + ": " + word + " → " + yo +
                    (word == "все" ? " (homograph: все)" : "") + "\n";
      }
      EXPECT_EQ(bytes.stdOut, expected) << c.encoding << reading;
    }
  }
}

// The README's recipe for Vim and Neovim: with --where=bytes, ":cfile" with the default
// errorformat puts the cursor on each hit's first letter, on a line of Cyrillic words.
TEST(PlacesBatch, NeovimLandsOnEachHitWithWhereBytes) {
  if (std::system("command -v nvim >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "nvim is not installed (apt-get install neovim)";
  const CaseFolder folder;
  folder.Write("yo.txt", Utf8File(kYoList));
  folder.Write("story.txt", "Первая строка.\nМы\tс тобой еще придём, и все ели мед.\n");
  const RunResult places =
      RunProgram("/bin/sh", {"-c", "'" YOFIND_EXE "' --yo-list yo.txt --where=bytes story.txt > places.txt"}, folder);
  ASSERT_EQ(places.status, 0) << places.stdErr;
  folder.Write("check.vim",
               "cfile places.txt\n"
               "let r = []\n"
               "for i in range(len(getqflist()))\n"
               "  silent exe 'cc ' . (i + 1)\n"
               "  call add(r, line('.') . ':' . matchstr(getline('.'), '\\%' . col('.') . 'c\\k\\+'))\n"
               "endfor\n"
               "call writefile(r, 'landed.txt')\n"
               "qa!\n");
  const RunResult nvim = RunProgram("/bin/sh", {"-c", "exec nvim --headless --clean -i NONE -S check.vim"}, folder);
  ASSERT_EQ(nvim.status, 0) << nvim.stdErr;
  EXPECT_EQ(folder.Read("landed.txt"), "2:еще\n2:все\n2:мед\n") << folder.Read("places.txt");
}

}  // namespace
