// Arbitrary bytes as a text through the whole word-list path: the reader, the tokenizer,
// SplitToken, the collect pass, then the sort and count passes and the word list file. A halt of
// the tokenizer (yo::Halted) is an expected end. Checks: every temporary line is 32
// columns wide and holds a word with "е"; the counts add up to the occurrences; the word
// list is in the order of sensitivity 0.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "collation/Collation.h"
#include "platform/Encodings.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/StringList.h"
#include "checker/TempFile.h"
#include "checker/WordList.h"
#include "checker/WordListPasses.h"

namespace {

bool HasSmallIe(const std::u16string& text) { return text.find(u'\u0435') != std::u16string::npos; }

void CheckTempLines(const std::string& path, int64_t count) {
  const std::vector<std::u16string> lines = platform::LoadStringList(path);
  if (static_cast<int64_t>(lines.size()) != count) std::abort();
  for (const auto& line : lines) {
    if (line.size() != 32) std::abort();
    // A shortened word ends in "*" and may have lost its "е" with the cut.
    if (line.back() != u'*' && !HasSmallIe(checker::LowerCase(line))) std::abort();
  }
}

void CheckWordList(const std::string& wordList, const std::vector<checker::CountedWord>& counted, int64_t count) {
  int64_t total = 0;
  for (const auto& entry : counted) total += static_cast<int64_t>(entry.count);
  if (total != count) std::abort();
  const std::vector<std::u16string> lines = platform::LoadStringList(wordList);
  if (lines.size() != counted.size()) std::abort();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].size() != 40) std::abort();
    if (i > 0 && collation::Compare(checker::WordOfWordListLine(lines[i - 1]), checker::WordOfWordListLine(lines[i]),
                                    collation::Sensitivity::kFull) > 0)
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    fuzz::SilenceMessages();
    collation::StartCollation();
    return true;
  }();
  (void)ready;
  if (size < 1) return 0;
  const std::atomic<bool> split{(data[0] & 1) != 0};
  checker::CheckOptions options;
  options.splitAtHyphen = &split;
  const std::string text = fuzz::ScratchPath("text.txt");
  fuzz::WriteFile(text, data + 1, size - 1);
  const std::string tempFolder = checker::PrivateFolderIn(text.substr(0, text.rfind('/') + 1));
  const std::string tempPath = tempFolder + checker::kTempWordFileName;
  const std::string wordList = fuzz::ScratchPath("workfile0.txt");
  platform::DeleteFileIgnoringErrors(wordList);
  int64_t count = 0;
  try {
    count = checker::CollectWords(text, tempFolder, checker::kTempWordFileName, options);
  } catch (const yo::Halted&) {
    return 0;  // "«" without "»", or "^[": the program would end here
  } catch (const platform::NotUtf8Error&) {
    return 0;  // plainly not UTF-8: refused before a word is read, as the program refuses it
  }
  CheckTempLines(tempPath, count);
  if (count == 0) return 0;
  checker::SortTempFile(tempPath);
  const std::vector<checker::CountedWord> counted = checker::CountWords(tempPath, count);
  checker::WriteWordList(counted, wordList);
  CheckWordList(wordList, counted, count);
  return 0;
}
