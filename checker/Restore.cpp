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

// The bare code units of a UTF-16 file named without its byte order: ICU reads it in the
// order of its mark, and big-endian without one.
std::string BareEncodingOf(const std::string& encoding, std::string_view bytes) {
  if (platform::CanonicalEncodingName(encoding) != "UTF-16") return encoding;
  return bytes.substr(0, 2) == "\xFF\xFE" ? "UTF-16LE" : "UTF-16BE";
}

// Bytes before the first character that the decoder drops: a UTF-16 mark.
std::size_t DroppedMarkBytes(const std::string& encoding, std::string_view bytes) {
  if (platform::CanonicalEncodingName(encoding) != "UTF-16") return 0;
  const std::string_view head = bytes.substr(0, 2);
  return head == "\xFF\xFE" || head == "\xFE\xFF" ? 2 : 0;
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
  if (line < 1 || line > LineCount()) return std::string::npos;
  std::size_t pos = lineStarts_[static_cast<std::size_t>(line - 1)];
  for (std::size_t units = 0; pos < utf8_.size() && !IsLineEnd(utf8_[pos]);) {
    if (units == unit) return pos;
    units += NextCodePoint(utf8_, pos) > 0xFFFF ? 2 : 1;
    if (units > unit) return std::string::npos;  // inside a surrogate pair
  }
  return std::string::npos;
}

TextImage::Span TextImage::LineSpan(int64_t line) const {
  if (line < 1 || line > LineCount()) return {utf8_.size(), utf8_.size()};
  const std::size_t begin = lineStarts_[static_cast<std::size_t>(line - 1)];
  std::size_t end = begin;
  while (end < utf8_.size() && !IsLineEnd(utf8_[end])) ++end;
  return {begin, end};
}

TextImage::LineColumn TextImage::PlaceOf(std::size_t offset) const {
  const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
  if (after == lineStarts_.begin()) return {1, 1};
  LineColumn place;
  place.line = after - lineStarts_.begin();
  place.column = 1;
  for (std::size_t pos = *(after - 1); pos < offset && pos < utf8_.size(); ++place.column) NextCodePoint(utf8_, pos);
  return place;
}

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
  const std::string smallIe = encoding_.empty() ? "\xD0\xB5" : platform::EncodeText(u"\u0435", bare);
  const std::string capitalIe = encoding_.empty() ? "\xD0\x95" : platform::EncodeText(u"\u0415", bare);
  const std::string smallYo = encoding_.empty() ? "\xD1\x91" : platform::EncodeText(u"\u0451", bare);
  const std::string capitalYo = encoding_.empty() ? "\xD0\x81" : platform::EncodeText(u"\u0401", bare);
  const int perUnit = encoding_.empty() ? 0 : platform::BytesPerCodeUnit(bare);
  if (!encoding_.empty() && (perUnit == 0 || smallIe.size() != smallYo.size() || capitalIe.size() != capitalYo.size()))
    throw platform::RunError(yo::Format(yo::Tr("Cannot write a corrected copy of {1}: in the encoding {2} a place in "
                                               "the text cannot be found in the file's bytes."),
                                        name, encoding_));
  // For the other encodings, the file offset of a character is the bytes of a dropped
  // mark plus its fixed number of bytes for every UTF-16 code unit before it.
  std::size_t scanned = 0;
  uint64_t unitsBefore = 0;
  const std::size_t markBytes = encoding_.empty() ? 0 : DroppedMarkBytes(encoding_, bytes_);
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

}  // namespace checker
