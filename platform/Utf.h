#pragma once
// UTF-8 <-> UTF-16. Each invalid UTF-8 sequence decodes to U+FFFD (never dropped);
// an unpaired surrogate encodes as U+FFFD.
#include <string>
#include <string_view>

namespace platform {

std::u16string Utf8ToUtf16(std::string_view bytes);
void AppendUtf8AsUtf16(std::string_view bytes, std::u16string& out);

std::string Utf16ToUtf8(std::u16string_view text);
void AppendUtf16AsUtf8(std::u16string_view text, std::string& out);

// UTF-16 from a plain ASCII/UTF-8 literal, for messages built in code.
inline std::u16string U16(std::string_view utf8) { return Utf8ToUtf16(utf8); }

}  // namespace platform
