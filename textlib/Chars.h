#pragma once
// The characters the text reader and the tokenizer decide on: the mark-up characters, the
// five character classes with their lookup table, the bracket-depth rule, the pairing of
// "©" and "®", and fixed-width padding (also used by the word-list builder for its
// work-file lines). The table is built when the program is compiled and never changes, so
// any number of readers and tokenizers may use it at once. The per-character functions are
// defined here so that the tokenizer's inner loops can inline them.
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace textlib {

// The mark-up of the annotated corpora. A plain text without any of it is simply a file
// of text lines.
//
// Text marked as deleted, between "[" and "]", is not read (also across lines; deletions
// nest); text marked as inserted, between "{" and "}", is read, without the brackets.
inline constexpr char16_t kDeletionOpen = u'[';
inline constexpr char16_t kDeletionClose = u']';
inline constexpr char16_t kInsertionOpen = u'{';
inline constexpr char16_t kInsertionClose = u'}';
// A caret code is "^" and the next character (or "^", a bracket and one more character):
// dropped whole, it neither starts nor ends a word; a bracket in it still counts.
inline constexpr char16_t kCaret = u'^';
// A lemma annotation: the dictionary form of a word, written right after it between "«"
// and "»" on the same line, e.g. "сказал«сказать»". The tokenizer copies it into the token;
// SplitToken takes it off the word.
inline constexpr char16_t kLemmaOpen = u'\u00AB';   // «
inline constexpr char16_t kLemmaClose = u'\u00BB';  // »
// Inside a token, what follows "‰" is an extra part, not the word.
inline constexpr char16_t kExtraMark = u'\u2030';  // ‰
// A token wrapped whole in "ª" ... "º" keeps the wrapping on its word and on its lemma.
inline constexpr char16_t kWrapOpen = u'\u00AA';   // ª
inline constexpr char16_t kWrapClose = u'\u00BA';  // º
// A span between "©" and "®" is non-lexical: each word that starts inside it gets
// kNonLexMark in front (the word mask passes over it). Both marks also separate words.
inline constexpr char16_t kNonLexOpen = u'\u00A9';   // ©
inline constexpr char16_t kNonLexClose = u'\u00AE';  // ®
inline constexpr char16_t kNonLexMark = u'~';
// A line whose first character is "<" is a reference line: "<", a reference letter, then a
// value up to ">" (see TextReader.h); it describes the text and is never tokenized.
inline constexpr char16_t kReferenceStart = u'<';
inline constexpr char16_t kReferenceEnd = u'>';
// In a text line "|" starts a comment: the rest of the line is dropped.
inline constexpr char16_t kCommentStart = u'|';

// The five character classes: a character belongs to a class when it occurs in its text.
// "\\" is in three classes; the separator test comes first, so it acts as a separator.
// Tab, no-break space, "–", "'", digits and letters are in none: they are word characters.
//
// End a word (and are not part of it); skipped between words.
inline constexpr std::u16string_view kSeparatorChars = u" +\u2014\u2022#\u00AC\\\u00A9\u00AE_";
// Dropped; they do not end a word: "ab@cd" is the word "abcd".
inline constexpr std::u16string_view kSkipMarkChars = u"@\u2021\u2020";
// At the end of a text line (trailing "}" ignored): the word runs on into the next line.
// Elsewhere "-" is a plain word character.
inline constexpr std::u16string_view kHyphenChars = u"-";
// The punctuation classes, only ever used together: dropped wherever they stand.
inline constexpr std::u16string_view kOpeningPunctChars = u"(\"\u2018\u201C.\u201A\u201E\u00B9\u00B2\u00B3\\\u2045";
inline constexpr std::u16string_view kClosingPunctChars =
    u"):;?!,\"\u2019\u201D.\u2026\u2018\u201C\u00B9\u00B2\u00B3\\\u2046";

// What one UTF-16 code unit is: the classes it belongs to, and whether it is one of the
// mark-up characters at which the tokenizer stops reading a run of word characters.
enum CharFlag : uint8_t {
  kSeparatorFlag = 1 << 0,
  kSkipMarkFlag = 1 << 1,
  kHyphenFlag = 1 << 2,
  kPunctFlag = 1 << 3,  // either punctuation class
  kBracketFlag = 1 << 4,
  kCaretFlag = 1 << 5,
  kLemmaOpenFlag = 1 << 6,
};
using CharFlagTable = std::array<uint8_t, 0x10000>;

// The flags of every code unit, one byte each, so that classing a character is one load.
extern const CharFlagTable kCharFlags;

inline uint8_t FlagsOf(char16_t ch) { return kCharFlags[ch]; }
inline bool IsHyphenChar(char16_t ch) { return FlagsOf(ch) & kHyphenFlag; }

// The caret that starts a caret code.
inline bool IsCaret(char16_t ch) { return ch == kCaret; }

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
    default: return false;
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

}  // namespace textlib
