#pragma once
// A large document is checked in pieces, and a piece that a change left as it was keeps the
// findings of its last check: after a keystroke in a long text only the piece it touched is
// read again. A piece is cut after a line end that no word runs on over (the line is not
// empty and does not end with "-"), so the plain reading finds in the pieces, one by one,
// exactly what it finds in the whole text. Where a piece ends is decided by the content of
// its last line, so a change moves no boundary but its own piece's.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lsp/Findings.h"

namespace lsp {

struct Chunk {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The pieces of text, in order, covering it whole. Each is at least minBytes long (but
// the last), and more than maxBytes only when no line end in it can be cut after.
std::vector<Chunk> ChunksOf(std::string_view text, std::size_t minBytes = 16 << 10, std::size_t maxBytes = 128 << 10);

// Pieces' bytes as keys, looked up by a view of the document.
struct PieceHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view piece) const { return std::hash<std::string_view>{}(piece); }
};
using PieceFindings = std::unordered_map<std::string, std::vector<Finding>, PieceHash, std::equal_to<>>;

// The findings of the pieces of one document's last check, keyed by the pieces' checked
// bytes, their offsets from the piece's start.
class ChunkFindings {
 public:
  // Forgets everything when the check is made otherwise (key: the settings and list it used).
  void Use(const std::string& key);
  // The findings of a piece checked before, or null.
  const std::vector<Finding>* Find(std::string_view piece) const;
  // Keeps the findings of these pieces (offsets from each piece's start) and forgets the
  // pieces the document no longer has.
  void Replace(PieceFindings pieces);

 private:
  std::string key_;
  PieceFindings pieces_;
};

// finding with every offset moved by delta (added, or subtracted when negative is set).
Finding Shifted(const Finding& finding, std::size_t delta, bool negative = false);

}  // namespace lsp
