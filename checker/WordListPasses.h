#pragma once
// The passes of the word list builder, one at a time: for WordList.cpp and for the tests
// (and fuzz target) that check a pass on its own. Other callers use WordListBuilder.
//
// The temporary word file: UTF-8 with the byte-order mark, one line per kept occurrence,
// the word filled with spaces to 32 columns (a longer word is shortened to 31 and "*"),
// CR LF after every line. It lies in a folder only this user may enter (TempFile.h).
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "textlib/Tokenizer.h"
#include "checker/CheckOptions.h"
#include "checker/TempFile.h"
#include "checker/WordList.h"
#include "checker/WordRules.h"

namespace checker {

// The collect pass: reads the text at textPath (in options.encoding, see CheckOptions;
// a refusal comes before anything is written) token by token and writes
// tempFolder + tempName, one line per kept occurrence, in text order. Each token is split
// (textlib::SplitToken) and its word, or with options.splitAtHyphen each piece of it
// between hyphens, is kept if options.wordMask says so. Makes sure first that tempFolder
// (ending with "/") is private to this user. Returns the number of lines written. With
// tally, the tokenizer's tally is left there when the pass ends, and when it halts; with
// encodingReadIn, the encoding the text was read in (empty for UTF-8). A large UTF-8 file
// is tokenized in pieces on several threads, with the same lines, messages and tally.
int64_t CollectWords(const std::string& textPath, const std::string& tempFolder, const std::string& tempName,
                     const CheckOptions& options, textlib::TokenizerTally* tally = nullptr,
                     std::string* encodingReadIn = nullptr);

// The same passes in memory, for checks run at once: the collect pass's lines kept as
// TempWordFile keeps them, then sorted and counted into the entries CountWords would give
// for the temporary word file of those lines. No file is written.
// With tally and encodingReadIn, the tokenizer's tally and the encoding are left there as
// CollectWords leaves them.
std::vector<CountedWord> CollectAndCountInMemory(const std::string& textPath, const CheckOptions& options,
                                                 textlib::TokenizerTally* tally = nullptr,
                                                 std::string* encodingReadIn = nullptr);

// The collect pass's output, the temporary word file, while it is written; or the same
// lines kept in memory, each ending with LF instead of CR LF (a line never holds a CR or LF:
// the text's lines are cut at them).
class TempWordFile {
 public:
  TempWordFile(const std::string& path, std::u16string_view wordMask, yo::Reporter& reporter);
  TempWordFile(std::string* lines, std::u16string_view wordMask, yo::Reporter& reporter);
  // Writes the line of word when IsRetained says so. A word over 32 characters is
  // shortened to 31 and "*", with a warning to the reporter each time.
  void KeepWord(std::u16string_view word);
  // Closes the file; the number of lines written.
  int64_t Close();

 private:
  void WriteLine(std::u16string_view line, std::size_t width);
  std::optional<PrivateFileWriter> writer_;
  std::string* lines_ = nullptr;  // the lines in memory, when no file is written
  std::u16string wordMask_;
  int64_t count_ = 0;
  yo::Reporter& reporter_;
};

// The sort pass: the temporary word file at path, sorted in place in the order of
// sensitivity 0.
void SortTempFile(const std::string& path);

// The count pass: the counted words of the first count lines of the sorted temporary word
// file at path, one per run of identical words; then the file is deleted.
std::vector<CountedWord> CountWords(const std::string& path, int64_t count);

// The write pass: the word-list lines of the counted words into wordListPath; refuses
// (platform::EndProgramError) if it exists.
void WriteWordList(const std::vector<CountedWord>& countedWords, const std::string& wordListPath);

// The word-list line of a counted word: the word filled to 32 columns, then the count in
// decimal right-aligned to 8 columns, or in as many as a longer count has digits.
std::u16string WordListLine(const CountedWord& counted);

// The sort pass's order of distinct temporary word file lines, for the passes run in memory
// as well as on the file. Each entry has text (the line) and keyStart/keyLength, its ICU
// sort key at sensitivity 0 in keys: the keys' byte order has the sign of Compare, so no
// comparison calls ICU. Lines equal at sensitivity 0 are ordered by their word and then by
// their code units, which keeps each word's lines together and the result repeatable.
template <typename Entry>
void SortInTempFileOrder(std::vector<Entry>& entries, const std::string& keys) {
  std::sort(entries.begin(), entries.end(), [&keys](const Entry& a, const Entry& b) {
    const std::string_view ka(keys.data() + a.keyStart, a.keyLength);
    const std::string_view kb(keys.data() + b.keyStart, b.keyLength);
    if (const int c = ka.compare(kb); c != 0) return c < 0;
    const std::u16string_view wa = WordOfTempWordLine(a.text), wb = WordOfTempWordLine(b.text);
    if (wa != wb) return wa < wb;
    return a.text < b.text;
  });
}

// The count pass over entries in the sort pass's order, each with text and occurrences:
// one counted word per run of lines of the same word, the occurrences added up.
template <typename Entry>
std::vector<CountedWord> CountRunsOfWords(const std::vector<Entry>& sorted) {
  std::vector<CountedWord> counted;
  std::u16string_view previous;
  uint64_t run = 0;
  for (const Entry& entry : sorted) {
    const std::u16string_view word = WordOfTempWordLine(entry.text);
    if (run > 0 && word == previous) {
      run += entry.occurrences;
      continue;
    }
    if (run > 0) counted.push_back(CountedWord{std::u16string(previous), run});
    previous = word;
    run = entry.occurrences;
  }
  if (run > 0) counted.push_back(CountedWord{std::u16string(previous), run});
  return counted;
}

}  // namespace checker
