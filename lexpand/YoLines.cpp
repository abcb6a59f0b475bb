#include "lexpand/YoLines.h"

#include <string_view>

#include "collation/Sort.h"
#include "lexpand/LineStore.h"
#include "platform/Utf.h"

namespace lexpand {
namespace {

// The text before the first ", "; a line without one has an empty form. The store holds
// valid UTF-8, where ", " and "ё" are found byte for byte.
std::string_view FormOf(std::string_view line) {
  const std::size_t at = line.find(", ");
  return at == std::string_view::npos ? std::string_view() : line.substr(0, at);
}

bool IsHomograph(std::u16string_view yoForm, std::string_view line) {
  return Sort::SortCompare(yoForm, platform::Utf8ToUtf16(FormOf(line)), 3) == 0;
}

void AppendNeighbour(std::string_view line, std::u16string& yoLine) {
  yoLine += u" — ";
  platform::AppendUtf8AsUtf16(line, yoLine);
}

}  // namespace

std::vector<std::u16string> CollectYoLines(const std::string& path) {
  // The whole list is held once, as UTF-8 in one buffer.
  const LineStore lines = LoadLineStore(path);
  std::vector<std::u16string> result;
  std::u16string yoLine;
  const std::size_t n = lines.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (FormOf(lines.Utf8(i)).find("ё") == std::string_view::npos) continue;
    const std::u16string form = platform::Utf8ToUtf16(FormOf(lines.Utf8(i)));
    yoLine.clear();
    platform::AppendUtf8AsUtf16(lines.Utf8(i), yoLine);
    for (std::size_t k = 1; k <= i && IsHomograph(form, lines.Utf8(i - k)); ++k)
      AppendNeighbour(lines.Utf8(i - k), yoLine);
    for (std::size_t k = 1; i + k < n && IsHomograph(form, lines.Utf8(i + k)); ++k)
      AppendNeighbour(lines.Utf8(i + k), yoLine);
    result.emplace_back(yoLine);  // a copy of exactly its size: there may be millions
  }
  return result;
}

}  // namespace lexpand
