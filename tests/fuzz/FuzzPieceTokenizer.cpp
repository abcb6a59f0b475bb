// Arbitrary bytes as a text, read by the one-thread tokenizer and by the piece tokenizer
// in small pieces: the tokens, the messages with their kinds, the halt and the tally must
// be the same. The first byte chooses the piece size and the number of worker threads.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "textlib/PieceTokenizer.h"
#include "textlib/Tokenizer.h"
#include "yo/Errors.h"
#include "yo/Reporter.h"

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

// Puts each message, with its kind, into the reading's stream.
class Recorder final : public yo::Reporter {
 public:
  explicit Recorder(std::vector<std::u16string>& shown) : shown_(shown) {}
  void Message(const std::u16string& text, std::string_view kind) override {
    shown_.push_back(u"message (" + std::u16string(kind.begin(), kind.end()) + u"): " + text);
  }

 private:
  std::vector<std::u16string>& shown_;
};

Reading WithTokenizer(const std::string& path) {
  Reading reading;
  Recorder recorder(reading.shown);
  textlib::Tokenizer tokenizer(path, recorder);
  try {
    std::u16string token;
    for (tokenizer.NextToken(token); !token.empty(); tokenizer.NextToken(token)) reading.shown.push_back(token);
    tokenizer.Close();
  } catch (const yo::Halted&) {
    reading.halted = true;
  }
  reading.tally = tokenizer.Tally();
  return reading;
}

Reading InPieces(const std::string& path, const textlib::PieceSettings& settings) {
  Reading reading;
  Recorder recorder(reading.shown);
  textlib::PieceTokenizer tokenizer(path, settings, recorder);
  try {
    std::u16string token;
    while (tokenizer.NextToken(token)) reading.shown.push_back(token);
    tokenizer.Close();
  } catch (const yo::Halted&) {
    reading.halted = true;
  }
  reading.tally = tokenizer.Tally();
  return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
