#include "checker/PlainWords.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <vector>

#include "tests/support/PlainBlanked.h"
#include "tests/checker/CheckerTestSupport.h"
#include "checker/TempFile.h"
#include "checker/WordListPasses.h"

namespace {

using checker_test::RecordedMessages;
using checker_test::Utf8;

struct Counted {
  std::vector<std::string> entries;
  std::vector<std::string> messages;
  bool operator==(const Counted&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Counted& c) {
  for (const auto& e : c.entries) out << "[" << e << "]";
  out << " messages:";
  for (const auto& m : c.messages) out << "[" << m << "]";
  return out;
}

class PlainWordsTest : public checker_test::CheckerFolder {
 protected:
  checker::CheckOptions Options(bool split, std::u16string mask = checker::kDefaultWordMask) {
    split_.store(split);
    checker::CheckOptions options;
    options.splitAtHyphen = &split_;
    options.wordMask = std::move(mask);
    options.plainText = true;
    return options;
  }

  Counted Plain(const std::string& text, const checker::CheckOptions& options, const checker::PlainPieces& pieces) {
    const std::string path = Write("text.txt", text);
    Counted counted;
    RecordedMessages messages;
    for (const auto& entry : checker::CountPlainWords(path, options, pieces))
      counted.entries.push_back(checker_test::Entry(entry));
    counted.messages = messages.Texts();
    return counted;
  }

  // The collect, sort and count passes of the corpus reading on the text.
  Counted Corpus(const std::string& text, const checker::CheckOptions& options) {
    const std::string path = Write("corpus.txt", text);
    const std::string temp = checker::PrivateFolderIn(checker::SystemTempFolder());
    Counted counted;
    RecordedMessages messages;
    const int64_t count = checker::CollectWords(path, temp, "TEMPWORK.TMP", options);
    if (count > 0) {
      checker::SortTempFile(temp + "TEMPWORK.TMP");
      for (const auto& entry : checker::CountWords(temp + "TEMPWORK.TMP", count))
        counted.entries.push_back(checker_test::Entry(entry));
    }
    counted.messages = messages.Texts();
    return counted;
  }

  static checker::PlainPieces OnePiece() { return {uint64_t{1} << 40, std::size_t{1} << 30, 1}; }

 private:
  std::atomic<bool> split_{true};
};

// Random texts of the characters that matter at a cut: line ends of every kind, empty
// lines, a hyphen at the end of a line, long words, ill-formed bytes.
std::string RandomText(std::mt19937& random) {
  static const std::vector<std::string> pieces = {
      "еще",  "Ёлка", "ель", "a", "-", "-\n", " ",    "\n",
      "\n\n", "\r\n", "\r",  ",", "«", "©",   "\xFF", "очень-очень-длинноеслововкоторомбольшетридцатидвухбукв"};
  std::string text;
  const int length = static_cast<int>(random() % 80);
  for (int k = 0; k < length; ++k) text += pieces[random() % pieces.size()];
  return text;
}

// However the text is cut into pieces and blocks, and on however many threads, the words,
// their counts and the notices are those of one reading of the whole text on one thread.
TEST_F(PlainWordsTest, PiecesOnManyThreadsGiveWhatOneThreadGives) {
  std::mt19937 random(5);
  const std::vector<checker::PlainPieces> cuts = {{1, 1, 4}, {3, 2, 3}, {7, 5, 4}, {16, 64, 2}, {64, 3, 8}};
  for (int round = 0; round < 60; ++round) {
    const std::string text = round == 0 ? std::string() : RandomText(random);
    for (const bool split : {true, false}) {
      const auto options = Options(split);
      const Counted whole = Plain(text, options, OnePiece());
      for (const auto& cut : cuts) EXPECT_EQ(Plain(text, options, cut), whole) << text;
    }
  }
}

// The plain reading counts what the corpus reading counts in the text with every
// word-ending character blanked: the same entries, the same notices in the same order.
TEST_F(PlainWordsTest, CountsWhatTheCorpusReadingCountsInTheBlankedText) {
  std::mt19937 random(9);
  for (int round = 0; round < 60; ++round) {
    const std::string text = RandomText(random);
    for (const bool split : {true, false}) {
      for (const std::u16string& mask : {std::u16string(checker::kDefaultWordMask), std::u16string(u"*л*")}) {
        const auto options = Options(split, mask);
        EXPECT_EQ(Plain(text, options, {5, 4, 3}), Corpus(test_support::PlainBlanked(text), options)) << text;
      }
    }
  }
}

// The notice of every 100,000 lines comes where the corpus reading shows it, among the
// notices of long words, whichever piece the lines are in.
TEST_F(PlainWordsTest, ProgressNoticesStandAmongTheOtherNoticesAsInTheCorpusReading) {
  const std::string longWord = "ееееееееееееееееееееееееееееееееее";  // 34 letters
  std::string text;
  for (int line = 1; line <= 250001; ++line) {
    if (line == 99999 || line == 100000 || line == 200001) text += longWord + "-";
    text += line % 7 == 0 ? "еще\n" : "\n";
  }
  const auto options = Options(true);
  const Counted corpus = Corpus(text, options);
  ASSERT_EQ(corpus.messages.size(), 5u);
  EXPECT_EQ(Plain(text, options, {100000, 4096, 4}), corpus);
  EXPECT_EQ(Plain(text, options, OnePiece()), corpus);
}

}  // namespace
