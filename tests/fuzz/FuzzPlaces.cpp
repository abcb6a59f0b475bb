// Arbitrary bytes as a text through the second reading of both kinds and the corrected copy,
// and as a user's hits file. A halt of the tokenizer (yo::Halted) is an expected end.
// Checks: every placed occurrence holds its word at its letters, its line and column are
// those of its first letter, and the copy differs from the text only at changed letters,
// each an "е"/"Е" turned into "ё"/"Ё".
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/Errors.h"
#include "platform/Utf.h"
#include "checker/Places.h"
#include "checker/Restore.h"

namespace {

const char kHits[] =
    "\xEF\xBB\xBFWords in x with near-homographs in \xE2\x80\x9C\xD1\x91\xE2\x80\x9D\r\n\r\n"
    "\xD0\xB5\xD0\xBB\xD0\xBA\xD0\xB0                                   1: \xD1\x91\xD0\xBB\xD0\xBA\xD0\xB0, x\r\n"
    "\xD0\x95                                       1: \xD1\x91, x\r\n"
    "\xD0\xB5                                       1: \xD1\x91, x \xE2\x80\x94 \xD0\xB5, x\r\n"
    "~\xD0\xB5                                      1: \xD1\x91, x\r\n"
    "\xD0\xBC\xD0\xB5\xD0\xB4.                                    1: \xD0\xBC\xD1\x91\xD0\xB4, x\r\n";

void CheckOccurrences(const checker::TextImage& image, const std::vector<checker::Occurrence>& found) {
  for (const auto& o : found) {
    if (o.letters.empty()) continue;
    if (o.letters.size() != o.text.size()) std::abort();
    const auto place = image.PlaceOf(o.letters.front());
    if (place.line != o.line || place.column != o.column) std::abort();
    for (std::size_t k = 0; k < o.text.size(); ++k) {
      const std::u16string there = platform::Utf8ToUtf16(std::string_view(image.Utf8()).substr(o.letters[k], 4));
      if (there.empty() || there[0] != o.text[k]) std::abort();
    }
  }
  for (const auto choice : {checker::RestoreChoice::kCertain, checker::RestoreChoice::kListed}) {
    const std::string copy = image.WithYoAt(checker::YoLetters(found, choice), "text");
    const std::string& bytes = image.Bytes();
    if (copy.size() != bytes.size()) std::abort();
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      if (copy[at] == bytes[at]) continue;
      // "е" D0 B5 becomes D1 91 (both bytes change); "Е" D0 95 becomes D0 81 (the second).
      const bool small = bytes.compare(at, 2, "\xD0\xB5") == 0 && copy.compare(at, 2, "\xD1\x91") == 0;
      const bool capital = at > 0 && bytes.compare(at - 1, 2, "\xD0\x95") == 0 &&
                           copy.compare(at - 1, 2, "\xD0\x81") == 0;
      if (!small && !capital) std::abort();
      if (small) at += 1;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SilenceMessages();
  const std::string& textPath = fuzz::ScratchPath("text.txt");
  fuzz::WriteFile(textPath, data, size);
  const std::string& hitsPath = fuzz::ScratchPath("hits.txt");
  fuzz::WriteFile(hitsPath, reinterpret_cast<const uint8_t*>(kHits), sizeof kHits - 1);
  const checker::HitTable hits = checker::ReadHitsFile(hitsPath);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const checker::TextImage image(bytes, "");
  std::atomic<bool> split{(size & 1) != 0};
  for (const bool plain : {true, false}) {
    checker::CheckOptions options;
    options.splitAtHyphen = &split;
    options.plainText = plain;
    try {
      CheckOccurrences(image, checker::FindOccurrences(textPath, "", options, image, hits, true));
    } catch (const yo::Halted&) {
    }
  }
  // The same bytes as a user's hits file, and each of its words against its ё form.
  for (const auto& [word, hit] : checker::ReadHitsFile(textPath)) {
    if (!hit.yoWord.empty() && hit.yoWord.size() != word.size()) std::abort();
  }
  return 0;
}
