// Arbitrary bytes through the line readers and the UTF-8 decoder: no crash, and the
// properties that the stages rely on.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "platform/LineReader.h"
#include "platform/Utf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = fuzz::ScratchPath("lines.txt");
  fuzz::WriteFile(path, data, size);
  for (auto rules : {platform::LineRules::Dictionary, platform::LineRules::Text}) {
    platform::ByteLineReader reader(path, rules);
    std::string line;
    std::size_t total = 0;
    while (reader.ReadLine(line)) {
      total += line.size() + 1;
      if (line.find('\n') != std::string::npos) std::abort();
      if (rules == platform::LineRules::Dictionary && line.find('\x1A') != std::string::npos) std::abort();
      const std::u16string text = platform::Utf8ToUtf16(line);
      // Decoding never grows the text and re-encoding valid output round-trips.
      if (text.size() > line.size()) std::abort();
      if (platform::Utf8ToUtf16(platform::Utf16ToUtf8(text)) != text) std::abort();
    }
    if (total > size + 1) std::abort();
  }
  return 0;
}
