#include "context/Surroundings.h"

#include <unicode/uchar.h>

namespace context {
namespace {

constexpr char16_t kSoftHyphen = u'\u00AD';

bool IsCyrillic(char16_t ch) { return ch >= 0x0400 && ch <= 0x04FF; }
bool IsCombiningMark(char16_t ch) { return ch >= 0x0300 && ch <= 0x036F; }
bool IsSurrogate(char16_t ch) { return ch >= 0xD800 && ch <= 0xDFFF; }

bool IsLineBreak(char16_t ch) {
  return ch == u'\n' || ch == u'\r' || ch == u'\v' || ch == u'\f' || ch == u'\u2028' || ch == u'\u2029' ||
         ch == u'\u0085';
}

bool IsSpace(char16_t ch) {
  if (ch == u' ' || ch == u'\t' || ch == u'\u00A0') return true;
  if (ch < 0x80 || IsCyrillic(ch) || IsSurrogate(ch) || IsLineBreak(ch)) return false;
  return u_isUWhiteSpace(ch) != 0;
}

bool IsSentenceEndChar(char16_t ch) { return ch == u'.' || ch == u'!' || ch == u'?' || ch == u'\u2026'; }

bool IsClosingChar(char16_t ch) {
  return ch == u')' || ch == u']' || ch == u'}' || ch == u'\u00BB' || ch == u'\u201D' || ch == u'"' ||
         ch == u'\u2019' || ch == u'\'';
}

bool IsDashChar(char16_t ch) { return ch == u'\u2014' || ch == u'\u2013' || ch == u'\u2012' || ch == u'\u2015'; }

bool IsOpeningQuote(char16_t ch) {
  return ch == u'\u00AB' || ch == u'\u201E' || ch == u'\u201C' || ch == u'"' || ch == u'\u2018' || ch == u'\'';
}

// The punctuation key of ch, which is no word character and no space.
std::u16string_view PunctuationKey(char16_t ch) {
  switch (ch) {
    case u',': return u",";
    case u';': return u";";
    case u':': return u":";
    case u'(':
    case u'[':
    case u'{': return u"(";
    case u')':
    case u']':
    case u'}': return u")";
    case u'.':
    case u'!':
    case u'?':
    case u'\u2026': return u".";
    case u'-': return u"\u2014";
    default:
      if (IsDashChar(ch)) return u"\u2014";
      if (IsOpeningQuote(ch) || IsClosingChar(ch)) return u"\"";
      return u"<sym>";
  }
}

// Whether the sentence-end mark at text[at] ends its sentence: what follows it (more such
// marks, closing quotes and brackets, spaces) is the text's end, a line break, an upper-case
// letter, an opening quote or a dash.
bool EndsSentence(std::u16string_view text, std::size_t at) {
  std::size_t i = at + 1;
  while (i < text.size() && IsSentenceEndChar(text[i])) ++i;
  while (i < text.size() && (IsClosingChar(text[i]) || IsSpace(text[i]))) ++i;
  if (i == text.size()) return true;
  char16_t next = text[i];
  return IsLineBreak(next) || IsUpperChar(next) || IsOpeningQuote(next) || IsDashChar(next) || next == u'-';
}

// Whether the line break at text[at] (the first of "\r\n") ends the sentence: unless the
// line before has something on it and the next line (not empty) goes on in lower case.
bool LineBreakEndsSentence(std::u16string_view text, std::size_t at) {
  std::size_t before = at;
  while (before > 0 && IsSpace(text[before - 1])) --before;
  if (before == 0 || IsLineBreak(text[before - 1])) return true;
  std::size_t after = at + 1;
  if (text[at] == u'\r' && after < text.size() && text[after] == u'\n') ++after;
  while (after < text.size() && IsSpace(text[after])) ++after;
  if (after == text.size()) return true;
  char16_t next = text[after];
  return !(IsLetterChar(next) && !IsUpperChar(next));
}

void AppendKeyChars(std::u16string_view text, std::size_t begin, std::size_t end, Key& key) {
  for (std::size_t i = begin; i < end; ++i) {
    char16_t ch = KeyChar(text[i]);
    if (ch != 0) key.Append(ch);
  }
}

// The kind and key of the word characters text[begin, end) (hyphens inside included).
void MakeWordToken(std::u16string_view text, std::size_t begin, std::size_t end, Token& token) {
  bool cyrillic = false;
  bool letters = false;
  for (std::size_t i = begin; i < end; ++i) {
    cyrillic = cyrillic || (IsCyrillic(text[i]) && IsLetterChar(text[i]));
    letters = letters || IsLetterChar(text[i]);
  }
  token.begin = begin;
  token.end = end;
  if (cyrillic) {
    token.kind = TokenKind::kWord;
    token.key.size = 0;
    token.key.cut = false;
    AppendKeyChars(text, begin, end, token.key);
  } else {
    token.kind = TokenKind::kOther;
    token.key.Assign(letters ? u"<lat>" : u"<num>");
  }
}

void MakeEdge(std::u16string_view key, std::size_t at, Token& token) {
  token.kind = TokenKind::kEdge;
  token.key.Assign(key);
  token.begin = at;
  token.end = at;
}

void MakePunctuation(std::u16string_view text, std::size_t at, Token& token) {
  token.kind = TokenKind::kOther;
  token.key.Assign(PunctuationKey(text[at]));
  token.begin = at;
  token.end = at + 1;
}

// A hyphen inside a word: between two word characters.
bool IsInnerHyphen(std::u16string_view text, std::size_t at) {
  return text[at] == u'-' && at > 0 && at + 1 < text.size() && IsWordChar(text[at - 1]) && IsWordChar(text[at + 1]);
}

// The end of the word (hyphens inside included) that starts at text[from].
std::size_t WordEndFrom(std::u16string_view text, std::size_t from) {
  std::size_t i = from;
  while (i < text.size() && (IsWordChar(text[i]) || IsInnerHyphen(text, i))) ++i;
  return i;
}

// The start of the word (hyphens inside included) that ends before text[to].
std::size_t WordStartBefore(std::u16string_view text, std::size_t to) {
  std::size_t i = to;
  while (i > 0 && (IsWordChar(text[i - 1]) || IsInnerHyphen(text, i - 1))) --i;
  return i;
}

void ReadRight(std::u16string_view text, std::size_t from, Token (&tokens)[2]) {
  std::size_t i = from;
  for (Token& token : tokens) {
    for (;;) {
      while (i < text.size() && IsSpace(text[i])) ++i;
      if (i < text.size() && IsLineBreak(text[i]) && !LineBreakEndsSentence(text, i)) {
        i += (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
        continue;
      }
      break;
    }
    if (i == text.size() || IsLineBreak(text[i]) || (IsSentenceEndChar(text[i]) && EndsSentence(text, i))) {
      MakeEdge(u"</s>", i, token);
      return;
    }
    if (IsWordChar(text[i])) {
      std::size_t end = WordEndFrom(text, i);
      MakeWordToken(text, i, end, token);
      i = end;
    } else {
      MakePunctuation(text, i, token);
      ++i;
    }
  }
}

// Whether a sentence ends just before text[at]: closing marks and spaces back to a
// sentence-end mark that ends its sentence.
bool SentenceEndsBefore(std::u16string_view text, std::size_t at) {
  std::size_t i = at;
  while (i > 0 && (IsClosingChar(text[i - 1]) || IsSpace(text[i - 1]))) --i;
  if (i == 0 || !IsSentenceEndChar(text[i - 1])) return false;
  std::size_t mark = i - 1;
  while (mark > 0 && IsSentenceEndChar(text[mark - 1])) --mark;
  return EndsSentence(text, mark);
}

void ReadLeft(std::u16string_view text, std::size_t from, Token (&tokens)[2]) {
  std::size_t i = from;  // tokens end at or before text[i]
  for (Token& token : tokens) {
    for (;;) {
      while (i > 0 && IsSpace(text[i - 1])) --i;
      if (i > 0 && IsLineBreak(text[i - 1])) {
        std::size_t at = i - 1;
        if (at > 0 && text[at] == u'\n' && text[at - 1] == u'\r') --at;
        if (!LineBreakEndsSentence(text, at)) {
          i = at;
          continue;
        }
        MakeEdge(u"<s>", i, token);
        return;
      }
      break;
    }
    if (i == 0 || SentenceEndsBefore(text, i)) {
      MakeEdge(u"<s>", i, token);
      return;
    }
    if (IsWordChar(text[i - 1])) {
      std::size_t start = WordStartBefore(text, i);
      MakeWordToken(text, start, i, token);
      i = start;
    } else {
      MakePunctuation(text, i - 1, token);
      --i;
    }
  }
}

}  // namespace

bool IsLetterChar(char16_t ch) {
  if (ch < 0x80) return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z');
  if (ch >= 0x0410 && ch <= 0x044F) return true;
  if (IsSurrogate(ch)) return false;
  return u_isalpha(ch) != 0;
}

bool IsWordChar(char16_t ch) {
  if (ch < 0x80) return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9');
  if (ch >= 0x0410 && ch <= 0x044F) return true;
  if (ch == kSoftHyphen || IsCombiningMark(ch)) return true;
  if (IsSurrogate(ch)) return false;
  return u_isalnum(ch) != 0;
}

bool IsUpperChar(char16_t ch) {
  if (ch < 0x80) return ch >= u'A' && ch <= u'Z';
  if (ch >= 0x0410 && ch <= 0x042F) return true;
  if (ch >= 0x0430 && ch <= 0x044F) return false;
  if (IsSurrogate(ch)) return false;
  return u_isUUppercase(ch) != 0;
}

char16_t KeyChar(char16_t ch) {
  if (ch >= 0x0410 && ch <= 0x042F) ch = static_cast<char16_t>(ch + 0x20);
  if (ch == u'ё' || ch == u'Ё') return u'е';
  if (ch == kSoftHyphen || IsCombiningMark(ch)) return 0;
  if (ch < 0x80) return (ch >= u'A' && ch <= u'Z') ? static_cast<char16_t>(ch + 0x20) : ch;
  if (ch >= 0x0430 && ch <= 0x044F) return ch;
  if (IsSurrogate(ch)) return ch;
  return static_cast<char16_t>(u_tolower(ch));
}

Surroundings SurroundingsOf(std::u16string_view text, std::size_t begin, std::size_t end) {
  Surroundings around;
  ReadSurroundings(text, begin, end, around);
  return around;
}

void ReadSurroundings(std::u16string_view text, std::size_t begin, std::size_t end, Surroundings& around) {
  for (Token& t : around.left) t.kind = TokenKind::kNone;
  for (Token& t : around.right) t.kind = TokenKind::kNone;
  around.leftPart.size = 0;
  around.leftPart.cut = false;
  around.rightPart.size = 0;
  around.rightPart.cut = false;
  std::size_t right = end;
  around.rightPartEnd = end;
  if (right + 1 < text.size() && text[right] == u'-' && IsWordChar(text[right + 1])) {
    std::size_t partEnd = WordEndFrom(text, right + 1);
    AppendKeyChars(text, right + 1, partEnd, around.rightPart);
    around.rightPartEnd = partEnd;
    right = partEnd;
  }
  std::size_t left = begin;
  around.leftPartBegin = begin;
  if (left >= 2 && text[left - 1] == u'-' && IsWordChar(text[left - 2])) {
    std::size_t partBegin = WordStartBefore(text, left - 1);
    AppendKeyChars(text, partBegin, left - 1, around.leftPart);
    around.leftPartBegin = partBegin;
    left = partBegin;
  }
  ReadRight(text, right, around.right);
  ReadLeft(text, left, around.left);
}

}  // namespace context
