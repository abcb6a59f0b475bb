#include "lsp/Findings.h"

#include "platform/Utf.h"
#include "yo/Print.h"

namespace lsp {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr char16_t kSmallYo = u'\u0451';
constexpr char16_t kCapitalYo = u'\u0401';
constexpr std::string_view kSmallIe = "\xD0\xB5";
constexpr std::string_view kCapitalIe = "\xD0\x95";
constexpr std::string_view kSmallYoUtf8 = "\xD1\x91";
constexpr std::string_view kCapitalYoUtf8 = "\xD0\x81";

FindingKind KindOf(const yo::Hit& hit, const yo::Place& place) {
  if (hit.homograph) return FindingKind::kHomograph;
  return place.abbreviation ? FindingKind::kAbbreviation : FindingKind::kSure;
}

// The ё spelling of the place's word: the hit's, without the reading's "~" in front.
std::u16string YoSpellingOf(const yo::Hit& hit, const std::u16string& text) {
  if (hit.yoWord.size() < text.size()) return {};
  return hit.yoWord.substr(hit.yoWord.size() - text.size());
}

// The place's line as `yofind --where` prints it, without its path, line and column.
std::string MessageOf(const yo::CheckResult& result, const yo::Place& place, FindingKind kind) {
  std::string line = yo::WhereLine("", result, place);
  std::string prefix(1, ':');
  prefix.append(std::to_string(place.line)).append(1, ':').append(std::to_string(place.column)).append(": ");
  if (line.compare(0, prefix.size(), prefix) == 0) line.erase(0, prefix.size());
  if (kind == FindingKind::kSure) line += " (no homograph)";
  return line;
}

// The fixes of a word whose letters are at letters: each "е"/"Е" of text that yo spells "ё"/"Ё".
std::vector<LetterFix> FixesOf(std::string_view document, const std::u16string& text, const std::u16string& yo,
                               const std::vector<std::size_t>& letters) {
  std::vector<LetterFix> fixes;
  if (yo.size() != text.size() || letters.size() != text.size()) return {};
  for (std::size_t k = 0; k < yo.size(); ++k) {
    if (yo[k] == text[k] || (yo[k] != kSmallYo && yo[k] != kCapitalYo)) continue;
    const std::string_view letter = document.substr(letters[k], 2);
    const std::string_view wanted = yo[k] == kSmallYo ? kSmallIe : kCapitalIe;
    if (letter != wanted) return {};
    fixes.push_back({letters[k], std::string(yo[k] == kSmallYo ? kSmallYoUtf8 : kCapitalYoUtf8)});
  }
  return fixes;
}

}  // namespace

const char* CodeOf(FindingKind kind) {
  switch (kind) {
    case FindingKind::kSure: return "yo-sure";
    case FindingKind::kHomograph: return "yo-homograph";
    case FindingKind::kAbbreviation: return "yo-abbreviation";
  }
  return "yo-sure";
}

std::size_t OffsetOfPlace(std::string_view text, const LineIndex& lines, int64_t line, int64_t column) {
  if (line < 1 || column < 1 || static_cast<uint64_t>(line) > lines.LineCount()) return std::string_view::npos;
  const auto index = static_cast<std::size_t>(line - 1);
  std::size_t pos = lines.Start(index);
  if (index == 0 && text.substr(0, kBom.size()) == kBom) pos += kBom.size();
  const std::size_t end = lines.End(text, index);
  for (int64_t k = 1; k < column; ++k) {
    if (pos >= end) return std::string_view::npos;
    std::size_t length = 0;
    CodePointAt(text, pos, length);
    pos += length;
  }
  return pos < end ? pos : std::string_view::npos;
}

std::vector<Finding> FindingsOf(std::string_view document, std::string_view checked, const LineIndex& lines,
                                const yo::CheckResult& result) {
  std::vector<Finding> findings;
  findings.reserve(result.places.size());
  for (const yo::Place& place : result.places) {
    if (place.hit >= result.hits.size()) continue;
    const std::size_t begin = OffsetOfPlace(checked, lines, place.line, place.column);
    if (begin == std::string_view::npos) continue;
    const yo::Hit& hit = result.hits[place.hit];
    Finding finding;
    finding.kind = KindOf(hit, place);
    finding.word = platform::Utf16ToUtf8(place.text);
    const std::u16string yo = YoSpellingOf(hit, place.text);
    finding.yoWord = yo.empty() ? finding.word : platform::Utf16ToUtf8(yo);
    finding.message = MessageOf(result, place, finding.kind);
    finding.yoLine = platform::Utf16ToUtf8(hit.yoLine);
    finding.readAsYo = finding.kind == FindingKind::kHomograph && place.context == yo::ContextReading::kYo;
    // The library's letters, where its place and the document's agree.
    const std::vector<std::size_t>& letters = place.letters;
    finding.begin = begin;
    if (letters.empty() || letters.front() != begin) {
      // Not where the check said: marked at its first letter, and not fixed.
      std::size_t length = 0;
      CodePointAt(checked, begin, length);
      finding.end = begin + length;
    } else {
      std::size_t length = 0;
      CodePointAt(checked, letters.back(), length);
      finding.end = letters.back() + length;
      finding.fixes = FixesOf(document, place.text, yo, letters);
    }
    findings.push_back(std::move(finding));
  }
  return findings;
}

}  // namespace lsp
