// plain_blank: copies a UTF-8 text from standard input to standard output with every
// character that ends a word of the plain reading replaced by a space (line ends and a
// leading byte-order mark kept). The corpus reading of the result reads the words the
// plain reading reads in the original, which is how bench/run compares the two readings.
#include <cstdio>
#include <string>

#include "platform/Utf.h"
#include "textlib/PlainReader.h"

int main() {
  std::string bytes;
  char block[1 << 16];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, stdin)) > 0;) bytes.append(block, got);
  const std::u16string text = platform::Utf8ToUtf16(bytes);
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t k = 0; k < text.size(); ++k) {
    char32_t ch = text[k];
    std::size_t units = 1;
    if ((ch & 0xFC00) == 0xD800 && k + 1 < text.size() && (text[k + 1] & 0xFC00) == 0xDC00) {
      ch = 0x10000 + ((ch - 0xD800) << 10) + (text[k + 1] - 0xDC00);
      units = 2;
    }
    if (ch == u'\n' || ch == u'\r' || (k == 0 && ch == 0xFEFF) || textlib::IsPlainWordChar(ch))
      out.append(text, k, units);
    else
      out.push_back(u' ');
    k += units - 1;
  }
  const std::string result = platform::Utf16ToUtf8(out);
  return std::fwrite(result.data(), 1, result.size(), stdout) == result.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
