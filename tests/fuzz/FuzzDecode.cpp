// Arbitrary bytes through the encoding guess and the decoders: no crash, valid UTF-8 out,
// and the same UTF-8 wherever the bytes are cut into two pieces.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Encodings.h"
#include "platform/Utf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte picks the encoding, the second the cut.
  static const char* const kEncodings[] = {"windows-1251", "koi8-r",  "UTF-16", "UTF-16LE", "UTF-16BE",
                                           "Shift_JIS",    "GB18030", "IBM866", "UTF-32",   "ISO-2022-JP"};
  const char* encoding = kEncodings[data[0] % (sizeof kEncodings / sizeof *kEncodings)];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::size_t cut = bytes.empty() ? 0 : data[1] % (bytes.size() + 1);

  const platform::EncodingGuess guess = platform::GuessEncoding(bytes, data[1] % 2 == 0);
  if (guess.sampleBytes > bytes.size() || guess.invalidUtf8 > bytes.size()) std::abort();
  if (guess.utf16Mark && guess.plainlyNotUtf8) std::abort();

  std::string whole, pieces;
  platform::Decoder(encoding).Decode(bytes, true, whole);
  platform::Decoder decoder(encoding);
  decoder.Decode(bytes.substr(0, cut), false, pieces);
  decoder.Decode(bytes.substr(cut), true, pieces);
  if (whole != pieces) std::abort();
  std::string scratch;
  if (platform::AsValidUtf8(whole, scratch) != whole) std::abort();
  return 0;
}
