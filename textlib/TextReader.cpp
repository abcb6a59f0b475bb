#include "textlib/TextReader.h"

#include <memory>
#include <string>
#include <utility>

#include "platform/LineReader.h"
#include "platform/Messages.h"
#include "platform/Utf.h"
#include "textlib/Chars.h"
#include "textlib/LineAhead.h"

namespace textlib {
namespace {

constexpr int64_t kProgressEvery = 100000;
constexpr int64_t kLineEndBytes = 2;  // CR LF

std::u16string Decimal(int64_t value) { return platform::U16(std::to_string(value)); }

void ReportBracketDepth(int32_t bracketDepth, const std::u16string& textId) {
  platform::ShowMessage(u"L\u00FAib\u00EDn\u00ED lochtach (" + Decimal(bracketDepth) + u") i dt\u00E9acs " +
                        textId, "bracket depth");
}

// The letters of reference lines whose value is read and dropped.
bool IsOtherReferenceLetter(char16_t ch) {
  switch (ch) {
    case u'B':
    case u'C':
    case u'G':
    case u'L':
    case u'M':
    case u'U':
      return true;
    default:
      return false;
  }
}

bool IsHighSurrogate(char16_t ch) { return (ch & 0xFC00) == 0xD800; }
bool IsLowSurrogate(char16_t ch) { return (ch & 0xFC00) == 0xDC00; }

// Every U+0000 of the line becomes a space, with one warning each.
void ReplaceZeros(std::u16string& line) {
  for (std::size_t at = line.find(u'\0'); at != std::u16string::npos; at = line.find(u'\0', at + 1)) {
    platform::ShowMessage(u"Rabhadh! T\u00E1 carachtar hex 00 sa t\u00E9acs, cuirfear sp\u00E1s ina \u00E1it.");
    line[at] = u' ';
  }
}

// The value of a reference line: from its third character on, leading spaces skipped,
// up to but not including the first ">" (with a warning when there is none).
std::u16string ReadReferenceValue(const std::u16string& line) {
  std::size_t pos = 2;
  while (pos < line.size() && line[pos] == u' ') ++pos;
  const std::size_t end = pos < line.size() ? line.find(kReferenceEnd, pos) : std::u16string::npos;
  if (end == std::u16string::npos) {
    platform::ShowMessage(u"Rabhadh: n\u00EDl deireadh leis an tagairt");
    return pos < line.size() ? line.substr(pos) : std::u16string();
  }
  return line.substr(pos, end - pos);
}

// A reference line, the lineNumber-th of the file.
void ReadReferenceLine(const std::u16string& line, int64_t lineNumber, std::u16string& textId,
                       int32_t& bracketDepth) {
  if (line.size() >= 2 && line[1] == u'N') {
    // A new text starts: the previous one must have closed its brackets.
    if (bracketDepth != 0) ReportBracketDepth(bracketDepth, textId);
    bracketDepth = 0;
    textId = ReadReferenceValue(line);
    return;
  }
  if (line.size() >= 2 && IsOtherReferenceLetter(line[1])) {
    ReadReferenceValue(line);
    return;
  }
  // The letter as the user sees it: a character outside the Basic Multilingual Plane is
  // shown whole rather than as half a surrogate pair.
  std::u16string letter = line.substr(1, 1);
  if (line.size() >= 3 && IsHighSurrogate(line[1]) && IsLowSurrogate(line[2])) letter = line.substr(1, 2);
  platform::ShowMessage(u"Rabhadh: n\u00ED aithn\u00EDtear an litir thagartha \"" + letter +
                        u"\" ar l\u00EDne " + Decimal(lineNumber), "reference letter");
}

// Prepares a text line for the tokenizer: a "|" comment is cut off; otherwise the line-end
// space is appended unless a hyphenated word runs on into the next line.
void FinishLine(std::u16string& line) {
  const std::size_t bar = line.find(kCommentStart);
  if (bar != std::u16string::npos) {
    line.resize(bar);  // no line-end space: the text before "|" runs on into the next line
    return;
  }
  // The last character that is not "}", and the nearest one before it that is not "}".
  std::size_t k = line.size();  // 1-based position; 0 when there is none
  while (k > 0 && line[k - 1] == kInsertionClose) --k;
  if (k >= 3 && IsHyphenChar(line[k - 1])) {
    std::size_t before = k - 1;
    while (before > 0 && line[before - 1] == kInsertionClose) --before;
    if (before == 0 || line[before - 1] != u' ') return;  // the word continues on the next line
  }
  line.push_back(u' ');
}

}  // namespace

TextReader::TextReader(const std::string& path, const std::string& encoding)
    : source_(std::make_unique<LineAhead>(
          std::make_unique<platform::ByteLineReader>(path, platform::LineRules::Text, encoding))) {}

TextReader::~TextReader() = default;

void TextReader::Close() {
  exhausted_ = true;
  source_->Close();
}

bool TextReader::NextTextLine(std::u16string& line, int32_t& bracketDepth) {
  if (exhausted_) {
    line.clear();
    return false;
  }
  std::size_t rawBytes = 0;
  bool hasZeroByte = false;
  while (source_->Next(line, rawBytes, hasZeroByte)) {
    lineOffset_ += previousLineLength_;
    previousLineLength_ = static_cast<int64_t>(rawBytes) + kLineEndBytes;
    // U+0000 comes only from a zero byte, so the bytes were searched (much faster) first.
    if (hasZeroByte) ReplaceZeros(line);

    ++lineNumber_;
    if (lineNumber_ % kProgressEvery == 0) platform::ShowMessage(Decimal(lineNumber_) + u" l\u00EDne l\u00E9ite go sea");
    if (line.empty()) continue;
    if (line.front() == kReferenceStart) {
      ReadReferenceLine(line, lineNumber_, textId_, bracketDepth);
      continue;
    }
    FinishLine(line);
    if (!line.empty()) return true;
  }
  line.clear();
  exhausted_ = true;
  if (bracketDepth != 0) ReportBracketDepth(bracketDepth, textId_);
  return false;
}

}  // namespace textlib
