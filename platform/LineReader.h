#pragma once
// Sequential reading of a file as byte lines, with large buffered reads.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Decoder;

enum class LineRules {
  // LF or CR LF ends a line; a CR not followed by LF is dropped; byte 0x1A ends the file.
  // No byte-order mark is skipped.
  Dictionary,
  // LF, CR LF or a lone CR ends a line. A leading UTF-8 byte-order mark is skipped.
  Text,
};

// Where the line after the one holding the byte at `at` begins, in the file open as fd:
// just past the first LF at or after at, or size when there is none. Cuts made there give
// pieces that hold, together, exactly the lines of the whole file (see the ranged reader
// below). Throws IoError naming path when a read fails.
uint64_t NextLineStart(int fd, uint64_t at, uint64_t size, const std::string& path);

class ByteLineReader {
 public:
  ByteLineReader(const std::string& path, LineRules rules);  // throws IoError
  // Only the bytes [begin, end) of the file, as if they were the whole file (a byte-order
  // mark is skipped only at offset 0). Cut right after a LF, the pieces of a file give
  // together exactly the lines of the whole file. Throws IoError.
  ByteLineReader(const std::string& path, LineRules rules, uint64_t begin, uint64_t end);
  // The file read in encoding (see Encodings.h): its bytes are turned into UTF-8 as they
  // are read, and the lines are those of the UTF-8 (a UTF-8 mark is skipped as above).
  // Empty or a UTF-8 name: the file as it stands, exactly as by the first constructor.
  // Throws IoError, and UnknownEncodingError for a name ICU does not know.
  ByteLineReader(const std::string& path, LineRules rules, const std::string& encoding);
  ~ByteLineReader();
  ByteLineReader(const ByteLineReader&) = delete;
  ByteLineReader& operator=(const ByteLineReader&) = delete;

  // The next line without its ending; false when the file has no line left.
  // The last line needs no ending; a final line ending gives no extra empty line.
  bool ReadLine(std::string& line);
  // The same line as ReadLine, as a view that stays valid until the next call on this
  // reader: no copy when the whole line is in the buffer, as nearly every line is.
  bool ReadLineView(std::string_view& line);
  // Reads past up to n bytes without examining them, stopping early before a CR or LF.
  void SkipBytes(std::size_t n);
  void Close();  // throws IoError when the close fails
  // True for a plain file on disk (not a pipe, terminal or device), whose reads always end.
  bool IsRegularFile() const { return regular_; }
  // The size of a plain file when it was opened (0 for anything else); it may grow since.
  uint64_t SizeAtOpen() const { return sizeAtOpen_; }

 private:
  void Open(uint64_t begin);
  bool AtEnd();  // no line left: no byte, or (dictionary rules) 0x1A next
  bool Fill();   // false at end of data
  bool FillDecoded();
  // Length of the run of begin[0, avail) before its first line-ending byte (LF, CR, and
  // 0x1A under the dictionary rules); avail when there is none.
  std::size_t LineLength(const char* begin, std::size_t avail) const;
  std::string path_;
  LineRules rules_;
  int fd_ = -1;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  bool regular_ = false;
  uint64_t sizeAtOpen_ = 0;
  uint64_t left_ = UINT64_MAX;        // bytes of the file still to be read
  std::string spill_;                 // a line of ReadLineView that was not whole in the buffer
  std::unique_ptr<Decoder> decoder_;  // null: the file's bytes are the UTF-8 read
  std::vector<char> raw_;             // the file's bytes before decoding
  std::string decoded_;
};

}  // namespace platform
