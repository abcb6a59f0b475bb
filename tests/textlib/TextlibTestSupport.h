#pragma once
// Helpers for the text reading library tests: a recording message outlet, fixture files
// written byte-exact into a temporary folder, and runs of the reader and the tokenizer.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "tests/support/RecordedMessages.h"
#include "platform/Messages.h"
#include "platform/Utf.h"
#include "textlib/TextReader.h"
#include "textlib/Tokenizer.h"

namespace textlib_test {

inline std::string Utf8(const std::u16string& text) { return platform::Utf16ToUtf8(text); }

using test_support::RecordedMessages;

// A fresh temporary folder, removed with everything in it at the end of the test.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "textlib_test_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Writes bytes exactly as given and returns the file's path.
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string file = (path_ / name).string();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file);
    return file;
  }
  std::string Path(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Everything the reader hands out for a file, with the messages shown on the way.
struct ReaderRun {
  std::vector<std::string> lines;
  std::vector<std::string> messages;
  int64_t lineNumber = 0;
  std::string textId;
};

inline ReaderRun ReadAllLines(const std::string& bytes) {
  TempFolder folder;
  ReaderRun run;
  RecordedMessages messages;
  textlib::SetUpCharClasses();
  textlib::OpenSource(folder.Write("text.txt", bytes));
  textlib::ResetTokenizer();
  std::u16string line;
  while (textlib::NextTextLine(line)) run.lines.push_back(Utf8(line));
  EXPECT_TRUE(line.empty());
  run.lineNumber = textlib::LineNumber;
  run.textId = Utf8(textlib::TextId);
  textlib::CloseSource();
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
  TempFolder folder;
  TokenRun run;
  RecordedMessages messages;
  textlib::SetUpCharClasses();
  textlib::OpenSource(folder.Write("text.txt", bytes));
  textlib::ResetTokenizer();
  try {
    std::u16string token;
    for (;;) {
      textlib::NextToken(token);
      if (token.empty()) break;
      run.tokens.push_back(Utf8(token));
      if (run.tokens.size() > 100000) {
        ADD_FAILURE() << "the tokenizer does not stop";
        break;
      }
    }
    // Once exhausted, the tokenizer keeps giving the empty token.
    textlib::NextToken(token);
    EXPECT_TRUE(token.empty());
  } catch (const platform::ProgramHalt& halt) {
    run.halted = true;
    run.haltStatus = halt.ExitCode();
  }
  run.depthAfter = textlib::BracketDepth;
  textlib::CloseSource();
  run.messages = messages.Texts();
  return run;
}

}  // namespace textlib_test
