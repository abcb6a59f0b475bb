#include "checker/HitsFile.h"

#include <limits>

#include "checker/Hits.h"
#include "checker/Refusals.h"
#include "platform/Encodings.h"
#include "platform/Files.h"
#include "platform/LineWriter.h"
#include "platform/Utf.h"

namespace checker {
namespace {

std::vector<std::u16string_view> SplitLines(std::u16string_view text) {
  std::vector<std::u16string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of(u"\r\n");
    lines.push_back(text.substr(0, end));
    if (end == std::u16string_view::npos) break;
    text.remove_prefix(end + (text.substr(end, 2) == u"\r\n" ? 2 : 1));
  }
  return lines;
}

}  // namespace

std::u16string_view WithoutDot(std::u16string_view word) {
  return word.size() > 1 && word.back() == u'.' ? word.substr(0, word.size() - 1) : word;
}

std::optional<HitLineParts> SplitHitLine(std::u16string_view line) {
  const std::size_t wordEnd = line.find(u' ');
  if (wordEnd == 0 || wordEnd == std::u16string_view::npos) return std::nullopt;
  const std::size_t colon = line.find(u": ", wordEnd);
  if (colon == std::u16string_view::npos) return std::nullopt;
  const std::u16string_view yoLine = line.substr(colon + 2);
  if (FormOfYoLine(yoLine).empty()) return std::nullopt;
  return HitLineParts{line.substr(0, wordEnd), yoLine};
}

namespace {

// The text of a hits file: UTF-8 with or without its mark, or UTF-16 with its mark or,
// without one, plainly so for its zero bytes (as an editor saves "Unicode" text).
std::u16string HitsFileText(std::string bytes) {
  const bool whole = bytes.size() <= platform::kSampleBytes;
  const platform::EncodingGuess guess =
      platform::GuessEncoding(std::string_view(bytes).substr(0, platform::kSampleBytes), whole);
  if (guess.utf16Mark || guess.utf16WithoutMark) {
    std::string utf8;
    platform::Decoder(guess.encoding).Decode(bytes, true, utf8);
    bytes = std::move(utf8);
  }
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  return platform::Utf8ToUtf16(bytes);
}

}  // namespace

HitsFileLines ReadHitLines(const std::string& path) {
  const std::u16string text = HitsFileText(platform::ReadWholeFile(path));
  HitsFileLines file;
  const std::vector<std::u16string_view> lines = SplitLines(text);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (SplitHitLine(lines[k]))
      file.hitLines.emplace_back(lines[k]);
    else if (k == 0)
      file.header = lines[k];
  }
  return file;
}

std::u16string_view WordOfHitLine(std::u16string_view line) {
  const std::optional<HitLineParts> parts = SplitHitLine(line);
  if (!parts) return {};
  return WithoutDot(parts->word);
}

int64_t CountOfHitLine(std::u16string_view line) {
  const std::optional<HitLineParts> parts = SplitHitLine(line);
  if (!parts) return 0;
  // The word-list line ends in its count, right-aligned in its columns.
  std::u16string_view listLine = line.substr(0, static_cast<std::size_t>(parts->yoLine.data() - line.data()) - 2);
  std::size_t digits = listLine.size();
  while (digits > parts->word.size() && listLine[digits - 1] >= u'0' && listLine[digits - 1] <= u'9') --digits;
  if (digits == listLine.size()) return 0;
  // A count too large for the type (a hand-edited file) stays at its largest value.
  constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
  int64_t count = 0;
  for (const char16_t digit : listLine.substr(digits)) {
    const int value = digit - u'0';
    count = count > (kMost - value) / 10 ? kMost : count * 10 + value;
  }
  return count;
}

std::u16string HitsHeader(const std::string& baseName) {
  return u"Words in " + platform::Utf8ToUtf16(baseName) + u" with near-homographs in \u201c\u0451\u201d";
}

std::string HitsFileBytes(std::u16string_view header, const std::vector<std::u16string>& hitLines) {
  std::string bytes = "\xEF\xBB\xBF" + platform::Utf16ToUtf8(header) + "\r\n\r\n";
  for (const std::u16string& line : hitLines) bytes += platform::Utf16ToUtf8(line) + "\r\n";
  return bytes;
}

void WriteHitsFile(const std::string& path, const std::string& headerName, const std::vector<std::u16string>& hitLines,
                   const HitsHandOver& handOver, const std::string& permissionsOf) {
  RefuseIfExists(path);
  platform::Utf8LineWriter hits(path, handOver ? platform::WriteMode::CreateNewInGroup
                                               : platform::WriteMode::CreateNewWhenDone);
  // A text's words are as private as the text.
  if (!permissionsOf.empty()) hits.KeepNoWiderThan(permissionsOf);
  hits.WriteLine(HitsHeader(headerName));
  hits.WriteLine(u"");
  for (const std::u16string& line : hitLines) hits.WriteLine(line);
  if (handOver)
    handOver(hits.HandOver());
  else
    CommitNewFile(hits, path);
}

}  // namespace checker
