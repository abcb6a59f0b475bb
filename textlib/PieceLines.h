#pragma once
// The raw lines of one piece of a text file, for the reading in pieces (PieceTokenizer.h):
// the piece's bytes are read whole (a piece is small) and cut into lines by the text line
// rules, decoded as the one-thread reader decodes them (platform/Utf.h). A piece starts
// at the start of a line; the first piece passes over a UTF-8 byte-order mark.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "textlib/CorpusLines.h"

namespace textlib {

class PieceLines final : public RawLines {
 public:
  // The piece [begin, end) of the file at path; end UINT64_MAX reads on to the end of the
  // file, however far it has grown. Throws platform::IoError when the file cannot be opened
  // or closed; a failed read ends the piece after its whole lines, and Next raises the
  // error there.
  PieceLines(const std::string& path, uint64_t begin, uint64_t end);

  bool Next(std::u16string& line, std::size_t& rawBytes, bool& hasZeroByte) override;

 private:
  std::string bytes_;
  std::size_t at_ = 0;  // where the next line begins
  std::exception_ptr error_;
};

}  // namespace textlib
