#include "textlib/PieceTokenizer.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "TextlibTestSupport.h"

using textlib_test::RecordedMessages;
using textlib_test::ScratchFolder;
using textlib_test::Utf8;

namespace {

// What a whole reading gives: the tokens let through, the messages with their kinds, and
// how it ended.
struct Reading {
  std::vector<std::string> tokens;
  std::vector<std::string> messages;
  std::vector<std::string> kinds;
  bool halted = false;
  textlib::TokenizerTally tally;  // at the end, or at the halt
};

// The tally's fields in one list, to compare them all at once.
std::vector<int64_t> Fields(const textlib::TokenizerTally& t) {
  return {t.unitsRead,       t.unitsDeleted, t.unitsNonLexical, t.line,
          t.bracketFromLine, t.spanFromLine, t.bracketDepth,    t.spanOpen ? 1 : 0};
}

// The one-thread reading: Tokenizer, with the tokens that keep rejects dropped afterwards.
Reading ReadWithTokenizer(const std::string& path, bool (*keep)(std::u16string_view)) {
  Reading reading;
  RecordedMessages messages;
  textlib::Tokenizer tokenizer(path, messages);
  try {
    std::u16string token;
    for (;;) {
      tokenizer.NextToken(token);
      if (token.empty()) break;
      if (keep == nullptr || keep(token)) reading.tokens.push_back(Utf8(token));
    }
    tokenizer.Close();
  } catch (const yo::Halted&) {
    reading.halted = true;
  }
  reading.tally = tokenizer.Tally();
  reading.messages = messages.Texts();
  reading.kinds = messages.Kinds();
  return reading;
}

Reading ReadInPieces(const std::string& path, const textlib::PieceSettings& settings) {
  Reading reading;
  RecordedMessages messages;
  textlib::PieceTokenizer tokenizer(path, settings, messages);
  try {
    std::u16string token;
    while (tokenizer.NextToken(token)) reading.tokens.push_back(Utf8(token));
    EXPECT_TRUE(token.empty());
    // Once exhausted, it stays exhausted.
    EXPECT_FALSE(tokenizer.NextToken(token));
    tokenizer.Close();
  } catch (const yo::Halted&) {
    reading.halted = true;
  }
  reading.tally = tokenizer.Tally();
  reading.messages = messages.Texts();
  reading.kinds = messages.Kinds();
  return reading;
}

// Returns the one-thread reading, for a test to look at what was compared.
Reading ExpectSameReading(const std::string& bytes, const textlib::PieceSettings& settings) {
  ScratchFolder folder;
  const std::string path = folder.Write("text.txt", bytes);
  const Reading expected = ReadWithTokenizer(path, settings.keep);
  const Reading got = ReadInPieces(path, settings);
  EXPECT_EQ(got.tokens, expected.tokens);
  EXPECT_EQ(got.messages, expected.messages);
  EXPECT_EQ(got.kinds, expected.kinds);
  EXPECT_EQ(got.halted, expected.halted);
  EXPECT_EQ(Fields(got.tally), Fields(expected.tally));
  return expected;
}

bool KeepWithA(std::u16string_view token) {
  for (const char16_t c : token)
    if (c == u'a' || c == u'\u00AB') return true;
  return false;
}

// The pieces of a random text: words, every kind of mark-up, line ends of every kind,
// reference lines, invalid UTF-8 and zero bytes. A lemma without its close on the line
// and a caret code that opens a deletion halt the reading, so they are made rare.
std::string RandomText(std::mt19937& random, int lines, bool mayHalt) {
  static const char* const kBits[] = {
      "a",
      "b",
      "ab",
      "ва",
      " ",
      "  ",
      "-",
      "[",
      "]",
      "{",
      "}",
      "^x",
      "^{",
      "^]",
      "©",
      "®",
      "|",
      "@",
      "(",
      ".",
      "\t",
      "«a»",
      "ª",
      "º",
      "‰",
      "\xFF",
      "\xD0",
      "ё",
      "—",
      "+",
      "}}",
      "a-",
      "\xF0\x9F\x98\x80",
      // Ill-formed UTF-8: overlong, surrogates, cut short, past U+10FFFF, stray trail bytes.
      "\xC0\xAF",
      "\xE0\x80\xAF",
      "\xED\xA0\x80",
      "\xE2\x82",
      "\xF4\x90\x80\x80",
      "\x80\xBF",
      "\xEF\xBF\xBF",
      "\xE0\xA0\x80",
      "\xC2\x80",
      "\xF0\x9F",
  };
  static const char* const kEnds[] = {"\n", "\n", "\n", "\r\n", "\r", "-\n", "a-}\n", "|c\n", "\n\n"};
  static const char* const kReferences[] = {"<N t1>", "<N  t2", "<B b>", "<Q>",
                                            "<M>",    "<",      "<N>",   "<\xF0\x9F\x98\x80>"};
  std::string text;
  if (random() % 8 == 0) text += "\xEF\xBB\xBF";
  for (int line = 0; line < lines; ++line) {
    if (random() % 10 == 0) {
      text += kReferences[random() % std::size(kReferences)];
    } else {
      const int bits = static_cast<int>(random() % 12);
      for (int k = 0; k < bits; ++k) {
        const unsigned pick = random() % 200;
        if (pick == 0)
          text += std::string(1, '\0');
        else if (pick == 1 && mayHalt)
          text += "«a";
        else if (pick == 2 && mayHalt)
          text += "^[";
        else
          text += kBits[pick % std::size(kBits)];
      }
    }
    text += kEnds[random() % std::size(kEnds)];
  }
  if (random() % 4 == 0) text += "a ab";  // no line end at the end of the file
  return text;
}

TEST(PieceTokenizer, GivesTheTokenizersTokensAndMessagesOnRandomTexts) {
  std::mt19937 random(20261221);
  for (int round = 0; round < 300; ++round) {
    const std::string text = RandomText(random, 1 + static_cast<int>(random() % 60), round % 3 == 0);
    textlib::PieceSettings settings;
    // From a piece per line to pieces of many lines.
    settings.pieceBytes = 1 + random() % 200;
    settings.threads = 1 + random() % 3;
    settings.keep = round % 2 == 0 ? nullptr : &KeepWithA;
    SCOPED_TRACE("round " + std::to_string(round) + ", pieces of " + std::to_string(settings.pieceBytes));
    ExpectSameReading(text, settings);
  }
}

// Sinks that count every thread's tokens, and report a message for each token with "b",
// as a caller of the one-thread reading would on taking the token.
class EchoingSinks final : public textlib::PieceSinks {
 public:
  explicit EchoingSinks(unsigned threads) : counts_(threads + 1) {}
  void Token(unsigned thread, std::u16string& token, yo::Reporter& reporter) override {
    ++counts_.at(thread)[Utf8(token)];
    if (token.find(u'b') != std::u16string::npos) reporter.Message(u"sink " + token, "sink");
  }
  void TakeBack(std::u16string& token) override { --takenBack_[Utf8(token)]; }
  // Each token with the number of times it was given and not taken back.
  std::map<std::string, int> Net() const {
    std::map<std::string, int> net = takenBack_;
    for (const auto& counts : counts_)
      for (const auto& [token, n] : counts) net[token] += n;
    std::erase_if(net, [](const auto& entry) { return entry.second == 0; });
    return net;
  }

