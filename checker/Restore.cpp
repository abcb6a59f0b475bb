#include "checker/Restore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/Encodings.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Utf.h"
#include "checker/Refusals.h"
#include "yo/Translate.h"

namespace checker {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The code point at pos of text (U+FFFD for an ill-formed sequence, which it passes over
// as the converters do), and pos moved past it.
UChar32 NextCodePoint(std::string_view text, std::size_t& pos) {
  UChar32 ch;
  int32_t at = 0;
  const std::string_view rest = text.substr(pos, 4);
  U8_NEXT_OR_FFFD(rest.data(), at, static_cast<int32_t>(rest.size()), ch);
  pos += static_cast<std::size_t>(at);
  return ch;
}

bool IsLineEnd(char byte) { return byte == '\n' || byte == '\r'; }

std::string ToUtf8(const std::string& bytes, const std::string& encoding) {
  if (encoding.empty()) return bytes;
  platform::Decoder decoder(encoding);
  std::string utf8;
  decoder.Decode(bytes, true, utf8);
  return utf8;
}

// The bare code units of a UTF-16 file: in the byte order its name gives ("UTF-16LE",
// also with ",version=1", which only adds a mark when it writes), else in the order of its
// mark, and big-endian without one. Encoding a letter in the bare order writes no mark.
std::string BareEncodingOf(const std::string& encoding, std::string_view bytes) {
  const std::string canonical = platform::CanonicalEncodingName(encoding);
  if (canonical.rfind("UTF-16", 0) != 0) return encoding;
  if (canonical.rfind("UTF-16LE", 0) == 0) return "UTF-16LE";
  if (canonical.rfind("UTF-16BE", 0) == 0) return "UTF-16BE";
  return bytes.substr(0, 2) == "\xFF\xFE" ? "UTF-16LE" : "UTF-16BE";
}

// Bytes before the first character that the decoder drops: a UTF-16 mark that the
// encoding reads as one (as "UTF-16" and "UTF-16LE,version=1" do; plain "UTF-16LE" keeps
// it as the character U+FEFF).
std::size_t DroppedMarkBytes(const std::string& encoding, std::string_view bytes) {
  const std::string_view head = bytes.substr(0, 2);
  if (head != "\xFF\xFE" && head != "\xFE\xFF") return 0;
  platform::Decoder decoder(encoding);
  std::string decoded;
  decoder.Decode(head, true, decoded);
  return decoded.empty() ? 2 : 0;
}

// Whether bytes, read in encoding as utf8, are a text in it: encoded again they give the
// same bytes (a byte it has no character for reads as U+FFFD, which does not), and, for a
// single-byte encoding, no byte is one of the code page's holes, which ICU reads as the C1
// controls U+0080 to U+009F (0x98 of windows-1251, where MacCyrillic has "Ш"; 0x81, 0x8D,
// 0x8F, 0x90 and 0x9D of windows-1252, where cp866 has "Б", "Н", "П", "Р" and "Э").
bool IsTextOf(std::string_view bytes, const std::string& utf8, const std::string& encoding, bool singleByte) {
  const std::u16string text = platform::Utf8ToUtf16(utf8);
  if (singleByte && std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= 0x80 && c <= 0x9F; }))
    return false;
  return platform::EncodeText(text, encoding) == bytes;
}

}  // namespace

TextImage::TextImage(std::string bytes, const std::string& encoding)
    : bytes_(std::move(bytes)), encoding_(encoding.empty() || platform::IsUtf8Name(encoding) ? "" : encoding) {
  utf8_ = ToUtf8(bytes_, encoding_);
  std::size_t start = utf8_.compare(0, 3, kUtf8Mark) == 0 ? 3 : 0;
  for (std::size_t pos = start; pos < utf8_.size();) {
    if (!IsLineEnd(utf8_[pos])) {
      ++pos;
      continue;
    }
    lineStarts_.push_back(start);
    pos += utf8_.compare(pos, 2, "\r\n") == 0 ? 2 : 1;
    start = pos;
  }
  if (start < utf8_.size() || lineStarts_.empty()) lineStarts_.push_back(start);
}

std::size_t TextImage::OffsetOfUnit(int64_t line, std::size_t unit) const {
  return TextCursor(*this).OffsetOfUnit(line, unit);
}

std::size_t TextImage::LineStart(int64_t line) const {
  if (line < 1 || line > LineCount()) return utf8_.size();
  return lineStarts_[static_cast<std::size_t>(line - 1)];
}

TextImage::Span TextImage::LineSpan(int64_t line) const {
  if (line < 1 || line > LineCount()) return {utf8_.size(), utf8_.size()};
  const std::size_t begin = lineStarts_[static_cast<std::size_t>(line - 1)];
  std::size_t end = begin;
  while (end < utf8_.size() && !IsLineEnd(utf8_[end])) ++end;
  return {begin, end};
}

TextImage::LineColumn TextImage::PlaceOf(std::size_t offset) const { return TextCursor(*this).PlaceOf(offset); }

