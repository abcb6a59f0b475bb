#pragma once
// Character helpers shared by the text reader, the tokenizer and the word-list builder:
// the bracket-depth rule, the check of "©" ... "®" spans, the caret test and fixed-width
// padding. All of them are plain functions without failure paths; the per-character ones
// are defined here so that the tokenizer's inner loops can inline them.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace textlib {

// Characters with a fixed meaning in marked-up texts.
inline constexpr char16_t kDeletionOpen = u'[';
inline constexpr char16_t kDeletionClose = u']';
inline constexpr char16_t kInsertionOpen = u'{';
inline constexpr char16_t kInsertionClose = u'}';
inline constexpr char16_t kCaret = u'^';
inline constexpr char16_t kLemmaOpen = u'\u00AB';   // «
inline constexpr char16_t kLemmaClose = u'\u00BB';  // »
inline constexpr char16_t kExtraMark = u'\u2030';   // ‰
inline constexpr char16_t kWrapOpen = u'\u00AA';    // ª
inline constexpr char16_t kWrapClose = u'\u00BA';   // º
inline constexpr char16_t kNonLexOpen = u'\u00A9';  // ©
inline constexpr char16_t kNonLexClose = u'\u00AE'; // ®
inline constexpr char16_t kNonLexMark = u'~';
inline constexpr char16_t kReferenceStart = u'<';
inline constexpr char16_t kReferenceEnd = u'>';
inline constexpr char16_t kCommentStart = u'|';

// low <= value <= high.
inline bool InRange(long long value, long long low, long long high) { return low <= value && value <= high; }

// Exactly `width` characters: the first `width` of text, or text followed by ch as needed.
// A width of 0 or less gives the empty text.
std::u16string PadRight(std::u16string_view text, char16_t ch, int width);
// Exactly `width` characters: the last `width` of text, or ch as needed followed by text.
// A width of 0 or less gives the empty text.
std::u16string PadLeft(std::u16string_view text, char16_t ch, int width);

// True when ch is one of "[", "]", "{", "}"; then depth is updated (below 0 inside a
// deletion, above 0 inside an insertion; the other kind of bracket is ignored while one
// kind is open). False for any other character, and depth is untouched.
inline bool UpdateBracketDepth(char16_t ch, int32_t& depth) {
  // The depth saturates at the limits of its type: a text would need more than two
  // thousand million unclosed brackets to get there, and it must not wrap round.
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  switch (ch) {
    case kDeletionOpen:
      if (depth <= 0 && depth > kMin) --depth;
      return true;
    case kDeletionClose:
      if (depth < 0) ++depth;
      return true;
    case kInsertionOpen:
      if (depth >= 0 && depth < kMax) ++depth;
      return true;
    case kInsertionClose:
      if (depth > 0) --depth;
      return true;
    default:
      return false;
  }
}

// Tracks the pairing of "©" and "®" in `open`; false when ch breaks it ("©" while a span
// is open, "®" while none is), in which case `open` is left as it was.
inline bool testnonlex(char16_t ch, bool& open) {
  if (ch == kNonLexOpen) {
    if (open) return false;
    open = true;
  } else if (ch == kNonLexClose) {
    if (!open) return false;
    open = false;
  }
  return true;
}

// The caret that starts a caret code.
inline bool IsCaret(char16_t ch) { return ch == kCaret; }

}  // namespace textlib
