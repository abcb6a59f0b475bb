#pragma once
// A text with every character that ends a word of the plain reading replaced by a space,
// line ends and a leading byte-order mark kept: the corpus reading of the result should
// read what the plain reading reads in the text itself. Header only: the tests that use
// it link textlib.
#include <string>
#include <string_view>

#include "platform/Utf.h"
#include "textlib/PlainReader.h"

namespace test_support {

inline std::string PlainBlanked(std::string_view bytes) {
  const std::u16string text = platform::Utf8ToUtf16(bytes);
  std::u16string out;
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
  return platform::Utf16ToUtf8(out);
}

}  // namespace test_support
