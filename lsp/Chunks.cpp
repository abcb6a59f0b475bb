#include "lsp/Chunks.h"

namespace lsp {
namespace {

// One line in this many (by its content) ends a piece, once the piece is long enough.
constexpr uint64_t kCutEvery = 32;

uint64_t HashOf(std::string_view bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

std::vector<Chunk> ChunksOf(std::string_view text, std::size_t minBytes, std::size_t maxBytes) {
  std::vector<Chunk> chunks;
  std::size_t begin = 0;
  for (std::size_t lineStart = 0; lineStart < text.size();) {
    const std::size_t newline = text.find('\n', lineStart);
    if (newline == std::string_view::npos) break;
    std::size_t last = newline;  // one past the line's last character
    if (last > lineStart && text[last - 1] == '\r') --last;
    const std::string_view line = text.substr(lineStart, last - lineStart);
    const std::size_t next = newline + 1;
    lineStart = next;
    const bool cuttable = !line.empty() && line.back() != '-' && line.back() != '\r';
    if (!cuttable || next - begin < minBytes) continue;
    if (HashOf(line) % kCutEvery == 0 || next - begin >= maxBytes) {
      chunks.push_back({begin, next});
      begin = next;
    }
  }
  if (begin < text.size() || chunks.empty()) chunks.push_back({begin, text.size()});
  return chunks;
}

void ChunkFindings::Use(const std::string& key) {
  if (key == key_) return;
  key_ = key;
  pieces_.clear();
}

const std::vector<Finding>* ChunkFindings::Find(std::string_view piece) const {
  const auto found = pieces_.find(piece);
  return found != pieces_.end() ? &found->second : nullptr;
}

void ChunkFindings::Replace(PieceFindings pieces) { pieces_ = std::move(pieces); }

Finding Shifted(const Finding& finding, std::size_t delta, bool negative) {
  const auto move = [&](std::size_t offset) { return negative ? offset - delta : offset + delta; };
  Finding shifted = finding;
  shifted.begin = move(finding.begin);
  shifted.end = move(finding.end);
  for (LetterFix& fix : shifted.fixes) fix.offset = move(fix.offset);
  return shifted;
}

}  // namespace lsp
