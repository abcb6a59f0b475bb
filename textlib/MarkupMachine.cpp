#include "textlib/MarkupMachine.h"

#include <utility>

#include "textlib/Chars.h"
#include "yo/Errors.h"

namespace textlib {
namespace {

// A character without any of these flags is simply appended to the word being read
// ("-" is a plain word character inside a line).
constexpr uint8_t kWordStopFlags = kSeparatorFlag | kSkipMarkFlag | kPunctFlag | kBracketFlag | kCaretFlag |
                                   kLemmaOpenFlag;

using Mode = MarkupState::Mode;

}  // namespace

MarkupMachine::MarkupMachine(CorpusLineReader& lines, ReadingListener& listener, MarkupState start)
    : lines_(lines), listener_(listener), state_(std::move(start)) {}

TokenizerTally MarkupMachine::Tally() const {
  TokenizerTally tally = tally_;
  tally.line = lines_.LineNumber();
  tally.bracketDepth = state_.bracketDepth;
  tally.spanOpen = state_.spanOpen;
  return tally;
}

void MarkupMachine::Halt(ReadingNotice notice) {
  listener_.Notice(std::move(notice));
  throw yo::Halted();
}

// The current character, fetching lines as needed; false when the lines have run out.
inline bool MarkupMachine::TakeChar(char16_t& ch) {
  if (pos_ >= line_.size() && !FetchUntilChar()) return false;
  ch = line_[pos_];
  return true;
}

// Kept out of line: TakeChar is inlined into every step's loop.
[[gnu::noinline]] bool MarkupMachine::FetchUntilChar() {
  while (pos_ >= line_.size()) {
    if (!lines_.NextTextLine(fetched_, state_.bracketDepth)) return false;
    line_.swap(fetched_);
    pos_ = 0;
    tally_.unitsRead += static_cast<int64_t>(line_.size());
    if (state_.bracketDepth == 0) tally_.bracketFromLine = lines_.LineNumber();
    if (!state_.spanOpen) tally_.spanFromLine = lines_.LineNumber();
  }
  return true;
}

// Entered with the depth below 0; true once the deletion is closed. The first character
// after a fetch is applied before the depth is tested again: a reference line between the
// two lines may have reset it.
inline bool MarkupMachine::SkipDeletion() {
  char16_t ch;
  for (;;) {
    if (!TakeChar(ch)) return false;
    UpdateBracketDepth(ch, state_.bracketDepth);
    ++pos_;
    ++tally_.unitsDeleted;
    if (state_.bracketDepth >= 0) return true;
    // Inside the line only a bracket can change the depth; pass over the rest at once.
    const std::size_t size = line_.size();
    const std::size_t from = pos_;
    while (pos_ < size && !(FlagsOf(line_[pos_]) & kBracketFlag)) ++pos_;
    tally_.unitsDeleted += static_cast<int64_t>(pos_ - from);
  }
}

// Passes over separators, skip marks and brackets up to the start of a word (true, mode
// kWord) or into a deletion (true, mode kDeletionGap).
inline bool MarkupMachine::SkipGap(std::u16string& word) {
  char16_t ch;
  for (;;) {
    if (!TakeChar(ch)) return false;
    const uint8_t flags = FlagsOf(ch);
    if (flags & (kSeparatorFlag | kSkipMarkFlag)) {
      if (!testnonlex(ch, state_.spanOpen))
        listener_.Notice({ReadingNotice::What::kSpanMarkOutOfPlace, {}, lines_.LineOffset()});
      ++pos_;
    } else if ((flags & kBracketFlag) && UpdateBracketDepth(ch, state_.bracketDepth)) {
      ++pos_;
      if (state_.bracketDepth < 0) {
        state_.mode = Mode::kDeletionGap;
        return true;
      }
    } else {
      state_.mode = Mode::kWord;
      word.clear();
      return true;
    }
  }
}

// At a caret: the code is the caret and the next character, or the caret, a bracket (which
// still counts for the depth) and one more character.
inline void MarkupMachine::SkipCaretCode() {
  if (pos_ + 1 < line_.size()) {
    const char16_t next = line_[pos_ + 1];
    if (UpdateBracketDepth(next, state_.bracketDepth)) {
      if (state_.bracketDepth < 0) Halt({ReadingNotice::What::kCaretOpensDeletion, std::u16string(1, next), 0});
      pos_ += 3;
      return;
    }
  }
  pos_ += 2;
}

// At "«": the annotation up to and including "»" on the same line is copied unchanged
// into the word.
void MarkupMachine::ReadLemma(std::u16string& word) {
  const std::size_t close = line_.find(kLemmaClose, pos_ + 1);
  if (close == std::u16string::npos) Halt({ReadingNotice::What::kLemmaLineBreak, {}, 0});
  word.append(line_, pos_, close + 1 - pos_);
  pos_ = close + 1;
}

// Up to the separator that ends the word, which is left for SkipGap (true, mode kGap), or
// into a deletion (true, mode kDeletionWord).
inline bool MarkupMachine::ReadWord(std::u16string& word) {
  char16_t ch;
  for (;;) {
    if (!TakeChar(ch)) return false;
    const uint8_t flags = FlagsOf(ch);
    if (!(flags & kWordStopFlags)) {
      // A run of word characters is appended in one piece.
      if (word.empty()) {
        if (state_.spanOpen) word.push_back(kNonLexMark);
        tokenPlace_ = {lines_.LineNumber(), pos_};
      }
      const std::size_t size = line_.size();
      std::size_t end = pos_ + 1;
      while (end < size && !(FlagsOf(line_[end]) & kWordStopFlags)) ++end;
      word.append(line_, pos_, end - pos_);
      if (state_.spanOpen) tally_.unitsNonLexical += static_cast<int64_t>(end - pos_);
      pos_ = end;
    } else if (flags & kSeparatorFlag) {
      state_.mode = Mode::kGap;
      return true;
    } else if ((flags & kBracketFlag) && UpdateBracketDepth(ch, state_.bracketDepth)) {
      ++pos_;
      if (state_.bracketDepth < 0) {
        state_.mode = Mode::kDeletionWord;
        return true;
      }
    } else if (IsCaret(ch)) {
      SkipCaretCode();
    } else if (ch == kLemmaOpen) {
      ReadLemma(word);
    } else {
      ++pos_;  // punctuation or a skip mark: dropped, the word goes on
    }
  }
}

// The word is read into token itself; only a word that a piece's lines run out in is kept
// in the state, for the lines that go on with it.
bool MarkupMachine::NextToken(std::u16string& token) {
  token.clear();
  if (state_.InWord()) token.swap(state_.word);
  for (;;) {
    switch (state_.mode) {
      case Mode::kGap:
        if (!SkipGap(token)) return false;
        if (state_.mode != Mode::kWord) break;
        [[fallthrough]];  // the usual way: a word starts
      case Mode::kWord:
        if (!ReadWord(token)) return LinesRunOutInWord(token);
        if (state_.mode == Mode::kGap && !token.empty()) return true;
        break;
      case Mode::kDeletionGap:
        if (!SkipDeletion()) return false;
        state_.mode = Mode::kGap;
        break;
      case Mode::kDeletionWord:
        if (!SkipDeletion()) return LinesRunOutInWord(token);
        state_.mode = Mode::kWord;
        break;
    }
  }
}

bool MarkupMachine::LinesRunOutInWord(std::u16string& token) {
  if (lines_.EndsFile()) {
    state_.mode = Mode::kGap;
    return !token.empty();  // the last token
  }
  state_.word.swap(token);
  token.clear();
  return false;
}

}  // namespace textlib
