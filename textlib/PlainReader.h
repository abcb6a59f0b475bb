#pragma once
// The plain reading of a text: UTF-8 bytes of a text without corpus mark-up, cut into
// words, each with its place in the file.
//
// No character has a mark-up meaning. A word is a run of word characters: letters, marks,
// digits, format characters (soft hyphen, joiners), U+FFFD and "-", and every byte that is
// not part of a well-formed UTF-8 sequence (it decodes to U+FFFD). Everything else ends a
// word: spaces of every kind (tab, no-break space and the other Unicode spaces included),
// controls, punctuation, symbols, and every mark-up character of the corpus reading
// (Chars.h), even those Unicode counts as letters ("ª", "º").
//
// Lines end at LF, CR LF or a lone CR; a UTF-8 byte-order mark at the start of the file is
// passed over. A word joined over a line end: when a line ends in "-" that follows a word
// character, and the line has at least three UTF-16 code units, the word runs on into the
// next line that is not empty (the hyphen stays in the word), as the corpus reading joins
// the words of such a line. Apart from this join no state crosses a line end, so a text
// may be cut at the line ends that CanCutAfterLine accepts and its pieces read on their own.
#include <cstdint>
#include <string>
#include <string_view>

namespace textlib {

// Where a word starts in its file.
struct WordPlace {
  int64_t line = 1;    // from 1; every line counts, the empty ones too
  int64_t column = 1;  // from 1, in code points of the line (an ill-formed byte counts one)
  // Of its first byte, from the start of the UTF-8 bytes read (a text in another encoding
  // is decoded to UTF-8 first).
  int64_t byteOffset = 0;
};

struct PlainWord {
  // The word's UTF-8 bytes as the file has them. A word joined over a line end is its
  // pieces put together (the line-end hyphen kept, the line end left out). Valid until the
  // next call on the reader.
  std::string_view text;
  // The place of its first letter (of its first piece, when it is joined).
  WordPlace place;
  // The line of its last piece: the same as place.line unless it is joined.
  int64_t lastLine = 1;
};

// True for a code point that is part of a word in the plain reading.
bool IsPlainWordChar(char32_t ch);

// Reads the words of a piece of a text, in order. The piece must start at the start of a
// line; `start` is the place of its first byte (column 1). A piece that starts at byte 0 of
// the file passes over a leading byte-order mark. The bytes must outlive the reader.
class PlainWordReader {
 public:
  PlainWordReader(std::string_view bytes, WordPlace start);

  // The next word; false when the piece has no word left, and on every later call.
  bool Next(PlainWord& word);

  // The number of lines of the piece: its line ends, and one more when its last line has
  // no line end but has a character. Exact once Next has returned false.
  int64_t LinesRead() const { return line_ - start_.line + (lineStart_ < pos_ ? 1 : 0); }

 private:
  // The next word's first piece, from pos_; false at the end of the bytes.
  bool ScanPiece(std::size_t& begin, std::size_t& end, int64_t& column);
  // Passes over one line end at pos_ (LF, CR LF or CR); false when none is there.
  bool PassLineEnd();
  // True when the piece [begin, end) ends its line in a hyphen that joins it to the next.
  bool JoinsNextLine(std::size_t begin, std::size_t end) const;

  std::string_view bytes_;
  WordPlace start_;
  std::size_t pos_ = 0;
  std::size_t lineStart_ = 0;  // first byte of the line being read
  int64_t line_ = 1;
  int64_t column_ = 1;  // of the character at pos_
  std::string joined_;  // the pieces of a joined word
};

// True when a text may be cut right after the line ending at lineEnd (the index of its LF)
// for the plain reading: the line before it is not empty and does not end in "-", so no
// word runs on over the cut. bytes is all of the text read so far up to and including lineEnd.
bool CanCutAfterLine(std::string_view bytes, std::size_t lineEnd);

}  // namespace textlib
