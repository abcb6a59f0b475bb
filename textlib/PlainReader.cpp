#include "textlib/PlainReader.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <cstring>

#include "textlib/Chars.h"

namespace textlib {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kIllFormed = 0xFFFFFFFF;  // a byte that starts no well-formed sequence

bool EndsWordByCategory(char32_t ch) {
  if (ch == u'-' || ch == kReplacement) return false;
  switch (u_charType(static_cast<UChar32>(ch))) {
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_CONTROL_CHAR:
    case U_DASH_PUNCTUATION:
    case U_START_PUNCTUATION:
    case U_END_PUNCTUATION:
    case U_CONNECTOR_PUNCTUATION:
    case U_OTHER_PUNCTUATION:
    case U_INITIAL_PUNCTUATION:
    case U_FINAL_PUNCTUATION:
    case U_MATH_SYMBOL:
    case U_CURRENCY_SYMBOL:
    case U_MODIFIER_SYMBOL:
    case U_OTHER_SYMBOL: return true;
    default: return false;
  }
}

// Whether each code point of the Basic Multilingual Plane is a word character, one byte
// each: the one lookup the reading loop makes per character.
struct WordCharTable {
  WordCharTable() {
    for (char32_t ch = 0; ch < table.size(); ++ch) table[ch] = !EndsWordByCategory(ch);
    // The corpus mark-up is punctuation here, whatever Unicode says of it.
    const std::u16string_view markUp[] = {kSeparatorChars, kSkipMarkChars, kOpeningPunctChars, kClosingPunctChars};
    for (const auto chars : markUp)
      for (const char16_t ch : chars) table[ch] = 0;
    for (const char16_t ch :
         {kDeletionOpen, kDeletionClose, kInsertionOpen, kInsertionClose, kCaret, kLemmaOpen, kLemmaClose, kExtraMark,
          kWrapOpen, kWrapClose, kNonLexOpen, kNonLexClose, kNonLexMark, kReferenceStart, kReferenceEnd, kCommentStart})
      table[ch] = 0;
    table[u'-'] = 1;
  }
  std::array<uint8_t, 0x10000> table{};
};

const WordCharTable& WordChars() {
  static const WordCharTable chars;  // built once, read by any number of threads
  return chars;
}

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The code point at p (avail > 0 bytes there), decoded by ICU, and its length in bytes;
// kIllFormed with length 1 when p starts no well-formed sequence (overlong, surrogate,
// above U+10FFFF, cut short): each byte of an ill-formed sequence counts on its own.
inline char32_t DecodeAt(const unsigned char* p, std::size_t avail, std::size_t& length) {
  const int32_t bytes = avail < 4 ? static_cast<int32_t>(avail) : 4;  // a sequence is at most 4 bytes
  int32_t next = 0;
  UChar32 ch = 0;
  U8_NEXT(p, next, bytes, ch);
  if (ch < 0) {
    length = 1;
    return kIllFormed;
  }
  length = static_cast<std::size_t>(next);
  return static_cast<char32_t>(ch);
}

inline bool IsWordChar(const WordCharTable& chars, char32_t ch) {
  if (ch < 0x10000) return chars.table[ch] != 0;
  return ch == kIllFormed || !EndsWordByCategory(ch);
}

bool IsLineEndByte(char b) { return b == '\n' || b == '\r'; }

// UTF-16 code units of UTF-8 bytes: two for a code point above U+FFFF, one for any other
// and for each ill-formed byte.
std::size_t Utf16Units(std::string_view bytes) {
  std::size_t units = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t at = 0, length = 0; at < bytes.size(); at += length) {
    const char32_t ch = DecodeAt(p + at, bytes.size() - at, length);
    units += ch != kIllFormed && ch >= 0x10000 ? 2 : 1;
  }
  return units;
}

}  // namespace

bool IsPlainWordChar(char32_t ch) { return IsWordChar(WordChars(), ch); }

