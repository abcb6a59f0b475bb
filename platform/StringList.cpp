#include "platform/StringList.h"

#include <algorithm>
#include <iterator>

#include "platform/Files.h"
#include "platform/Parallel.h"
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

// The lines of text, as views into it.
std::vector<std::u16string_view> SplitLines(std::u16string_view text) {
  std::vector<std::u16string_view> lines;
  std::size_t start = 0;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < n) lines.push_back(text.substr(start, n - start));
  return lines;
}

// The lines of text decoded whole, in one buffer.
StringListView ViewOfText(std::u16string text) {
  StringListView view;
  view.buffers.push_back(std::move(text));
  view.lines = SplitLines(view.buffers.back());
  return view;
}

// The lines of UTF-8 bytes, decoded in stretches on several threads: each stretch but the
// last ends right after a LF, so that no line, and no CR LF, is cut in two, and an invalid
// sequence, which a LF ends, decodes as in the whole.
StringListView SplitUtf8Lines(std::string_view bytes) {
  constexpr std::size_t kBytesPerStretch = std::size_t{1} << 20;  // fewer are not worth a thread
  const unsigned stretches = ThreadsFor(bytes.size(), kBytesPerStretch);
  std::vector<std::size_t> cuts = {0};
  for (unsigned k = 1; k < stretches; ++k) {
    const std::size_t lf = bytes.find('\n', std::max(cuts.back(), bytes.size() * k / stretches));
    if (lf == std::string_view::npos) break;
    cuts.push_back(lf + 1);
  }
  cuts.push_back(bytes.size());
  StringListView view;
  view.buffers.resize(cuts.size() - 1);
  std::vector<std::vector<std::u16string_view>> parts(cuts.size() - 1);
  RunInParallel(static_cast<unsigned>(parts.size()), [&](unsigned k) {
    view.buffers[k] = Utf8ToUtf16(bytes.substr(cuts[k], cuts[k + 1] - cuts[k]));
    parts[k] = SplitLines(view.buffers[k]);
  });
  std::size_t total = 0;
  for (const auto& part : parts) total += part.size();
  view.lines.reserve(total);
  for (const auto& part : parts) view.lines.insert(view.lines.end(), part.begin(), part.end());
  return view;
}

}  // namespace

StringListView LoadStringListView(const std::string& path) { return StringListViewOf(ReadWholeFile(path)); }

StringListView StringListViewOf(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return SplitUtf8Lines(bytes.substr(3));
  if (bytes.substr(0, 2) == "\xFF\xFE") return ViewOfText(DecodeUtf16(bytes.substr(2), false));
  if (bytes.substr(0, 2) == "\xFE\xFF") return ViewOfText(DecodeUtf16(bytes.substr(2), true));
  return SplitUtf8Lines(bytes);
}

std::vector<std::u16string> LoadStringList(const std::string& path) {
  const StringListView view = LoadStringListView(path);
  return std::vector<std::u16string>(view.lines.begin(), view.lines.end());
}

}  // namespace platform
