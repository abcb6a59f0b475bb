// Arbitrary bytes through the plain reader: no crash; every word lies in the text where its
// place says, places only grow, and reading the text in pieces cut where CanCutAfterLine
// allows gives the words of one reading of the whole.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "textlib/PlainReader.h"

namespace {

struct Word {
  std::string text;
  textlib::WordPlace place;
  int64_t lastLine;
};

std::vector<Word> Read(std::string_view bytes, textlib::WordPlace start, int64_t& lines) {
  textlib::PlainWordReader reader(bytes, start);
  std::vector<Word> words;
  textlib::PlainWord word;
  while (reader.Next(word)) words.push_back({std::string(word.text), word.place, word.lastLine});
  lines = reader.LinesRead();
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  int64_t wholeLines = 0;
  const std::vector<Word> whole = Read(bytes, textlib::WordPlace{}, wholeLines);
  int64_t previousOffset = -1;
  for (const Word& w : whole) {
    if (w.text.empty() || w.place.byteOffset <= previousOffset) std::abort();
    if (w.place.line < 1 || w.place.column < 1 || w.lastLine < w.place.line) std::abort();
    const auto offset = static_cast<std::size_t>(w.place.byteOffset);
    if (offset >= size) std::abort();
    // A word that is not joined is its bytes in the text; a joined one starts with them.
    const std::string_view at = bytes.substr(offset);
    if (w.lastLine == w.place.line ? at.substr(0, w.text.size()) != w.text : at.empty()) std::abort();
    previousOffset = w.place.byteOffset;
  }
  // Cut at every line end that allows it, the first byte of the input choosing which.
  const unsigned choice = size > 0 ? data[0] : 0;
  std::vector<Word> pieces;
  textlib::WordPlace start;
  std::size_t from = 0;
  int64_t lines = 0;
  unsigned k = 0;
  for (std::size_t at = 0; at <= size; ++at) {
    const bool last = at == size;
    if (!last && !(textlib::CanCutAfterLine(bytes, at) && ((choice >> (k++ % 8)) & 1))) continue;
    const std::size_t to = last ? size : at + 1;
    int64_t pieceLines = 0;
    for (Word& w : Read(bytes.substr(from, to - from), start, pieceLines)) pieces.push_back(std::move(w));
    start.line += pieceLines;
    start.byteOffset = static_cast<int64_t>(to);
    lines += pieceLines;
    from = to;
  }
  if (lines != wholeLines || pieces.size() != whole.size()) std::abort();
  for (std::size_t i = 0; i < whole.size(); ++i) {
    const Word &a = whole[i], &b = pieces[i];
    if (a.text != b.text || a.place.line != b.place.line || a.place.column != b.place.column ||
        a.place.byteOffset != b.place.byteOffset || a.lastLine != b.lastLine)
      std::abort();
  }
  return 0;
}
