#pragma once
// Helpers for the text reading library tests: whole runs of the reader and of the
// tokenizer over a file written byte-exact into a scratch folder, with the messages shown
// on the way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Errors.h"
#include "platform/Utf.h"
#include "tests/support/RecordedMessages.h"
#include "tests/support/ScratchFolder.h"
#include "textlib/TextReader.h"
#include "textlib/Tokenizer.h"

namespace textlib_test {

inline std::string Utf8(std::u16string_view text) { return platform::Utf16ToUtf8(text); }

using test_support::RecordedMessages;
using test_support::ScratchFolder;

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
  textlib::TextReader reader(folder.Write("text.txt", bytes));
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

// Every token of a file, the messages and whether the program was halted.
struct TokenRun {
  std::vector<std::string> tokens;
  std::vector<std::string> messages;
  int32_t depthAfter = 0;
  bool halted = false;
  int haltStatus = 0;
};

inline TokenRun Tokenize(const std::string& bytes) {
  ScratchFolder folder;
  TokenRun run;
  RecordedMessages messages;
  textlib::Tokenizer tokenizer(folder.Write("text.txt", bytes));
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
  } catch (const platform::ProgramHalt& halt) {
    run.halted = true;
    run.haltStatus = halt.ExitCode();
  }
  run.depthAfter = tokenizer.BracketDepth();
  tokenizer.Close();
  run.messages = messages.Texts();
  return run;
}

}  // namespace textlib_test
