#pragma once
// Text encodings other than UTF-8, through ICU's converters and its charset detector.
// The readers of the programs work on UTF-8 bytes; a file in another encoding is turned
// into UTF-8 in pieces as it is read (see ByteLineReader), so that everything after the
// read is the same for every encoding. A file read as UTF-8, as the programs always have,
// pays nothing for this: no converter is opened and no byte is copied.
//
// Positions: the readers count in the decoded UTF-8 (or in UTF-16 code units after it).
// Where the encoding gives every UTF-16 code unit a fixed number of bytes (the single-byte
// encodings such as windows-1251 or koi8-r: 1; UTF-16: 2, after a 2-byte mark when the
// file has one), BytesPerCodeUnit gives that number, and the source offset of a
// character is that number times the code units before it. For the other encodings
// (UTF-8 itself, the multi-byte Asian ones) there is no fixed ratio: the bytes of a piece
// of text are EncodeText of that piece.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Errors.h"

namespace platform {

// ICU's own name of the encoding called name (any of its aliases, in any case:
// "cp1251", "Windows-1251", "koi8r", "utf16"); throws UnknownEncodingError when ICU knows
// no converter by that name.
std::string CanonicalEncodingName(const std::string& name);

// The name users know the encoding called name by: its IANA name ("windows-1251" for
// ICU's "ibm-5347_P100-1998"), else its MIME name, else name as it is. For messages.
std::string CommonEncodingName(const std::string& name);

// Whether ICU has a converter called name.
bool IsKnownEncoding(const std::string& name);

// Whether name is an alias of UTF-8 (then the file is read as the programs always read it).
bool IsUtf8Name(const std::string& name);

// A name that ICU has no converter for. The message names it.
class UnknownEncodingError : public RunError {
 public:
  explicit UnknownEncodingError(const std::string& name);
};

// A file read as UTF-8 that is plainly not UTF-8. The message names the file, says why, and
// names the encoding proposed (when there is one) and the option that reads it.
class NotUtf8Error : public RunError {
 public:
  NotUtf8Error(const std::string& message, std::string proposed) : RunError(message), proposed_(std::move(proposed)) {}
  // The encoding the detector proposes; empty when it has none.
  const std::string& Proposed() const { return proposed_; }

 private:
  std::string proposed_;
};

// What the first bytes of a file tell about its encoding.
struct EncodingGuess {
  // A UTF-16 byte-order mark ("UTF-16", which reads and drops the mark) or, for a file
  // that is plainly not UTF-8, the encoding proposed for it; empty otherwise.
  std::string encoding;
  bool utf16Mark = false;  // the file starts with a UTF-16 mark that the bytes bear out
  bool plainlyNotUtf8 = false;
  bool utf16WithoutMark = false;  // plainly not UTF-8 for its zero bytes
  std::size_t sampleBytes = 0;    // bytes looked at
  std::size_t invalidUtf8 = 0;    // ill-formed UTF-8 sequences among them
  std::size_t validNonAscii = 0;  // well-formed UTF-8 sequences of more than one byte
  std::size_t zeroBytes = 0;
  // ICU's confidence in a detected proposal, from 0 to 100; 0 for the others.
  int confidence = 0;
};

// The confidence from which a detected proposal is advised as sure. The detector's
// single-byte Cyrillic readings stay below it even on 64 KiB of prose: it gives a
// Russian text in windows-1251 48 and the same text in MacCyrillic, read as
// windows-1251, 46, so their advice says the detector is not sure (and how sure).
inline constexpr int kSureConfidence = 50;

// The sample looked at: the first kSampleBytes of the file (all of a shorter one).
inline constexpr std::size_t kSampleBytes = std::size_t{64} << 10;

// Examines head, the first bytes of a file (atEnd: the whole file). The sample is
// plainly not UTF-8 when
//   - it holds at least 8 ill-formed UTF-8 sequences and more of them than well-formed
//     characters outside ASCII (a damaged UTF-8 text still has far more good characters
//     than bad ones; a text in a single-byte encoding has almost none), or
//   - at least 8 of its bytes, and 1 in 32 or more, are zero bytes, nearly all (15 in 16)
//     at even or all at odd offsets: UTF-16 without a mark.
// The proposal is then UTF-16LE or UTF-16BE for the second case, else what ICU's charset
// detector (ucsdet) finds likeliest, with its confidence.
EncodingGuess GuessEncoding(std::string_view head, bool atEnd);

// How a file is to be read, from the encoding asked for (empty: none) and its first bytes:
// the name of the converter to read it through, or empty for UTF-8 as it stands. Asked
// for an encoding, the file is read in it (UTF-8 names: as it stands), unexamined. Not
// asked, a file with a UTF-16 mark is read as UTF-16, and a file plainly not UTF-8 is
// refused with NotUtf8Error, whose message calls it "the <what> <path>" (or <name>, when
// the file is a copy known by another name) and names option.
// Only a regular file is examined (a pipe's bytes can be read only once): any other, and
// one that cannot be opened (its reader then reports it), is read as UTF-8. Throws
// UnknownEncodingError, and IoError when the file cannot be read.
std::string EncodingToRead(const std::string& path, const std::string& asked, const std::string& what,
                           const std::string& option, const std::string& name = {});

// Turns the bytes of an encoding into UTF-8, piece by piece: a character split between two
// pieces is put together. Bytes that are not valid in the encoding, and characters it maps
// to nothing, become U+FFFD.
class Decoder {
 public:
  explicit Decoder(const std::string& encoding);  // throws UnknownEncodingError
  ~Decoder();
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // Appends the UTF-8 of bytes to utf8. last: no bytes follow, and a character left
  // incomplete at the end becomes U+FFFD.
  void Decode(std::string_view bytes, bool last, std::string& utf8);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Writes the UTF-8 of the file at path, read in encoding (not empty), to outPath, created
// afresh: exclusively, without following a link, readable by this user only. For a reader
// that needs the whole text as UTF-8 bytes at hand (a UTF-16 mark read as ICU's "UTF-16"
// is dropped; any other stays as U+FEFF, which a UTF-8 reader passes over). Throws
// IoError, UnknownEncodingError.
void WriteDecodedCopy(const std::string& path, const std::string& encoding, const std::string& outPath);

// text in the encoding (for writing a piece of text back in the encoding of its source).
// A character the encoding cannot hold becomes the encoding's substitute character. A
// UTF-16 or UTF-32 encoding named without its byte order writes a mark first, as ICU does;
// name "UTF-16LE" or "UTF-16BE" for the bare code units. Throws UnknownEncodingError.
std::string EncodeText(std::u16string_view text, const std::string& encoding);

// Bytes per UTF-16 code unit of text in the encoding when that is fixed: 1 for a
// single-byte encoding, 2 for UTF-16; 0 when it varies (UTF-8 and the multi-byte ones).
int BytesPerCodeUnit(const std::string& encoding);

}  // namespace platform
