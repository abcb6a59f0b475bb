#include "textlib/Tokenizer.h"

#include <memory>
#include <string>

#include "platform/Errors.h"
#include "platform/Messages.h"
#include "platform/Utf.h"
#include "textlib/Chars.h"
#include "textlib/TextReader.h"

namespace textlib {
namespace {

// A character without any of these flags is simply appended to the word being read
// ("-" is a plain word character inside a line).
constexpr uint8_t kWordStopFlags =
    kSeparatorFlag | kSkipMarkFlag | kPunctFlag | kBracketFlag | kCaretFlag | kLemmaOpenFlag;

[[noreturn]] void Halt(const std::u16string& message) {
  platform::ShowMessage(message);
  throw platform::ProgramHalt(1);
}

}  // namespace

// The tokenizer's state: the text line being cut and the position of the next character
// in it, with the reader that gives the lines and the state of the mark-up.
struct TokenizerState {
  TokenizerState(const std::string& path, const std::string& encoding) : reader(path, encoding) {}
  TextReader reader;
  std::u16string currentLine;  // the text line being cut
  std::u16string fetchedLine;  // receives the next line, so currentLine stays if there is none
  std::size_t linePos = 0;     // index of the next character of currentLine
  int32_t bracketDepth = 0;
  bool endOfSource = false;
  bool nonLexOpen = false;     // inside a "©" ... "®" span
  TokenizerTally tally;        // the counts; line, depth and span are filled in by Tally()
  Tokenizer::Place tokenPlace; // of the first character appended to the token
};

namespace {

// The steps of NextToken, local to this file so that they are inlined into it.

void FetchLine(TokenizerState& t) {
  if (t.reader.NextTextLine(t.fetchedLine, t.bracketDepth)) {
    t.currentLine.swap(t.fetchedLine);
    t.linePos = 0;
    t.tally.unitsRead += static_cast<int64_t>(t.currentLine.size());
    if (t.bracketDepth == 0) t.tally.bracketFromLine = t.reader.LineNumber();
    if (!t.nonLexOpen) t.tally.spanFromLine = t.reader.LineNumber();
  } else {
    t.endOfSource = true;
  }
}

// The current character, fetching a new line when the current one is used up;
// false when the source has run out.
inline bool TakeChar(TokenizerState& t, char16_t& ch) {
  while (t.linePos >= t.currentLine.size()) {
    FetchLine(t);
    if (t.endOfSource) return false;
  }
  ch = t.currentLine[t.linePos];
  return true;
}

// Everything up to the bracket that closes the open deletion is dropped, across lines.
void SkipDeletion(TokenizerState& t) {
  char16_t ch;
  while (!t.endOfSource && t.bracketDepth < 0) {
    if (!TakeChar(t, ch)) return;
    // The first character after a fetch is applied before the depth is tested again:
    // a reference line between the two lines may have reset the depth.
    UpdateBracketDepth(ch, t.bracketDepth);
    ++t.linePos;
    ++t.tally.unitsDeleted;
    if (t.bracketDepth >= 0) return;
    // Inside the line only a bracket can change the depth; pass over the rest at once.
    const std::size_t size = t.currentLine.size();
    const std::size_t from = t.linePos;
    while (t.linePos < size && !(FlagsOf(t.currentLine[t.linePos]) & kBracketFlag)) ++t.linePos;
    t.tally.unitsDeleted += static_cast<int64_t>(t.linePos - from);
  }
}

// Passes over separators, skip marks, brackets and deletions up to the start of a word.
void SkipGap(TokenizerState& t) {
  char16_t ch;
  while (!t.endOfSource) {
    if (!TakeChar(t, ch)) return;
    const uint8_t flags = FlagsOf(ch);
    if (flags & (kSeparatorFlag | kSkipMarkFlag)) {
      if (!testnonlex(ch, t.nonLexOpen)) {
        platform::ShowMessage(u"Error in testnonlex: base_offset " +
                              platform::U16(std::to_string(t.reader.LineOffset())));
      }
      ++t.linePos;
    } else if ((flags & kBracketFlag) && UpdateBracketDepth(ch, t.bracketDepth)) {
      ++t.linePos;
      if (t.bracketDepth < 0) SkipDeletion(t);
    } else {
      return;  // a word starts here
    }
  }
}

// At a caret: the code is the caret and the next character, or the caret,
// a bracket (which still counts for the depth) and one more character.
void SkipCaretCode(TokenizerState& t) {
  if (t.linePos + 1 < t.currentLine.size()) {
    const char16_t next = t.currentLine[t.linePos + 1];
    if (UpdateBracketDepth(next, t.bracketDepth)) {
      if (t.bracketDepth < 0) Halt(u"Illegal input #^" + std::u16string(1, next) + u"#.  Halting.");
      t.linePos += 3;
      return;
    }
  }
  t.linePos += 2;
}

// At "«": the annotation up to and including "»" on the same line is copied
// unchanged into the word.
void ReadLemma(TokenizerState& t, std::u16string& word) {
  const std::size_t close = t.currentLine.find(kLemmaClose, t.linePos + 1);
  if (close == std::u16string::npos) {
    word.append(t.currentLine, t.linePos, std::u16string::npos);
    t.linePos = t.currentLine.size();
    Halt(u"Error: line break within lemma.  Halting.");
  }
  word.append(t.currentLine, t.linePos, close + 1 - t.linePos);
  t.linePos = close + 1;
}

void ReadWord(TokenizerState& t, std::u16string& word) {
  word.clear();
  char16_t ch;
  while (!t.endOfSource) {
    if (!TakeChar(t, ch)) return;
    const uint8_t flags = FlagsOf(ch);
    if (!(flags & kWordStopFlags)) {
      // A run of word characters is appended in one piece.
      if (word.empty()) {
        if (t.nonLexOpen) word.push_back(kNonLexMark);
        t.tokenPlace = {t.reader.LineNumber(), t.linePos};
      }
      const std::size_t size = t.currentLine.size();
      std::size_t end = t.linePos + 1;
      while (end < size && !(FlagsOf(t.currentLine[end]) & kWordStopFlags)) ++end;
      word.append(t.currentLine, t.linePos, end - t.linePos);
      if (t.nonLexOpen) t.tally.unitsNonLexical += static_cast<int64_t>(end - t.linePos);
      t.linePos = end;
    } else if (flags & kSeparatorFlag) {
      return;  // the separator is left for SkipGap
    } else if ((flags & kBracketFlag) && UpdateBracketDepth(ch, t.bracketDepth)) {
      ++t.linePos;
      if (t.bracketDepth < 0) SkipDeletion(t);
    } else if (IsCaret(ch)) {
      SkipCaretCode(t);
    } else if (ch == kLemmaOpen) {
      ReadLemma(t, word);
    } else {
      ++t.linePos;  // punctuation or a skip mark: dropped, the word goes on
    }
  }
}

}  // namespace

Tokenizer::Tokenizer(const std::string& path, const std::string& encoding)
    : state_(std::make_unique<TokenizerState>(path, encoding)) {}

Tokenizer::~Tokenizer() = default;

void Tokenizer::Close() { state_->reader.Close(); }

int32_t Tokenizer::BracketDepth() const { return state_->bracketDepth; }

int64_t Tokenizer::LineOffset() const { return state_->reader.LineOffset(); }

TokenizerTally Tokenizer::Tally() const {
  TokenizerTally tally = state_->tally;
  tally.line = state_->reader.LineNumber();
  tally.bracketDepth = state_->bracketDepth;
  tally.spanOpen = state_->nonLexOpen;
  return tally;
}
Tokenizer::Place Tokenizer::TokenPlace() const { return state_->tokenPlace; }

void Tokenizer::NextToken(std::u16string& token) {
  TokenizerState& t = *state_;
  token.clear();
  do {
    SkipGap(t);
    if (t.endOfSource) {
      token.clear();
      return;
    }
    ReadWord(t, token);
  } while (token.empty() && !t.endOfSource);
}

void SplitToken(std::u16string& token, std::u16string& lemma, std::u16string& extra) {
  lemma.clear();
  extra.clear();
  if (token.empty()) return;

  const bool wrapped =
      token.size() >= 2 && token.front() == kWrapOpen && token.back() == kWrapClose;
  if (wrapped) token = token.substr(1, token.size() - 2);

  const std::size_t extraMark = token.find(kExtraMark);
  if (extraMark != std::u16string::npos) {
    extra.assign(token, extraMark + 1, std::u16string::npos);
    token.resize(extraMark);
  }

  const std::size_t lemmaOpen = token.find(kLemmaOpen);
  if (lemmaOpen != std::u16string::npos) {
    if (token.back() == kLemmaClose) {
      lemma.assign(token, lemmaOpen + 1, token.size() - 1 - (lemmaOpen + 1));
    } else {
      platform::ShowMessage(u"Warning - illformed token: #" + token + u"#", "illformed token");
    }
    token.resize(lemmaOpen);
  }

  if (wrapped) {
    token = kWrapOpen + token + kWrapClose;
    lemma = kWrapOpen + lemma + kWrapClose;
  }
}

}  // namespace textlib
