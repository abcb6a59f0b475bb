// The two readings of a text, run as the real program on small texts: the plain reading
// gives the hits of the corpus reading on the text with its word-ending characters
// blanked; the corpus reading keeps its messages and adds its hint only where its mark-up
// hid or stopped the text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/InEncoding.h"
#include "tests/support/PlainBlanked.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ScratchFolder.h"

namespace {

using test_support::RunResult;

const std::vector<std::string> kYoList = {"всё, весь — все, весь", "её, она", "ёлка, ёлка — елка, елка",
                                          "ещё, ещё — еще, еще"};

struct Checked {
  RunResult result;
  std::string hitsBody;  // the hits file without its header line, which names the folder
};

Checked CheckText(const std::string& text, const std::vector<std::string>& options) {
  const test_support::CaseFolder folder;
  folder.Write("kelmora_forms_e.txt", test_support::Utf8File(kYoList));
  folder.Write("text.txt", text);
  std::vector<std::string> args = options;
  args.push_back("text.txt");
  Checked run{test_support::RunProgram(YOFIND_EXE, args, folder), ""};
  if (folder.Exists("text_hits.txt")) {
    const std::string hits = folder.Read("text_hits.txt");
    run.hitsBody = hits.substr(std::min(hits.size(), hits.find('\n') + 1));
  }
  return run;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

struct Case {
  const char* what;
  std::string text;
  int corpusStatus;
  std::vector<std::string> corpusMessages;  // the corpus reading's own messages
  std::string hint;                         // a piece of its hint; empty: no hint
};

TEST(Readings, PlainReadsTheBlankedTextAndTheCorpusReadingHintsOnlyWhereItShould) {
  const std::vector<Case> cases = {
      {"a comment bar in prose", "Елка|еще стояла\n", 0, {}, ""},
      {"a quote over a line end",
       "«Еще» сказал он,\nа «елка\nи» ушла.\n",
       1,
       {"Error: line break within lemma.  Halting."},
       "The check stopped on line 2 of the text."},
      {"a copyright sign without its close",
       "Текст\nавтор © елка, еще.\nеще\n",
       0,
       {},
       "\"©\" opened on line 2 is never closed"},
      {"a lone closing bracket", "Лишняя ] скобка, еще елка\n", 0, {}, ""},
      {"a deletion never closed",
       "Елка\nпропущено [вот еще\nи еще\n",
       0,
       {"Lúibíní lochtach (-1) i dtéacs "},
       "\"[\" opened on line 2 is never closed"},
      {"lines that start with < and >",
       "<елка еще\n> еще, елка\n",
       0,
       {"Rabhadh: ní aithnítear an litir thagartha \"е\" ar líne 1"},
       ""},
      {"a hyphen at a line end", "перенос еще-\nелка и\nеще-\n елка\n", 0, {}, ""},
      {"every mark-up character in prose", "елка[еще]{еще}^еще елка@еще ª1º еще‰ещё ~еще+еще#еще\n", 0, {}, ""},
      {"a closed span that hides most of the text",
       "©еще елка еще елка еще елка, все ее® елка\n",
       0,
       {},
       "% of the text read was in deletions or non-lexical spans"},
      {"a text in the corpus format", "<N 1>\nЕлка [еще] {елка} ©еще® стояла, «ее«она» нет».\n", 0, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Checked plain = CheckText(c.text, {"--plain"});
    const Checked blanked = CheckText(test_support::PlainBlanked(c.text), {});
    EXPECT_EQ(plain.result.status, 0);
    EXPECT_EQ(blanked.result.status, 0);
    EXPECT_FALSE(plain.hitsBody.empty());
    EXPECT_EQ(plain.hitsBody, blanked.hitsBody);
    EXPECT_EQ(plain.result.stdErr, blanked.result.stdErr);
    EXPECT_EQ(plain.result.stdErr.find("Hint:"), std::string::npos);

    const Checked corpus = CheckText(c.text, {});
    EXPECT_EQ(corpus.result.status, c.corpusStatus);
    std::vector<std::string> own, hints;
    // Batch messages about a text start with its path.
    const std::string about = "text.txt: ";
    for (auto line : Lines(corpus.result.stdErr)) {
      EXPECT_EQ(line.rfind(about, 0), 0u) << line;
      if (line.rfind(about, 0) == 0) line.erase(0, about.size());
      (line.rfind("Hint: ", 0) == 0 ? hints : own).push_back(line);
    }
    EXPECT_EQ(own, c.corpusMessages);
    if (c.hint.empty()) {
      EXPECT_TRUE(hints.empty()) << corpus.result.stdErr;
    } else {
      ASSERT_EQ(hints.size(), 1u) << corpus.result.stdErr;
      EXPECT_NE(hints[0].find(c.hint), std::string::npos) << hints[0];
      EXPECT_NE(hints[0].find("read it with --plain."), std::string::npos) << hints[0];
      // The hint is the last thing said.
      EXPECT_EQ(Lines(corpus.result.stdErr).back(), about + hints[0]);
    }
  }
}

// The plain reading reads a text in another encoding as it reads its UTF-8: asked for
// the encoding, or by the mark of a UTF-16 text.
TEST(Readings, PlainReadsEveryEncodingAsItReadsUtf8) {
  const std::string text = "«Ещё» елка,еще\r\nвсе-\nее ©елка\n";
  const Checked utf8 = CheckText(text, {"--plain"});
  ASSERT_FALSE(utf8.hitsBody.empty());
  for (const char* encoding : {"windows-1251", "koi8-r", "UTF-16LE"}) {
    SCOPED_TRACE(encoding);
    const Checked other = CheckText(test_support::InEncoding(text, encoding), {"--plain", "--encoding", encoding});
    EXPECT_EQ(other.result.status, 0) << other.result.stdErr;
    EXPECT_EQ(other.hitsBody, utf8.hitsBody);
  }
  const Checked marked = CheckText(test_support::InEncoding(text, "UTF-16"), {"--plain"});
  EXPECT_EQ(marked.result.status, 0) << marked.result.stdErr;
  EXPECT_EQ(marked.hitsBody, utf8.hitsBody);
}

}  // namespace
