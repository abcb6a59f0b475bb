#pragma once
// UTF-8 <-> UTF-16. Each invalid UTF-8 sequence decodes to U+FFFD (never dropped);
// an unpaired surrogate encodes as U+FFFD.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

std::u16string Utf8ToUtf16(std::string_view bytes);
void AppendUtf8AsUtf16(std::string_view bytes, std::u16string& out);

std::string Utf16ToUtf8(std::u16string_view text);
void AppendUtf16AsUtf8(std::u16string_view text, std::string& out);

// UTF-16 from a plain ASCII/UTF-8 literal, for messages built in code.
inline std::u16string U16(std::string_view utf8) { return Utf8ToUtf16(utf8); }

// True when bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF): exactly the texts that decoding and encoding again leave unchanged.
bool IsValidUtf8(std::string_view bytes);
// The same answer, with a large text checked in pieces on several threads.
bool IsValidUtf8InParallel(std::string_view bytes);

// bytes as decoding and encoding again gives them: bytes itself when valid, otherwise a
// copy in scratch with each invalid sequence replaced by U+FFFD.
std::string_view AsValidUtf8(std::string_view bytes, std::string& scratch);

// Where bytes may be cut at or just before at without splitting a UTF-8 sequence: at itself
// when a sequence starts there or at is the end, else the lead byte of the sequence that
// holds it, found by stepping back over at most three continuation bytes (invalid bytes
// have no sequence to keep whole).
std::size_t Utf8SequenceStart(std::string_view bytes, std::size_t at);

// Appends text, which must be well-formed UTF-8 (IsValidUtf8), as UTF-16: the same as
// AppendUtf8AsUtf16, without its checks, for the many short pieces of a text already checked.
void AppendValidUtf8AsUtf16(std::string_view text, std::u16string& out);

}  // namespace platform
