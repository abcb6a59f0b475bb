#pragma once
// Helpers for the text reading library tests: whole runs of the reader and of the
// tokenizer over a file written byte-exact into a scratch folder, with the messages
// reported on the way.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/Errors.h"
#include "platform/Utf.h"
#include "tests/support/ScratchFolder.h"
#include "textlib/TextReader.h"
#include "textlib/Tokenizer.h"
#include "yo/Errors.h"
#include "yo/Reporter.h"

namespace textlib_test {

inline std::string Utf8(std::u16string_view text) { return platform::Utf16ToUtf8(text); }

using test_support::ScratchFolder;

// Records every message reported to it, as UTF-8, with its kind, in order.
class RecordedMessages final : public yo::Reporter {
 public:
  void Message(const std::u16string& text, std::string_view kind) override {
    texts_.push_back(Utf8(text));
    kinds_.emplace_back(kind);
  }
  using yo::Reporter::Message;
  const std::vector<std::string>& Texts() const { return texts_; }
  const std::vector<std::string>& Kinds() const { return kinds_; }

 private:
  std::vector<std::string> texts_;
  std::vector<std::string> kinds_;
};

// Everything the reader hands out for a file, with the messages shown on the way.
struct ReaderRun {
  std::vector<std::string> lines;
  std::vector<std::string> messages;
  int64_t lineNumber = 0;
  std::string textId;
};

inline ReaderRun ReadAllLines(const std::string& bytes) {
  ScratchFolder folder;
  ReaderRun run;
  RecordedMessages messages;
  textlib::TextReader reader(folder.Write("text.txt", bytes), messages);
  int32_t depth = 0;
  std::u16string line;
  while (reader.NextTextLine(line, depth)) run.lines.push_back(Utf8(line));
  EXPECT_TRUE(line.empty());
  run.lineNumber = reader.LineNumber();
  run.textId = Utf8(reader.TextId());
  reader.Close();
  run.messages = messages.Texts();
  return run;
}

// Every token of a file, the messages and whether the reading halted.
struct TokenRun {
  std::vector<std::string> tokens;
  std::vector<std::string> messages;
  int32_t depthAfter = 0;
  bool halted = false;
};

inline TokenRun Tokenize(const std::string& bytes) {
  ScratchFolder folder;
  TokenRun run;
  RecordedMessages messages;
  textlib::Tokenizer tokenizer(folder.Write("text.txt", bytes), messages);
  try {
    std::u16string token;
    for (;;) {
      tokenizer.NextToken(token);
      if (token.empty()) break;
      run.tokens.push_back(Utf8(token));
      if (run.tokens.size() > 100000) {
        ADD_FAILURE() << "the tokenizer does not stop";
        break;
      }
    }
    // Once exhausted, the tokenizer keeps giving the empty token.
    tokenizer.NextToken(token);
    EXPECT_TRUE(token.empty());
  } catch (const yo::Halted&) {
    run.halted = true;
  }
  run.depthAfter = tokenizer.BracketDepth();
  tokenizer.Close();
  run.messages = messages.Texts();
  return run;
}

}  // namespace textlib_test