std::vector<std::size_t> TextImage::LettersAt(std::size_t offset, std::u16string_view word) const {
  std::vector<std::size_t> letters;
  letters.reserve(word.size());
  std::size_t pos = offset;
  for (std::size_t k = 0; k < word.size();) {
    UChar32 wanted = word[k];
    std::size_t units = 1;
    if (U16_IS_LEAD(word[k]) && k + 1 < word.size() && U16_IS_TRAIL(word[k + 1])) {
      wanted = U16_GET_SUPPLEMENTARY(word[k], word[k + 1]);
      units = 2;
    }
    if (pos < utf8_.size() && IsLineEnd(utf8_[pos]) && k > 0 && word[k - 1] == u'-')
      while (pos < utf8_.size() && IsLineEnd(utf8_[pos])) ++pos;
    if (pos >= utf8_.size()) return {};
    const std::size_t at = pos;
    if (NextCodePoint(utf8_, pos) != wanted) return {};
    letters.insert(letters.end(), units, at);
    k += units;
  }
  return letters;
}

std::string TextImage::WithYoAt(std::vector<std::size_t> offsets, const std::string& name) const {
  std::sort(offsets.begin(), offsets.end());
  offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
  std::string out = bytes_;
  const std::string bare = encoding_.empty() ? "UTF-8" : BareEncodingOf(encoding_, bytes_);
  const std::size_t markBytes = encoding_.empty() ? 0 : DroppedMarkBytes(encoding_, bytes_);
  const std::string smallIe = encoding_.empty() ? "\xD0\xB5" : platform::EncodeText(u"\u0435", bare);
  const std::string capitalIe = encoding_.empty() ? "\xD0\x95" : platform::EncodeText(u"\u0415", bare);
  const std::string smallYo = encoding_.empty() ? "\xD1\x91" : platform::EncodeText(u"\u0451", bare);
  const std::string capitalYo = encoding_.empty() ? "\xD0\x81" : platform::EncodeText(u"\u0401", bare);
  const int perUnit = encoding_.empty() ? 0 : platform::BytesPerCodeUnit(bare);
  if (!encoding_.empty() && (perUnit == 0 || smallIe.size() != smallYo.size() || capitalIe.size() != capitalYo.size()))
    throw platform::RunError(yo::Format(yo::Tr("Cannot write a corrected copy of {1}: in the encoding {2} a place in "
                                               "the text cannot be found in the file's bytes."),
                                        name, encoding_));
  // A letter is written in the encoding only when the encoding is the text's, or its "ё"
  // would be another letter there.
  if (!encoding_.empty() && !IsTextOf(bytes_.substr(markBytes), utf8_, bare, perUnit == 1))
    throw platform::RunError(yo::Format(yo::Tr("Cannot write a corrected copy of {1}: some of its bytes are not "
                                               "characters of {2}, so it is not in that encoding."),
                                        name, platform::CommonEncodingName(encoding_)));
  // For the other encodings, the file offset of a character is the bytes of a dropped
  // mark plus its fixed number of bytes for every UTF-16 code unit before it.
  std::size_t scanned = 0;
  uint64_t unitsBefore = 0;
  for (const std::size_t offset : offsets) {
    std::size_t source = offset;
    if (!encoding_.empty()) {
      while (scanned < offset && scanned < utf8_.size()) unitsBefore += NextCodePoint(utf8_, scanned) > 0xFFFF ? 2 : 1;
      source = markBytes + static_cast<std::size_t>(unitsBefore) * static_cast<std::size_t>(perUnit);
    }
    const auto at = [&](const std::string& letter) { return out.compare(source, letter.size(), letter) == 0; };
    // The four letters have the same length in each encoding a copy can be written in.
    const std::string* other = source >= out.size() ? nullptr
                               : at(smallIe)        ? &smallYo
                               : at(capitalIe)      ? &capitalYo
                               : at(smallYo)        ? &smallIe
                               : at(capitalYo)      ? &capitalIe
                                                    : nullptr;
    if (other == nullptr)
      throw platform::RunError(
          yo::Format(yo::Tr("Cannot write a corrected copy of {1}: a letter to change is not \"е\" "
                            "in the file (was it changed while it was read?)."),
                     name));

    out.replace(source, other->size(), *other);
  }
  return out;
}

std::size_t TextCursor::OffsetOfUnit(int64_t line, std::size_t unit) {
  if (line < 1 || line > image_.LineCount()) return std::string::npos;
  const std::string& utf8 = image_.utf8_;
  if (line != unitLine_ || unit < units_) {
    unitLine_ = line;
    unitPos_ = image_.lineStarts_[static_cast<std::size_t>(line - 1)];
    units_ = 0;
  }
  while (unitPos_ < utf8.size() && !IsLineEnd(utf8[unitPos_])) {
    if (units_ == unit) return unitPos_;
    units_ += NextCodePoint(utf8, unitPos_) > 0xFFFF ? 2 : 1;
    if (units_ > unit) return std::string::npos;  // inside a surrogate pair
  }
  return std::string::npos;
}

TextImage::LineColumn TextCursor::PlaceOf(std::size_t offset) {
  const std::vector<std::size_t>& starts = image_.lineStarts_;
  const auto after = std::upper_bound(starts.begin(), starts.end(), offset);
  if (after == starts.begin()) return {1, 1};
  const int64_t line = after - starts.begin();
  if (line != placeLine_ || placePos_ > offset) {
    placeLine_ = line;
    placePos_ = *(after - 1);
    column_ = 1;
  }
  const std::string& utf8 = image_.utf8_;
  for (; placePos_ < offset && placePos_ < utf8.size(); ++column_) NextCodePoint(utf8, placePos_);
  return {line, column_};
}

}  // namespace checker
