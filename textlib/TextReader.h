#pragma once
// The text source reader: reads a UTF-8 text file line by line and hands the tokenizer
// one finished text line at a time. Empty lines are passed over, lines starting with "<"
// are reference lines (never tokenized), every other line is a text line. Lines end at
// LF, CR LF or a lone CR; a leading UTF-8 byte-order mark is skipped; invalid UTF-8 reads
// as U+FFFD. All messages are warnings shown through Report; reading then goes on.
#include <cstdint>
#include <string>

namespace textlib {

// Lines read since OpenSource, of every kind.
extern int64_t LineNumber;
// Byte offset of the line read last, counted as if the file began with a 3-byte
// byte-order mark and every line ended with CR LF.
extern int64_t base_offset;
// Value of the last reference line with letter N; empty after OpenSource.
extern std::u16string TextId;

// Opens the file as the source of NextTextLine and resets the counters and TextId.
// Throws platform::IoError when it cannot be opened; then nothing is changed.
void OpenSource(const std::string& path);
// Closes the source (an input/output error on closing goes to the caller).
void CloseSource();

// The next finished text line (never empty) into `line`; false, with `line` empty, when
// the source has no further text line, and on every call after that. At the end of the
// file an open deletion or insertion is reported.
bool NextTextLine(std::u16string& line);

// The outlet for every message of this module: a modal message box.
void Report(const std::u16string& text);

// The steps of NextTextLine, in their order.

// One raw line of the file into `line`, with U+0000 replaced by a space (one warning per
// character); false when the file is at its end. Advances base_offset.
bool ReadSourceLine(std::u16string& line);
// Counts the line and sorts it: empty, reference line (handled here) or text line
// (finished by FinishLine). True when it is a text line to be tokenized.
bool ClassifyLine(std::u16string& line);
// Handles a reference line: "<", the letter, the value up to ">".
void ParseReference(const std::u16string& line);
// The value of a reference line: from its third character on, leading spaces skipped,
// up to but not including the first ">" (with a warning when there is none).
std::u16string ReadReferenceValue(const std::u16string& line);
// Prepares a text line for the tokenizer: a "|" comment is cut off (and the rest runs on
// into the next line); otherwise a space is appended unless the line ends (trailing "}"
// ignored) in a hyphen that continues a word on the next line.
void FinishLine(std::u16string& line);

}  // namespace textlib
