// The pieces a long document is checked in, and the check piece by piece against the whole.
#include "lsp/Chunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lsp/CheckWorker.h"
#include "tests/support/ScratchFolder.h"
#include "yo/Check.h"

namespace {

std::string Lines(int count, const std::string& every = "") {
  std::string text;
  for (int k = 0; k < count; ++k) text += "строка номер " + std::to_string(k) + every + "\n";
  return text;
}

void ExpectCovering(const std::string& text, const std::vector<lsp::Chunk>& chunks) {
  ASSERT_FALSE(chunks.empty());
  EXPECT_EQ(chunks.front().begin, 0u);
  EXPECT_EQ(chunks.back().end, text.size());
  for (std::size_t k = 1; k < chunks.size(); ++k) {
    EXPECT_EQ(chunks[k].begin, chunks[k - 1].end);
    // Cut after a line end, after a line that is not empty and ends in no hyphen.
    const std::size_t cut = chunks[k].begin;
    ASSERT_GE(cut, 2u);
    EXPECT_EQ(text[cut - 1], '\n');
    const char last = text[cut - 2] == '\r' ? text[cut - 3] : text[cut - 2];
    EXPECT_NE(last, '\n');
    EXPECT_NE(last, '-');
  }
}

TEST(Chunks, PiecesCoverTheTextAndAreCutWhereNoWordRunsOn) {
  struct Case {
    std::string name;
    std::string text;
    std::size_t least;  // pieces at least
  };
  const std::vector<Case> cases = {
      {"short", "одна строка\n", 1},
      {"no line end", std::string(300000, 'a'), 1},
      {"many lines", Lines(20000), 10},
      {"CR LF",
       [] {
         std::string text;
         for (int k = 0; k < 20000; ++k) text += "строка " + std::to_string(k) + "\r\n";
         return text;
       }(),
       10},
      // Every line ends in a hyphen or is empty: nowhere to cut.
      {"hyphens and empty lines",
       [] {
         std::string text;
         for (int k = 0; k < 20000; ++k) text += k % 2 ? "\n" : "пере-\n";
         return text;
       }(),
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto chunks = lsp::ChunksOf(c.text, 4096, 65536);
    ExpectCovering(c.text, chunks);
    EXPECT_GE(chunks.size(), c.least);
    for (std::size_t k = 0; k + 1 < chunks.size(); ++k) EXPECT_GE(chunks[k].end - chunks[k].begin, 4096u);
  }
  EXPECT_EQ(lsp::ChunksOf("пере-\n", 1, 2).size(), 1u);
}

TEST(Chunks, AChangeMovesNoBoundaryButThoseOfItsOwnPiece) {
  const std::string text = Lines(20000);
  const auto before = lsp::ChunksOf(text, 4096, 65536);
  ASSERT_GT(before.size(), 10u);
  std::string changed = text;
  const std::size_t at = before[before.size() / 2].begin + 100;
  changed.insert(at, "вставка ");
  const auto after = lsp::ChunksOf(changed, 4096, 65536);
  // The pieces before the change are the same; after it, the same bytes, moved.
  std::size_t same = 0;
  std::vector<std::string> old, now;
  for (const auto& c : before) old.push_back(text.substr(c.begin, c.end - c.begin));
  for (const auto& c : after) now.push_back(changed.substr(c.begin, c.end - c.begin));
  for (const std::string& piece : now) same += std::count(old.begin(), old.end(), piece) > 0;
  EXPECT_GE(same, now.size() - 2);
}

// The check piece by piece, with pieces known from before, gives what the whole text gives.
class PiecesCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    list_ = folder_.Write("yo.txt",
                          test_support::Utf8File({"всё, весь — все, весь", "ёлка, ёлка", "ещё, ещё", "мёд, мёд"}));
    yoList_ = std::make_shared<const yo::YoList>(list_);
  }
  lsp::CheckJob Job(const std::string& text) const {
    lsp::CheckJob job;
    job.uri = "file:///t.txt";
    job.path = "/t.txt";
    job.text = std::make_shared<const std::string>(text);
    job.lines = std::make_shared<const lsp::LineIndex>(*job.text);
    job.list = yoList_;
    job.listPath = list_;
    job.workFolder = folder_.Root();
    return job;
  }
  static std::vector<std::string> Seen(const lsp::CheckOutcome& outcome) {
    EXPECT_FALSE(outcome.error) << *outcome.error;
    std::vector<std::string> seen;
    for (const lsp::Finding& f : outcome.findings) {
      std::string fixes;
      for (const lsp::LetterFix& fix : f.fixes) fixes.append(1, ' ').append(std::to_string(fix.offset));
      seen.push_back(std::to_string(f.begin) + "-" + std::to_string(f.end) + " " + lsp::CodeOf(f.kind) + " " +
                     f.message + fixes);
    }
    return seen;
  }
  test_support::ScratchFolder folder_;
  std::string list_;
  std::shared_ptr<const yo::YoList> yoList_;
};

TEST_F(PiecesCheck, OnlyThePiecesChangedAreReadAndTheFindingsAreThoseOfTheWhole) {
  std::string text;
  for (int k = 0; k < 30000; ++k)
    text += "строка " + std::to_string(k) + (k % 5 == 0 ? " елка и Все" : "") + (k % 97 == 0 ? " мед. и еще-" : "") +
            "\n" + (k % 97 == 0 ? "еще\n" : "");
  yo::SilentReporter reporter;
  lsp::ChunkFindings known;
  const lsp::CheckOutcome first = lsp::RunCheck(Job(text), known, reporter);
  ASSERT_GT(first.pieces, 10u);
  EXPECT_EQ(first.piecesRead, first.pieces);

  // Changes at line starts near these offsets: erase whole lines up to the line end after
  // so many bytes, insert text.
  struct Change {
    std::size_t near;
    std::size_t erase;
    std::string insert;
  };
  const std::vector<Change> changes = {
      {text.size() / 2, 0, "еще "},
      {1000, 500, ""},
      {text.size() / 3, 0, "мед\n\nелка-\n"},
  };
  std::string current = text;
  for (const Change& change : changes) {
    const std::size_t at = current.find('\n', change.near) + 1;
    const std::size_t erase = change.erase == 0 ? 0 : current.find('\n', at + change.erase) + 1 - at;
    current.replace(at, erase, change.insert);
    // A change falls in one piece, or two when it moves a boundary.
    const lsp::CheckOutcome again = lsp::RunCheck(Job(current), known, reporter);
    EXPECT_LE(again.piecesRead, 3u);
    lsp::ChunkFindings none;
    const lsp::CheckOutcome whole = lsp::RunCheck(Job(current), none, reporter);
    EXPECT_EQ(whole.piecesRead, whole.pieces);
    EXPECT_EQ(Seen(again), Seen(whole));
    EXPECT_GT(Seen(whole).size(), 6000u);
  }
  // Other settings: nothing known is used.
  lsp::CheckJob kept = Job(current);
  kept.splitAtHyphen = false;
  EXPECT_EQ(lsp::RunCheck(kept, known, reporter).piecesRead, first.pieces);
}

}  // namespace
