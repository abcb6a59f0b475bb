#include "textlib/Tokenizer.h"

#include <array>
#include <string>
#include <string_view>

#include "platform/Errors.h"
#include "platform/Messages.h"
#include "platform/Utf.h"
#include "textlib/Chars.h"
#include "textlib/TextReader.h"

namespace textlib {

std::u16string SeparatorChars;
std::u16string SkipMarkChars;
std::u16string HyphenChars;
std::u16string OpeningPunctChars;
std::u16string ClosingPunctChars;
int32_t BracketDepth = 0;

namespace {

// One byte of flags per UTF-16 code unit, so that classing a character is one load.
// The class bits mirror the five class texts and are rebuilt by SetUpCharClasses; the
// other bits mark the characters with a fixed meaning in the mark-up.
enum : uint8_t {
  kSeparator = 1 << 0,
  kSkipMark = 1 << 1,
  kHyphen = 1 << 2,
  kPunct = 1 << 3,
  kBracket = 1 << 4,
  kCaret = 1 << 5,
  kLemmaOpen = 1 << 6,
};
constexpr uint8_t kClassBits = kSeparator | kSkipMark | kHyphen | kPunct;
// A character without any of these bits is simply appended to the word being read
// ("-" is a plain word character inside a line).
constexpr uint8_t kWordStopBits = kSeparator | kSkipMark | kPunct | kBracket | kCaret | kLemmaOpen;

using KindTable = std::array<uint8_t, 0x10000>;

constexpr KindTable FixedKinds() {
  KindTable table{};
  table[textlib::kDeletionOpen] = kBracket;
  table[textlib::kDeletionClose] = kBracket;
  table[textlib::kInsertionOpen] = kBracket;
  table[textlib::kInsertionClose] = kBracket;
  table[textlib::kCaret] = kCaret;
  table[textlib::kLemmaOpen] = kLemmaOpen;
  return table;
}

constinit KindTable Kinds = FixedKinds();

// The members of the five classes. "\\" is in three classes; the separator test comes
// first, so it acts as a separator.
constexpr std::u16string_view kSeparatorMembers = u" +\u2014\u2022#\u00AC\\\u00A9\u00AE_";
constexpr std::u16string_view kSkipMarkMembers = u"@\u2021\u2020";
constexpr std::u16string_view kHyphenMembers = u"-";
constexpr std::u16string_view kOpeningPunctMembers = u"(\"\u2018\u201C.\u201A\u201E\u00B9\u00B2\u00B3\\\u2045";
constexpr std::u16string_view kClosingPunctMembers =
    u"):;?!,\"\u2019\u201D.\u2026\u2018\u201C\u00B9\u00B2\u00B3\\\u2046";

inline uint8_t KindOf(char16_t ch) { return Kinds[ch]; }

void MarkClass(const std::u16string& members, uint8_t bit) {
  for (const char16_t ch : members) Kinds[ch] |= bit;
}

// Tokenizer state: the line being cut and the position of the next character in it.
std::u16string CurrentLine;
std::u16string FetchedLine;  // receives the next line, so CurrentLine stays if there is none
std::size_t LinePos = 0;     // 0-based index into CurrentLine
bool EndOfSource = false;
bool NonLexOpen = false;

[[noreturn]] void Halt(const std::u16string& message) {
  platform::ShowMessage(message);
  throw platform::ProgramHalt(1);
}

void FetchLine() {
  if (textlib::NextTextLine(FetchedLine)) {
    CurrentLine.swap(FetchedLine);
    LinePos = 0;
  } else {
    EndOfSource = true;
  }
}

// The current character, fetching a new line when the current one is used up;
// false when the source has run out.
inline bool TakeChar(char16_t& ch) {
  while (LinePos >= CurrentLine.size()) {
    FetchLine();
    if (EndOfSource) return false;
  }
  ch = CurrentLine[LinePos];
  return true;
}

// Everything up to the bracket that closes the open deletion is dropped, across lines.
void SkipDeletion() {
  char16_t ch;
  while (!EndOfSource && BracketDepth < 0) {
    if (!TakeChar(ch)) return;
    // The first character after a fetch is applied before the depth is tested again:
    // a reference line between the two lines may have reset the depth.
    textlib::UpdateBracketDepth(ch, BracketDepth);
    ++LinePos;
    if (BracketDepth >= 0) return;
    // Inside the line only a bracket can change the depth; pass over the rest at once.
    const std::size_t size = CurrentLine.size();
    while (LinePos < size && !(KindOf(CurrentLine[LinePos]) & kBracket)) ++LinePos;
  }
}

void SkipGap() {
  char16_t ch;
  while (!EndOfSource) {
    if (!TakeChar(ch)) return;
    const uint8_t kind = KindOf(ch);
    if (kind & (kSeparator | kSkipMark)) {
      if (!textlib::testnonlex(ch, NonLexOpen)) {
        platform::ShowMessage(u"Error in testnonlex: base_offset " +
                              platform::U16(std::to_string(textlib::base_offset)));
      }
      ++LinePos;
    } else if ((kind & kBracket) && textlib::UpdateBracketDepth(ch, BracketDepth)) {
      ++LinePos;
      if (BracketDepth < 0) SkipDeletion();
    } else {
      return;  // a word starts here
    }
  }
}

// LinePos is at a caret: the code is the caret and the next character, or the caret,
// a bracket (which still counts for the depth) and one more character.
void SkipCaretCode() {
  if (LinePos + 1 < CurrentLine.size()) {
    const char16_t next = CurrentLine[LinePos + 1];
    if (textlib::UpdateBracketDepth(next, BracketDepth)) {
      if (BracketDepth < 0) Halt(u"Illegal input #^" + std::u16string(1, next) + u"#.  Halting.");
      LinePos += 3;
      return;
    }
  }
  LinePos += 2;
}

// LinePos is at "«": the annotation up to and including "»" on the same line is copied
// unchanged into the word.
void ReadLemma(std::u16string& word) {
  const std::size_t close = CurrentLine.find(textlib::kLemmaClose, LinePos + 1);
  if (close == std::u16string::npos) {
    word.append(CurrentLine, LinePos, std::u16string::npos);
    LinePos = CurrentLine.size();
    Halt(u"Error: line break within lemma.  Halting.");
  }
  word.append(CurrentLine, LinePos, close + 1 - LinePos);
  LinePos = close + 1;
}

void ReadWord(std::u16string& word) {
  word.clear();
  char16_t ch;
  while (!EndOfSource) {
    if (!TakeChar(ch)) return;
    const uint8_t kind = KindOf(ch);
    if (!(kind & kWordStopBits)) {
      // A run of word characters is appended in one piece.
      if (NonLexOpen && word.empty()) word.push_back(textlib::kNonLexMark);
      const std::size_t size = CurrentLine.size();
      std::size_t end = LinePos + 1;
      while (end < size && !(KindOf(CurrentLine[end]) & kWordStopBits)) ++end;
      word.append(CurrentLine, LinePos, end - LinePos);
      LinePos = end;
    } else if (kind & kSeparator) {
      return;  // the separator is left for SkipGap
    } else if ((kind & kBracket) && textlib::UpdateBracketDepth(ch, BracketDepth)) {
      ++LinePos;
      if (BracketDepth < 0) SkipDeletion();
    } else if (textlib::IsCaret(ch)) {
      SkipCaretCode();
    } else if (ch == textlib::kLemmaOpen) {
      ReadLemma(word);
    } else {
      ++LinePos;  // punctuation or a skip mark: dropped, the word goes on
    }
  }
}

}  // namespace

void SetUpCharClasses() {
  SeparatorChars.assign(kSeparatorMembers);
  SkipMarkChars.assign(kSkipMarkMembers);
  // Not assign(): for a one-unit text it trips a false -Wrestrict warning of g++ 12.
  HyphenChars = std::u16string(kHyphenMembers);
  OpeningPunctChars.assign(kOpeningPunctMembers);
  ClosingPunctChars.assign(kClosingPunctMembers);

  for (uint8_t& kind : Kinds) kind &= static_cast<uint8_t>(~kClassBits);
  MarkClass(SeparatorChars, kSeparator);
  MarkClass(SkipMarkChars, kSkipMark);
  MarkClass(HyphenChars, kHyphen);
  MarkClass(OpeningPunctChars, kPunct);
  MarkClass(ClosingPunctChars, kPunct);
}

bool IsSeparatorChar(char16_t ch) { return KindOf(ch) & kSeparator; }
bool IsSkipMarkChar(char16_t ch) { return KindOf(ch) & kSkipMark; }
bool IsHyphenChar(char16_t ch) { return KindOf(ch) & kHyphen; }
bool IsPunctChar(char16_t ch) { return KindOf(ch) & kPunct; }

void ResetTokenizer() {
  CurrentLine.clear();
  LinePos = 0;
  BracketDepth = 0;
  EndOfSource = false;
  NonLexOpen = false;
}

void NextToken(std::u16string& token) {
  token.clear();
  do {
    SkipGap();
    if (EndOfSource) {
      token.clear();
      return;
    }
    ReadWord(token);
  } while (token.empty() && !EndOfSource);
}

void SplitToken(std::u16string& token, std::u16string& lemma, std::u16string& extra) {
  lemma.clear();
  extra.clear();
  if (token.empty()) return;

  const bool wrapped =
      token.size() >= 2 && token.front() == textlib::kWrapOpen && token.back() == textlib::kWrapClose;
  if (wrapped) token = token.substr(1, token.size() - 2);

  const std::size_t extraMark = token.find(textlib::kExtraMark);
  if (extraMark != std::u16string::npos) {
    extra.assign(token, extraMark + 1, std::u16string::npos);
    token.resize(extraMark);
  }

  const std::size_t lemmaOpen = token.find(textlib::kLemmaOpen);
  if (lemmaOpen != std::u16string::npos) {
    if (token.back() == textlib::kLemmaClose) {
      lemma.assign(token, lemmaOpen + 1, token.size() - 1 - (lemmaOpen + 1));
    } else {
      platform::ShowMessage(u"Warning - illformed token: #" + token + u"#");
    }
    token.resize(lemmaOpen);
  }

  if (wrapped) {
    token = textlib::kWrapOpen + token + textlib::kWrapClose;
    lemma = textlib::kWrapOpen + lemma + textlib::kWrapClose;
  }
}

}  // namespace textlib
