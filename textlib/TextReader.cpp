#include "textlib/TextReader.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "platform/LineReader.h"
#include "textlib/LineAhead.h"
#include "platform/Messages.h"
#include "platform/Utf.h"
#include "textlib/Chars.h"
#include "textlib/Tokenizer.h"

namespace textlib {

int64_t LineNumber = 0;
int64_t base_offset = 3;
std::u16string TextId;

namespace {

constexpr int64_t kProgressEvery = 100000;
constexpr int64_t kLineEndBytes = 2;  // CR LF

std::unique_ptr<LineAhead> Source;
int64_t PreviousLineLength = 0;
bool Exhausted = false;

std::u16string Decimal(int64_t value) { return platform::U16(std::to_string(value)); }

void ReportBracketDepth() {
  Report(u"L\u00FAib\u00EDn\u00ED lochtach (" + Decimal(textlib::BracketDepth) + u") i dt\u00E9acs " +
         TextId);
}

bool IsReferenceLetter(char16_t ch) {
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

}  // namespace

void Report(const std::u16string& text) { platform::ShowMessage(text); }

void OpenSource(const std::string& path) {
  auto reader = std::make_unique<platform::ByteLineReader>(path, platform::LineRules::Text);
  Source.reset();  // a source left open is given up first
  Source = std::make_unique<LineAhead>(std::move(reader));
  LineNumber = 0;
  base_offset = 3;
  PreviousLineLength = 0;
  TextId.clear();
  Exhausted = false;
}

void CloseSource() {
  std::unique_ptr<LineAhead> reader = std::move(Source);
  Exhausted = true;
  if (reader) reader->Close();
}

bool ReadSourceLine(std::u16string& line) {
  line.clear();
  std::size_t rawBytes = 0;
  bool hasZeroByte = false;
  if (!Source || !Source->Next(line, rawBytes, hasZeroByte)) return false;

  base_offset += PreviousLineLength;
  PreviousLineLength = static_cast<int64_t>(rawBytes) + kLineEndBytes;

  // U+0000 comes only from a zero byte, so the bytes were searched (much faster) first.
  if (!hasZeroByte) return true;
  for (std::size_t at = line.find(u'\0'); at != std::u16string::npos; at = line.find(u'\0', at + 1)) {
    Report(u"Rabhadh! T\u00E1 carachtar hex 00 sa t\u00E9acs, cuirfear sp\u00E1s ina \u00E1it.");
    line[at] = u' ';
  }
  return true;
}

bool ClassifyLine(std::u16string& line) {
  ++LineNumber;
  if (LineNumber % kProgressEvery == 0) Report(Decimal(LineNumber) + u" l\u00EDne l\u00E9ite go sea");
  if (line.empty()) return false;
  if (line.front() == textlib::kReferenceStart) {
    ParseReference(line);
    return false;
  }
  FinishLine(line);
  return !line.empty();
}

void ParseReference(const std::u16string& line) {
  if (line.size() >= 2 && line[1] == u'N') {
    // A new text starts: the previous one must have closed its brackets.
    if (textlib::BracketDepth != 0) ReportBracketDepth();
    textlib::BracketDepth = 0;
    TextId = ReadReferenceValue(line);
    return;
  }
  if (line.size() >= 2 && IsReferenceLetter(line[1])) {
    ReadReferenceValue(line);
    return;
  }
  // The letter as the user sees it: a character outside the Basic Multilingual Plane is
  // shown whole rather than as half a surrogate pair.
  std::u16string letter = line.substr(1, 1);
  if (line.size() >= 3 && IsHighSurrogate(line[1]) && IsLowSurrogate(line[2])) letter = line.substr(1, 2);
  Report(u"Rabhadh: n\u00ED aithn\u00EDtear an litir thagartha \"" + letter + u"\" ar l\u00EDne " +
         Decimal(LineNumber));
}

std::u16string ReadReferenceValue(const std::u16string& line) {
  std::size_t pos = 2;
  while (pos < line.size() && line[pos] == u' ') ++pos;
  const std::size_t end = pos < line.size() ? line.find(textlib::kReferenceEnd, pos) : std::u16string::npos;
  if (end == std::u16string::npos) {
    Report(u"Rabhadh: n\u00EDl deireadh leis an tagairt");
    return pos < line.size() ? line.substr(pos) : std::u16string();
  }
  return line.substr(pos, end - pos);
}

void FinishLine(std::u16string& line) {
  const std::size_t bar = line.find(textlib::kCommentStart);
  if (bar != std::u16string::npos) {
    line.resize(bar);  // no line-end space: the text before "|" runs on into the next line
    return;
  }
  // The last character that is not "}", and the nearest one before it that is not "}".
  std::size_t k = line.size();  // 1-based position; 0 when there is none
  while (k > 0 && line[k - 1] == textlib::kInsertionClose) --k;
  if (k >= 3 && textlib::IsHyphenChar(line[k - 1])) {
    std::size_t before = k - 1;
    while (before > 0 && line[before - 1] == textlib::kInsertionClose) --before;
    if (before == 0 || line[before - 1] != u' ') return;  // the word continues on the next line
  }
  line.push_back(u' ');
}

bool NextTextLine(std::u16string& line) {
  if (Exhausted) {
    line.clear();
    return false;
  }
  while (ReadSourceLine(line)) {
    if (ClassifyLine(line)) return true;
  }
  line.clear();
  Exhausted = true;
  if (Source && textlib::BracketDepth != 0) ReportBracketDepth();
  return false;
}

}  // namespace textlib
