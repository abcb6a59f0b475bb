#include "textlib/Chars.h"

namespace textlib {

std::u16string PadRight(std::u16string_view text, char16_t ch, int width) {
  if (width <= 0) return {};
  const auto w = static_cast<std::size_t>(width);
  if (text.size() >= w) return std::u16string(text.substr(0, w));
  std::u16string out(text);
  out.append(w - text.size(), ch);
  return out;
}

std::u16string PadLeft(std::u16string_view text, char16_t ch, int width) {
  if (width <= 0) return {};
  const auto w = static_cast<std::size_t>(width);
  if (text.size() >= w) return std::u16string(text.substr(text.size() - w));
  std::u16string out(w - text.size(), ch);
  out.append(text);
  return out;
}

}  // namespace textlib
