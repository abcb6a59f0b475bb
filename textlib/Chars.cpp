#include "textlib/Chars.h"

namespace textlib {
namespace {

constexpr void MarkClass(CharFlagTable& table, std::u16string_view members, uint8_t flag) {
  for (const char16_t ch : members) table[ch] |= flag;
}

constexpr CharFlagTable MakeCharFlags() {
  CharFlagTable table{};
  MarkClass(table, kSeparatorChars, kSeparatorFlag);
  MarkClass(table, kSkipMarkChars, kSkipMarkFlag);
  MarkClass(table, kHyphenChars, kHyphenFlag);
  MarkClass(table, kOpeningPunctChars, kPunctFlag);
  MarkClass(table, kClosingPunctChars, kPunctFlag);
  table[kDeletionOpen] |= kBracketFlag;
  table[kDeletionClose] |= kBracketFlag;
  table[kInsertionOpen] |= kBracketFlag;
  table[kInsertionClose] |= kBracketFlag;
  table[kCaret] |= kCaretFlag;
  table[kLemmaOpen] |= kLemmaOpenFlag;
  return table;
}

}  // namespace

constinit const CharFlagTable kCharFlags = MakeCharFlags();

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
