#pragma once
// The corrected copy of a text: the file's own bytes with "ё" put back at chosen letters.
// The text is read whole into a TextImage: its bytes as they are, and the same text in
// UTF-8 as the readers see it, with the place of every line. Places found in the UTF-8
// are turned back into places in the file's bytes, so that the copy changes only the
// bytes of the letters "е" and "Е" that become "ё" and "Ё": the encoding, the line ends,
// a byte-order mark or none and all the mark-up stay as they were.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace checker {

class TextImage {
 public:
  // bytes: the whole file. encoding: empty or a UTF-8 name for the bytes as they stand,
  // else the name of the converter the readers read the file through (platform/Encodings.h).
  TextImage(std::string bytes, const std::string& encoding);

  // The text in UTF-8, as the readers see it (for a UTF-8 file: its bytes).
  const std::string& Utf8() const { return utf8_; }
  const std::string& Bytes() const { return bytes_; }

  // The number of lines: LF, CR LF and a lone CR end a line; a last line without a line
  // end counts when it has a character.
  int64_t LineCount() const { return static_cast<int64_t>(lineStarts_.size()); }

  // Where line `line` (from 1) stands in Utf8: [begin, end), its line end left out; an
  // empty span at the end of the text for a line that the text does not have.
  struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
  };
  Span LineSpan(int64_t line) const;
  // Where line `line` (from 1) starts in Utf8, at once; the end of the text for a line
  // that the text does not have.
  std::size_t LineStart(int64_t line) const;

  // The offset in Utf8 of the character that starts at UTF-16 code unit `unit` of line
  // `line` (from 1; a leading byte-order mark is not part of line 1); npos when the line
  // has no character there.
  std::size_t OffsetOfUnit(int64_t line, std::size_t unit) const;

  // The line (from 1) and column (code points from 1) of the character at offset in Utf8.
  struct LineColumn {
    int64_t line = 0;
    int64_t column = 0;
  };
  LineColumn PlaceOf(std::size_t offset) const;

  // Where each UTF-16 code unit of word stands in Utf8, when the text has the word at
  // offset: its characters side by side, except that after a "-" the word may run on over
  // line ends into the next line that is not empty. Both units of a surrogate pair get the
  // offset of their character. Empty when the text does not have the word there.
  std::vector<std::size_t> LettersAt(std::size_t offset, std::u16string_view word) const;

  // The file's bytes with the letter at each of these offsets in Utf8 made its other
  // spelling in the file's encoding: an "е" or "Е" "ё" or "Ё", and an "ё" or "Ё" (one in the
  // wrong place) "е" or "Е". Raises platform::RunError, naming the text as `name`, when the
  // encoding has no fixed number of bytes per character (then no place in the UTF-8 can be
  // found in the file), when the encoding is not the file's (the text read in it does not
  // encode back to the file's bytes, or a byte is a hole of its code page), or a letter is
  // none of them.
  std::string WithYoAt(std::vector<std::size_t> offsets, const std::string& name) const;

 private:
  friend class TextCursor;

  std::string bytes_;
  std::string utf8_;
  std::string encoding_;                 // empty for UTF-8
  std::vector<std::size_t> lineStarts_;  // offsets in utf8_
};

// The places of a TextImage asked for in text order: each is found from the one asked
// before when it stands further on in the same line, so that all the places of a line
// cost one walk over it, however many there are. Any order is answered right, an earlier
// place by a walk from the start of its line. The image must outlive the cursor.
class TextCursor {
 public:
  explicit TextCursor(const TextImage& image) : image_(image) {}

  // As TextImage::OffsetOfUnit.
  std::size_t OffsetOfUnit(int64_t line, std::size_t unit);
  // As TextImage::PlaceOf.
  TextImage::LineColumn PlaceOf(std::size_t offset);

 private:
  const TextImage& image_;
  // OffsetOfUnit's last stop: line, offset and the UTF-16 units of the line before it.
  int64_t unitLine_ = 0;
  std::size_t unitPos_ = 0;
  std::size_t units_ = 0;
  // PlaceOf's last stop: line, offset and its column.
  int64_t placeLine_ = 0;
  std::size_t placePos_ = 0;
  int64_t column_ = 1;
};

}  // namespace checker
