#pragma once
// The word count of the plain reading (CheckOptions::plainText): the text is read by
// textlib::PlainWordReader in pieces on all cores, and its words are counted in memory.
// The result is what the collect, sort and count passes of the corpus reading give for
// the same text with every character that ends a plain word blanked: the same words, split
// at hyphens or not, kept by the same mask, shortened the same way, in the same order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "checker/CheckOptions.h"
#include "checker/WordList.h"

namespace checker {

// How the plain reading cuts a text: into pieces of about bytesPerPiece bytes (each cut
// right after a line end over which no word runs on), read in blocks of about blockBytes,
// on at most `threads` threads. The tests make them small, to cut texts everywhere.
struct PlainPieces {
  uint64_t bytesPerPiece = uint64_t{4} << 20;
  std::size_t blockBytes = std::size_t{1} << 20;
  unsigned threads = 0;  // 0: one per core
};

// The counted words of the UTF-8 text at textPath, in the order of sensitivity 0; empty when no word is
// kept. A text on disk is read in pieces on all cores; one that is not a file on disk (a
// pipe) is read from its start on as one piece.
// The notices of the corpus reading are shown in the order of the text, after the text is
// read: one for every 100,000 lines, and one for every occurrence of a kept word longer
// than 32 characters. The hyphen setting is read once, when the reading starts.
// Raises every input/output error (platform::IoError).
std::vector<CountedWord> CountPlainWords(const std::string& textPath, const CheckOptions& options,
                                         const PlainPieces& pieces = {});

}  // namespace checker
