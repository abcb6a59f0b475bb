#pragma once
// What stands around an occurrence within its sentence: up to two tokens on each side
// (words, numbers, punctuation marks, or the sentence's edge), and the parts joined to it
// by hyphens. The sentence edges are those of Decide.h. Each word's key is what the
// decision list compares: lower case, "ё" read as "е", stress marks and soft hyphens left
// out, so that a text that already has some "ё" reads like one that has none.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace context {

// A key of at most kMaxKey code units; a longer word keeps its first kMaxKey and is marked
// cut (its ending is then unknown).
inline constexpr std::size_t kMaxKey = 40;

struct Key {
  char16_t chars[kMaxKey];  // only the first `size` are set: a place builds several keys
                            // at each decision, and clearing them all costs more than they do
  uint8_t size = 0;
  bool cut = false;

  std::u16string_view View() const { return {chars, size}; }
  void Append(char16_t ch) {
    if (size < kMaxKey) {
      chars[size++] = ch;
    } else {
      cut = true;
    }
  }
  void Assign(std::u16string_view text) {
    size = 0;
    cut = false;
    for (char16_t ch : text) Append(ch);
  }
};

enum class TokenKind : uint8_t {
  kNone,   // nothing: the other side of the sentence edge
  kEdge,   // the sentence's start (left) or end (right); key "<s>" or "</s>"
  kWord,   // a word with a Cyrillic letter (hyphenated words whole); key: the word
  kOther,  // a number ("<num>"), a word of other letters ("<lat>"), a punctuation mark
           // ("," ";" ":" "(" ")" "\"" "—" "." "<sym>")
};

struct Token {
  TokenKind kind = TokenKind::kNone;
  Key key;
  std::size_t begin = 0;  // where it stands in the text: [begin, end)
  std::size_t end = 0;
};

struct Surroundings {
  Token left[2];   // left[0] next to the occurrence, left[1] before it
  Token right[2];  // right[0] next to the occurrence, right[1] after it
  // The parts joined to the occurrence by hyphens, without the hyphen next to it: "таки"
  // for "все-таки", "кое" for "кое-чем" (keys as above; empty when none).
  Key leftPart;
  Key rightPart;
  std::size_t leftPartBegin = 0;  // where they stand in the text
  std::size_t rightPartEnd = 0;
};

// The surroundings of text[begin, end), which must be within text with begin < end.
Surroundings SurroundingsOf(std::u16string_view text, std::size_t begin, std::size_t end);
// The same into `around`, which is overwritten whole.
void ReadSurroundings(std::u16string_view text, std::size_t begin, std::size_t end, Surroundings& around);

// Characters as the surroundings read them.
bool IsWordChar(char16_t ch);    // letters, digits, combining marks, soft hyphen
bool IsLetterChar(char16_t ch);  // letters only
bool IsUpperChar(char16_t ch);
// ch in lower case, "ё" read as "е"; 0 for characters that a key leaves out (stress marks,
// soft hyphens).
char16_t KeyChar(char16_t ch);

}  // namespace context
