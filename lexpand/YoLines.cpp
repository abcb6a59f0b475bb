#include "lexpand/YoLines.h"

#include <string_view>

#include "collation/Sort.h"
#include "platform/StringList.h"

namespace lexpand {
namespace {

// The text before the first ", "; a line without one has an empty form.
std::u16string_view FormOf(std::u16string_view line) {
  const std::size_t at = line.find(u", ");
  return at == std::u16string_view::npos ? std::u16string_view() : line.substr(0, at);
}

bool IsHomograph(std::u16string_view yoForm, std::u16string_view line) {
  return Sort::SortCompare(yoForm, FormOf(line), 3) == 0;
}

}  // namespace

std::vector<std::u16string> CollectYoLines(const std::string& path) {
  const std::vector<std::u16string> lines = platform::LoadStringList(path);
  std::vector<std::u16string> result;
  const std::size_t n = lines.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::u16string_view form = FormOf(lines[i]);
    if (form.find(u'ё') == std::u16string_view::npos) continue;
    std::u16string yoLine = lines[i];
    for (std::size_t k = 1; k <= i && IsHomograph(form, lines[i - k]); ++k)
      yoLine += u" — " + lines[i - k];
    for (std::size_t k = 1; i + k < n && IsHomograph(form, lines[i + k]); ++k)
      yoLine += u" — " + lines[i + k];
    result.push_back(std::move(yoLine));
  }
  return result;
}

}  // namespace lexpand
