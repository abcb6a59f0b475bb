#include "lexpand/LineStore.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/LineReader.h"
#include "platform/StringList.h"
#include "platform/Utf.h"

namespace lexpand {
namespace {

// The first two bytes, to tell a UTF-16 file by its mark; empty if unreadable (the reader
// that follows reports why).
std::string LeadingBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  char lead[2] = {};
  file.read(lead, 2);
  return std::string(lead, static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    // The well-formed sequences: no overlong forms, no surrogates, nothing above U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (n - i < length) return false;
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    if (second < low || second > high) return false;
    for (std::size_t k = 2; k < length; ++k)
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

std::string_view AsValidUtf8(std::string_view bytes, std::string& scratch) {
  if (IsValidUtf8(bytes)) return bytes;
  scratch = platform::Utf16ToUtf8(platform::Utf8ToUtf16(bytes));
  return scratch;
}

void LineStore::AddUtf8(std::string_view bytes) {
  bytes_.append(AsValidUtf8(bytes, repaired_));
  ends_.push_back(bytes_.size());
}

void LineStore::Add(std::u16string_view line) {
  platform::AppendUtf16AsUtf8(line, bytes_);
  ends_.push_back(bytes_.size());
}

std::u16string LineStore::Text(std::size_t i) const { return platform::Utf8ToUtf16(Utf8(i)); }

LineStore LoadLineStore(const std::string& path) {
  LineStore lines;
  const std::string lead = LeadingBytes(path);
  if (lead == "\xFF\xFE" || lead == "\xFE\xFF") {
    // UTF-16 files are rare here; the string list reads them.
    for (const auto& line : platform::LoadStringList(path)) lines.Add(line);
    return lines;
  }
  // Text rules: a UTF-8 mark is skipped, and CR LF, CR or LF ends a line.
  platform::ByteLineReader file(path, platform::LineRules::Text);
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (!error) lines.Reserve(static_cast<std::size_t>(size));
  std::string bytes;
  while (file.ReadLine(bytes)) lines.AddUtf8(bytes);
  file.Close();
  return lines;
}

}  // namespace lexpand
