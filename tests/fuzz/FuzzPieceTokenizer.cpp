// Arbitrary bytes as a text, read by the one-thread tokenizer and by the piece tokenizer
// in small pieces: the tokens, the messages, the halt and the tally must be the same. The first byte
// chooses the piece size and the number of worker threads.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/Errors.h"
#include "platform/Messages.h"
#include "textlib/PieceTokenizer.h"
#include "textlib/Tokenizer.h"

namespace {

struct Reading {
  std::vector<std::u16string> shown;  // tokens and messages in one stream, in order
  bool halted = false;
  textlib::TokenizerTally tally;
};

bool SameTally(const textlib::TokenizerTally& a, const textlib::TokenizerTally& b) {
  return a.unitsRead == b.unitsRead && a.unitsDeleted == b.unitsDeleted && a.unitsNonLexical == b.unitsNonLexical &&
         a.line == b.line && a.bracketFromLine == b.bracketFromLine && a.spanFromLine == b.spanFromLine &&
         a.bracketDepth == b.bracketDepth && a.spanOpen == b.spanOpen;
}

std::vector<std::u16string>* recording = nullptr;

void Record(const std::u16string& text) {
  if (recording != nullptr) recording->push_back(u"message: " + text);
}

Reading WithTokenizer(const std::string& path) {
  Reading reading;
  recording = &reading.shown;
  textlib::Tokenizer tokenizer(path);
  try {
    std::u16string token;
    for (tokenizer.NextToken(token); !token.empty(); tokenizer.NextToken(token)) reading.shown.push_back(token);
    tokenizer.Close();
  } catch (const platform::ProgramHalt&) {
    reading.halted = true;
  }
  reading.tally = tokenizer.Tally();
  recording = nullptr;
  return reading;
}

Reading InPieces(const std::string& path, const textlib::PieceSettings& settings) {
  Reading reading;
  recording = &reading.shown;
  textlib::PieceTokenizer tokenizer(path, settings);
  try {
    std::u16string token;
    while (tokenizer.NextToken(token)) reading.shown.push_back(token);
    tokenizer.Close();
  } catch (const platform::ProgramHalt&) {
    reading.halted = true;
  }
  reading.tally = tokenizer.Tally();
  recording = nullptr;
  return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    platform::SetMessageBackend(&Record);
    return true;
  }();
  (void)ready;
  if (size < 1) return 0;
  textlib::PieceSettings settings;
  settings.pieceBytes = 1 + (data[0] & 0x3F);
  settings.threads = 1 + (data[0] >> 6) % 3;
  const std::string& path = fuzz::ScratchPath("piece_text.txt");
  fuzz::WriteFile(path, data + 1, size - 1);
  const Reading expected = WithTokenizer(path);
  const Reading got = InPieces(path, settings);
  if (got.shown != expected.shown || got.halted != expected.halted || !SameTally(got.tally, expected.tally))
    std::abort();
  return 0;
}
