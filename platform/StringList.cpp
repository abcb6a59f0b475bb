#include "platform/StringList.h"

#include "platform/Files.h"
#include "platform/Utf.h"

namespace platform {
namespace {

std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string text(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto lo = static_cast<unsigned char>(bytes[2 * i + (bigEndian ? 1 : 0)]);
    const auto hi = static_cast<unsigned char>(bytes[2 * i + (bigEndian ? 0 : 1)]);
    text[i] = static_cast<char16_t>(hi << 8 | lo);
  }
  if (bytes.size() % 2) text.push_back(u'\xFFFD');  // a dangling odd byte
  return text;
}

std::vector<std::u16string> SplitLines(const std::u16string& text) {
  std::vector<std::u16string> lines;
  std::size_t start = 0;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    lines.emplace_back(text, start, i - start);
    if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < n) lines.emplace_back(text, start, n - start);
  return lines;
}

}  // namespace

std::vector<std::u16string> LoadStringList(const std::string& path) {
  const std::string data = ReadWholeFile(path);
  std::string_view bytes(data);
  std::u16string text;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    text = Utf8ToUtf16(bytes.substr(3));
  } else if (bytes.substr(0, 2) == "\xFF\xFE") {
    text = DecodeUtf16(bytes.substr(2), false);
  } else if (bytes.substr(0, 2) == "\xFE\xFF") {
    text = DecodeUtf16(bytes.substr(2), true);
  } else {
    text = Utf8ToUtf16(bytes);
  }
  return SplitLines(text);
}

}  // namespace platform
