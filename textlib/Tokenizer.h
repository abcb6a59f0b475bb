#pragma once
// The tokenizer: cuts the text lines of the text reader (MyTexts) into word tokens.
// Punctuation is dropped inside and around words, deletions "[...]" are skipped (also
// across lines), insertions "{...}" are read as text, caret codes are dropped, words
// inside a "©" ... "®" span get a leading "~", and lemma annotations "«...»" are copied
// into the token. SplitToken takes a token apart into word, lemma and extra part.
//
// Per run: SetUpCharClasses, textlib::OpenSource, ResetTokenizer, then NextToken and
// SplitToken until NextToken gives the empty token, then textlib::CloseSource.
#include <cstdint>
#include <string>

namespace textlib {

// The five character classes; a character belongs to a class when it occurs in its text.
// SetUpCharClasses assigns them and builds the lookup the tokenizer and the reader use,
// so they are read-only between two calls of SetUpCharClasses.
extern std::u16string SeparatorChars;     // end a word; skipped between words
extern std::u16string SkipMarkChars;      // dropped; the word goes on
extern std::u16string HyphenChars;        // at a line end: the word runs on into the next line
extern std::u16string OpeningPunctChars;  // dropped wherever they stand
extern std::u16string ClosingPunctChars;  // dropped wherever they stand

// Deletion/insertion depth shared with the text reader: below 0 inside a deletion,
// above 0 inside an insertion, 0 when no bracket is open.
extern int32_t BracketDepth;

// Sets the five classes afresh (nothing accumulates) and rebuilds their lookup.
// Called at the start of every run, before the text reader reads its first line.
void SetUpCharClasses();

// Class membership through the lookup built by SetUpCharClasses.
bool IsSeparatorChar(char16_t ch);
bool IsSkipMarkChar(char16_t ch);
bool IsHyphenChar(char16_t ch);
bool IsPunctChar(char16_t ch);  // in OpeningPunctChars or ClosingPunctChars

// Forgets the current line, closes every bracket and "©" span and clears the end flag.
void ResetTokenizer();

// The next token into `token`; the empty text once the source is exhausted, and on every
// later call. Halts the program (message, then platform::ProgramHalt(1)) on a "«" without
// "»" on its line and on a caret code "^[" that would open a deletion.
void NextToken(std::u16string& token);

// Splits a token: "ª...º" wrapping is taken off and put back on word and lemma, the part
// after the first "‰" becomes `extra`, and a final "«...»" becomes `lemma`. A "«" in a
// token that does not end in "»" gives the illformed-token warning and an empty lemma.
void SplitToken(std::u16string& token, std::u16string& lemma, std::u16string& extra);

}  // namespace textlib
