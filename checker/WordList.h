#pragma once
// The word list builder: turns a text into the word list file, every distinct written form
// of a word that the word mask keeps, once, with its number of occurrences, in the
// collation order of sensitivity 0 (collation::Sensitivity::kFull).
//
// The word list file: UTF-8 with the byte-order mark, one line per word: the word filled
// with spaces to 32 columns, then its count right-aligned in 8 columns (a count of more
// digits takes as many); CR LF after every line.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "textlib/Tokenizer.h"
#include "checker/CheckOptions.h"

namespace checker {

inline constexpr int kWordColumns = 32;
inline constexpr int kCountColumns = 8;

// A distinct word of the text the mask kept, with its number of occurrences.
struct CountedWord {
  std::u16string word;
  uint64_t count = 0;
  bool operator==(const CountedWord&) const = default;
};

// A file of this name in the work folder stops a check before it reads the text.
inline constexpr char kTempWordFileName[] = "TEMPWORK.TMP";
// The temporary word file of the builder's passes, in the check's temporary folder: this
// prefix and six characters, a name no other file there has.
inline constexpr char kTempWordFilePrefix[] = "TEMPWORK.";

class WordListBuilder {
 public:
  explicit WordListBuilder(CheckOptions options);

  // Builds the word list file at wordListPath from the text at textPath, in four passes:
  // the words the mask keeps are collected into a temporary word file of its own (removed
  // however the build ends), one line per
  // occurrence in text order; that file is sorted; runs of identical words are counted
  // (and the file deleted); the counted words are written. Returns true when the file was
  // written; false when no word was kept (the "Liosta Focal" message has then been shown
  // and no word list file was written). Refuses (platform::EndProgramError) when a file
  // "TEMPWORK.TMP" is in the work folder, before reading, and when the word list file
  // exists, after counting; raises every input/output error. With options.wordsInMemory the
  // passes run in memory and no file is written: the counted words are only kept.
  bool Build(const std::string& textPath, const std::string& wordListPath);

  // The counted words of the last Build, in the word list's order. Kept until the next Build.
  const std::vector<CountedWord>& CountedWords() const { return countedWords_; }

  // How the corpus reading of the last Build read its text (also when it halted); all 0
  // after a plain reading.
  const textlib::TokenizerTally& Tally() const { return tally_; }

  // The encoding the last Build read its text in (the one asked for, the one the text's
  // byte-order mark names, or the answer of askEncoding); empty for UTF-8.
  const std::string& EncodingReadIn() const { return encodingReadIn_; }

 private:
  // The four passes, once the refusals are checked.
  bool BuildCounted(const std::string& textPath, const std::string& wordListPath);

  CheckOptions options_;
  std::vector<CountedWord> countedWords_;
  textlib::TokenizerTally tally_;
  std::string encodingReadIn_;
};

// The word of a word-list line: the text before its first " ".
std::u16string_view WordOfWordListLine(std::u16string_view line);

}  // namespace checker