 private:
  std::vector<std::map<std::string, int>> counts_;
  std::map<std::string, int> takenBack_;
};

// With sinks, the tokens go to the worker threads' sinks (those of wrong guesses taken
// back) and no token is handed out; the sinks' messages come where the one-thread
// reading's caller would show them, among the reading's own.
TEST(PieceTokenizer, GivesTheTokensToSinksWithTheirMessagesInPlace) {
  std::mt19937 random(20261222);
  for (int round = 0; round < 300; ++round) {
    const std::string text = RandomText(random, 1 + static_cast<int>(random() % 60), round % 3 == 0);
    ScratchFolder folder;
    const std::string path = folder.Write("text.txt", text);
    textlib::PieceSettings settings;
    settings.pieceBytes = 1 + random() % 200;
    settings.threads = 1 + random() % 3;
    settings.keep = round % 2 == 0 ? nullptr : &KeepWithA;
    SCOPED_TRACE("round " + std::to_string(round) + ", pieces of " + std::to_string(settings.pieceBytes));

    RecordedMessages expectedMessages;
    std::map<std::string, int> expectedTokens;
    bool expectedHalt = false;
    textlib::Tokenizer tokenizer(path, expectedMessages);
    try {
      for (std::u16string token;;) {
        tokenizer.NextToken(token);
        if (token.empty()) break;
        if (settings.keep != nullptr && !settings.keep(token)) continue;
        ++expectedTokens[Utf8(token)];
        if (token.find(u'b') != std::u16string::npos) expectedMessages.Message(u"sink " + token, "sink");
      }
    } catch (const yo::Halted&) {
      expectedHalt = true;
    }

    EchoingSinks sinks(settings.threads);
    settings.sinks = &sinks;
    RecordedMessages messages;
    bool halted = false;
    textlib::PieceTokenizer pieces(path, settings, messages);
    try {
      std::u16string token;
      EXPECT_FALSE(pieces.NextToken(token));
      EXPECT_TRUE(token.empty());
    } catch (const yo::Halted&) {
      halted = true;
    }
    EXPECT_EQ(messages.Texts(), expectedMessages.Texts());
    EXPECT_EQ(messages.Kinds(), expectedMessages.Kinds());
    EXPECT_EQ(halted, expectedHalt);
    EXPECT_EQ(Fields(pieces.Tally()), Fields(tokenizer.Tally()));
    // After a halt the workers may have read on: only a whole reading's tokens are all given.
    if (!halted) EXPECT_EQ(sinks.Net(), expectedTokens);
  }
}

// The mark-up cut at piece boundaries, one case at a time: with pieces of one byte every
// line is a piece of its own, so every line end is a boundary.
TEST(PieceTokenizer, CarriesEveryKindOfStateAcrossPieces) {
  const char* const cases[] = {
      "a [b\nc] d\n",                   // a deletion between words across pieces
      "ab[c\nd]e f\n",                  // a deletion inside a word across pieces
      "a © b\nc ® d\n",                 // a non-lexical span across pieces
      "сло-\nво\n",                     // a hyphenated word across pieces
      "аб|comment\nвг\n",               // a comment: the word runs on
      "a (|x\nb\n",                     // punctuation read as a word start, then a line break
      "{a\nb} c\n",                     // an insertion across pieces
      "a [b\n<N 2>\nc d\n",             // a reference line resets the depth in the next piece
      "<N 1>\na [b\n\n<N 2>\n[c] d\n",  // reported with the identifier of the piece before
      "<N 7>\nx\ny {z\n",               // reported at the end with an identifier from before
      "x\n<Q>\n® y\n",                  // messages at piece starts, with line and offset
      "a «b\nc»\n",                     // a halt at a piece start
      "x\ny ^[z\n",                     // a halt by a caret code
      "ab-\n\n\ncd\n",                  // a word running on over empty lines
      "a-\n",                           // a word running into the end of the file
      "a [b\n",                         // a deletion open at the end of the file
  };
  for (const char* text : cases) {
    const std::string bytes(text);
    for (const std::size_t pieceBytes : {std::size_t{1}, std::size_t{3}, std::size_t{7}}) {
      textlib::PieceSettings settings;
      settings.pieceBytes = pieceBytes;
      settings.threads = 2;
      SCOPED_TRACE(std::string(text) + " in pieces of " + std::to_string(pieceBytes));
      ExpectSameReading(bytes, settings);
    }
  }
}

TEST(PieceTokenizer, ZeroBytesAndHaltsAtPieceStarts) {
  const std::string cases[] = {
      std::string("a\n\0b c\n\0\n", 9),
      std::string("a\nb\n«c\nd\n"),
      std::string("a\nb\n^[c\nd\n"),
  };
  for (const std::string& bytes : cases) {
    textlib::PieceSettings settings;
    settings.pieceBytes = 1;
    settings.threads = 3;
    ExpectSameReading(bytes, settings);
  }
}

// The progress message every 100000 lines counts the lines of every piece before.
TEST(PieceTokenizer, CountsProgressOverPieces) {
  std::mt19937 random(7);
  std::string text;
  for (int line = 0; line < 230000; ++line) {
    switch (random() % 16) {
      case 0: text += "\n"; break;
      case 1: text += "a-\n"; break;
      case 2: text += "<Q>\r\n"; break;
      case 3: text += "© a\r"; break;
      case 4: text += "® b [\n"; break;
      case 5: text += "] c\n"; break;
      default: text += "ab ва\n"; break;
    }
  }
  textlib::PieceSettings settings;
  settings.pieceBytes = 4096;
  settings.threads = 3;
  ExpectSameReading(text, settings);

  // Lines of 4 bytes, and pieces that end right after line 100000 and line 200000.
  std::string even;
  for (int line = 0; line < 200001; ++line) even += line % 3 == 0 ? "a-b\n" : "ab \n";
  settings.pieceBytes = 4 * 100000 - 1;
  ExpectSameReading(even, settings);
}

// Every pair of bytes after a lead byte, and three-byte sequences around the limits of
// well-formedness, inside a word: decoded the same way as by the one-thread reader.
TEST(PieceTokenizer, DecodesUtf8AsTheReaderDoes) {
  std::string text;
  const auto addWord = [&text](std::initializer_list<int> bytes) {
    text += "a";
    for (const int b : bytes) text += static_cast<char>(b);
    text += "a\n";
  };
  for (int lead = 0x80; lead <= 0xFF; ++lead)
    for (int next = 1; next <= 0xFF; ++next)
      if (next != '\n' && next != '\r' && !(lead == 0xC2 && next == 0xAB)) addWord({lead, next});  // "«" halts
  const int trails[] = {0x20, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
  for (int lead = 0xE0; lead <= 0xF4; ++lead)
    for (const int second : trails)
      for (const int third : trails) {
        addWord({lead, second, third});
        addWord({lead, second, third, 0x80});
      }
  textlib::PieceSettings settings;
  settings.pieceBytes = 4096;
  settings.threads = 2;
  const Reading reading = ExpectSameReading(text, settings);
  EXPECT_FALSE(reading.halted);
  EXPECT_GT(reading.tokens.size(), 30000u);
}

TEST(PieceTokenizer, SuitsOnlyAPlainFileOfTwoPiecesOrMore) {
  ScratchFolder folder;
  textlib::PieceSettings settings;
  settings.pieceBytes = 10;
  EXPECT_FALSE(textlib::PieceTokenizer::Suits(folder.Write("short.txt", "a b c\n"), settings));
  EXPECT_TRUE(textlib::PieceTokenizer::Suits(folder.Write("long.txt", std::string(25, 'a')), settings));
  EXPECT_FALSE(textlib::PieceTokenizer::Suits(folder.Root(), settings));
  EXPECT_FALSE(textlib::PieceTokenizer::Suits(folder.Path("missing.txt"), settings));
}

// The text of the error a reading raises when the file cannot be opened.
template <typename Reading>
std::string OpeningError(const std::string& path) {
  RecordedMessages messages;
  try {
    Reading reading(path, messages);
  } catch (const platform::IoError& error) {
    return error.what();
  }
  return "opened";
}

struct PiecesOf {
  PiecesOf(const std::string& path, yo::Reporter& reporter) : tokenizer(path, textlib::PieceSettings{}, reporter) {}
  textlib::PieceTokenizer tokenizer;
};

TEST(PieceTokenizer, AMissingFileIsTheReadersError) {
  ScratchFolder folder;
  const std::string path = folder.Path("missing.txt");
  EXPECT_EQ(OpeningError<PiecesOf>(path), OpeningError<textlib::Tokenizer>(path));
  EXPECT_NE(OpeningError<PiecesOf>(path), "opened");
}

}  // namespace
