#include "textlib/CorpusLines.h"

#include <utility>

#include "platform/Utf.h"
#include "textlib/Chars.h"

namespace textlib {
namespace {

constexpr int64_t kLineEndBytes = 2;  // CR LF, as the offsets in messages count them

// The letters of reference lines whose value is read and dropped.
bool IsOtherReferenceLetter(char16_t ch) {
  switch (ch) {
    case u'B':
    case u'C':
    case u'G':
    case u'L':
    case u'M':
    case u'U': return true;
    default: return false;
  }
}

bool IsHighSurrogate(char16_t ch) { return (ch & 0xFC00) == 0xD800; }
bool IsLowSurrogate(char16_t ch) { return (ch & 0xFC00) == 0xDC00; }

// The line-end space is appended unless a hyphenated word runs on into the next line; a
// "|" comment is cut off, and what stands before it runs on.
void FinishLine(std::u16string& line) {
  const std::size_t bar = line.find(kCommentStart);
  if (bar != std::u16string::npos) {
    line.resize(bar);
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

void AppendRawLineAsUtf16(std::string_view bytes, std::u16string& out) {
  if (platform::IsValidUtf8(bytes))
    platform::AppendValidUtf8AsUtf16(bytes, out);
  else
    platform::AppendUtf8AsUtf16(bytes, out);
}

CorpusLineReader::CorpusLineReader(RawLines& lines, ReadingListener& listener, Start start)
    : lines_(lines),
      listener_(listener),
      lineOffset_(start.lineOffset),
      textId_(std::move(start.textId)),
      endsFile_(start.endsFile) {}

bool CorpusLineReader::NextTextLine(std::u16string& line, int32_t& bracketDepth) {
  if (exhausted_) {
    line.clear();
    return false;
  }
  std::size_t rawBytes = 0;
  bool hasZeroByte = false;
  while (lines_.Next(line, rawBytes, hasZeroByte)) {
    lineOffset_ += previousLineLength_;
    previousLineLength_ = static_cast<int64_t>(rawBytes) + kLineEndBytes;
    // U+0000 comes only from a zero byte, so the bytes were searched (much faster) first.
    if (hasZeroByte) ReplaceZeros(line);
    listener_.LineCounted(++lineNumber_);
    if (line.empty()) continue;
    if (line.front() == kReferenceStart) {
      ReadReferenceLine(line, bracketDepth);
      continue;
    }
    FinishLine(line);
    if (!line.empty()) return true;
  }
  line.clear();
  exhausted_ = true;
  if (endsFile_ && bracketDepth != 0) ReportBracketDepth(bracketDepth);
  return false;
}

void CorpusLineReader::ReplaceZeros(std::u16string& line) {
  for (std::size_t at = line.find(u'\0'); at != std::u16string::npos; at = line.find(u'\0', at + 1)) {
    listener_.Notice({ReadingNotice::What::kZeroByte, {}, 0});
    line[at] = u' ';
  }
}

std::u16string CorpusLineReader::ReadReferenceValue(const std::u16string& line) {
  std::size_t pos = 2;
  while (pos < line.size() && line[pos] == u' ') ++pos;
  const std::size_t end = pos < line.size() ? line.find(kReferenceEnd, pos) : std::u16string::npos;
  if (end == std::u16string::npos) {
    listener_.Notice({ReadingNotice::What::kReferenceWithoutEnd, {}, 0});
    return pos < line.size() ? line.substr(pos) : std::u16string();
  }
  return line.substr(pos, end - pos);
}

void CorpusLineReader::ReadReferenceLine(const std::u16string& line, int32_t& bracketDepth) {
  if (line.size() >= 2 && line[1] == u'N') {
    // A new text starts: the one before must have closed its brackets.
    if (bracketDepth != 0) ReportBracketDepth(bracketDepth);
    bracketDepth = 0;
    textId_ = ReadReferenceValue(line);
    textIdSet_ = true;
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
  listener_.Notice({ReadingNotice::What::kUnknownLetter, std::move(letter), lineNumber_});
}

void CorpusLineReader::ReportBracketDepth(int32_t bracketDepth) {
  if (!textIdSet_) startTextIdUsed_ = true;
  listener_.Notice({ReadingNotice::What::kBracketDepth, textId_, bracketDepth});
}

}  // namespace textlib
