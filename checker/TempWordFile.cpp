/*
 * Writes each word the mask retains as one line, into a private file or the caller's string
 * depending on the constructor; Close then gives the number of lines.
 */
#include "checker/WordListPasses.h"

#include "checker/WordRules.h"
#include "platform/Utf.h"

namespace checker {

TempWordFile::TempWordFile(const std::string& path, std::u16string_view wordMask, yo::Reporter& reporter)
    : wordMask_(wordMask), reporter_(reporter) {
  writer_.emplace(path);
}

// Keeps only the pointer, so the string must outlive this object.
TempWordFile::TempWordFile(std::string* lines, std::u16string_view wordMask, yo::Reporter& reporter)
    : lines_(lines), wordMask_(wordMask), reporter_(reporter) {}

void TempWordFile::WriteLine(std::u16string_view line, std::size_t width) {
  if (writer_) {
    writer_->WritePaddedLine(line, width);
    return;
  }
  *lines_ += platform::Utf16ToUtf8(line);
  // Padding counts UTF-16 units, not UTF-8 bytes: at width 32 a 5-unit word gets 27 spaces.
  if (line.size() < width) lines_->append(width - line.size(), ' ');
  *lines_ += '\n';
}

void TempWordFile::KeepWord(std::u16string_view word) {
  if (word.empty()) return;
  if (!IsRetained(word, wordMask_)) return;
  std::u16string shortened;
  const std::u16string_view listed = ListedWord(word, shortened);
  if (!shortened.empty()) {
    reporter_.Message(LongWordWarning(shortened), "long word");
    WriteLine(shortened, 0);
  } else {
    WriteLine(listed, kWordColumns);  // PadRight with " " to 32, no copy
  }
  // One per line written, shortened or not: CountWords reads at most this many lines back.
  ++count_;
}

int64_t TempWordFile::Close() {
  if (writer_) writer_->Close();
  return count_;
}

}  // namespace checker