PlainWordReader::PlainWordReader(std::string_view bytes, WordPlace start)
    : bytes_(bytes), start_(start), line_(start.line), column_(start.column) {
  if (start.byteOffset == 0 && bytes_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = lineStart_ = 3;
}

bool PlainWordReader::PassLineEnd() {
  if (pos_ >= bytes_.size()) return false;
  const char b = bytes_[pos_];
  if (b == '\n') {
    ++pos_;
  } else if (b == '\r') {
    ++pos_;
    if (pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
  } else {
    return false;
  }
  ++line_;
  lineStart_ = pos_;
  column_ = 1;
  return true;
}

bool PlainWordReader::ScanPiece(std::size_t& begin, std::size_t& end, int64_t& column) {
  const WordCharTable& chars = WordChars();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data());
  const std::size_t size = bytes_.size();
  std::size_t length = 0;
  // Up to the first word character. The position and column are kept in locals: stores
  // to the members could alias the text's bytes and would be made on every character.
  std::size_t pos = pos_;
  int64_t col = column_;
  for (;;) {
    if (pos >= size) {
      pos_ = pos;
      column_ = col;
      return false;
    }
    const unsigned char b = p[pos];
    if (b == '\n' || b == '\r') {
      pos_ = pos;
      PassLineEnd();
      pos = pos_;
      col = column_;
      continue;
    }
    if (b < 0x80) {
      if (chars.table[b]) break;
      ++pos;
    } else {
      const char32_t ch = DecodeAt(p + pos, size - pos, length);
      if (IsWordChar(chars, ch)) break;
      pos += length;
    }
    ++col;
  }
  begin = pos;
  column = col;
  // Up to the first character that is not one.
  while (pos < size) {
    const unsigned char b = p[pos];
    if (b < 0x80) {
      if (!chars.table[b]) break;
      ++pos;
    } else if ((b == 0xD0 || b == 0xD1) && pos + 1 < size && IsContinuation(p[pos + 1])) {
      pos += 2;  // U+0400 .. U+047F: Cyrillic letters, all of them word characters
    } else {
      const char32_t ch = DecodeAt(p + pos, size - pos, length);
      if (!IsWordChar(chars, ch)) break;
      pos += length;
    }
    ++col;
  }
  end = pos;
  pos_ = pos;
  column_ = col;
  return true;
}

bool PlainWordReader::JoinsNextLine(std::size_t begin, std::size_t end) const {
  if (end < bytes_.size() && !IsLineEndByte(bytes_[end])) return false;
  // A lone "-" follows no word character.
  if (end - begin < 2 || bytes_[end - 1] != '-') return false;
  // The line, hyphen included, has at least three UTF-16 code units.
  return begin > lineStart_ || Utf16Units(bytes_.substr(begin, end - begin)) >= 3;
}

bool PlainWordReader::Next(PlainWord& word) {
  std::size_t begin = 0, end = 0;
  int64_t column = 1;
  if (!ScanPiece(begin, end, column)) return false;
  word.place = WordPlace{line_, column, start_.byteOffset + static_cast<int64_t>(begin)};
  word.lastLine = line_;
  if (!JoinsNextLine(begin, end)) {
    word.text = bytes_.substr(begin, end - begin);
    return true;
  }
  joined_.assign(bytes_, begin, end - begin);
  const WordCharTable& chars = WordChars();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data());
  for (;;) {
    // The line end, and the empty lines after it; the word runs on only if the next line
    // starts with a word character.
    if (!PassLineEnd()) break;
    while (PassLineEnd()) {
    }
    if (pos_ >= bytes_.size()) break;
    std::size_t length = 0;
    if (!IsWordChar(chars, DecodeAt(p + pos_, bytes_.size() - pos_, length))) break;
    int64_t ignored = 1;
    ScanPiece(begin, end, ignored);
    joined_.append(bytes_, begin, end - begin);
    word.lastLine = line_;
    if (!JoinsNextLine(begin, end)) break;
  }
  word.text = joined_;
  return true;
}

bool CanCutAfterLine(std::string_view bytes, std::size_t lineEnd) {
  if (lineEnd >= bytes.size() || bytes[lineEnd] != '\n') return false;
  std::size_t last = lineEnd;  // one past the line's last character
  if (last > 0 && bytes[last - 1] == '\r') --last;
  if (last == 0) return false;
  const char b = bytes[last - 1];
  return !IsLineEndByte(b) && b != '-';
}

}  // namespace textlib
