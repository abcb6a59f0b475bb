#pragma once
// The messages of the corpus reading, kept as what they say until they are shown: a text
// read in pieces learns the line numbers and byte offsets of a piece only once the pieces
// before it are read. Each message's text and kind are made here, for both readings.
#include <cstdint>
#include <string>
#include <string_view>

#include "yo/Reporter.h"

namespace textlib {

// The progress message "N líne léite go sea" comes after every this many lines.
inline constexpr int64_t kLinesReadEvery = 100000;

struct ReadingNotice {
  enum class What : uint8_t {
    kZeroByte,             // a U+0000 became a space
    kReferenceWithoutEnd,  // a reference line without ">"
    kUnknownLetter,        // text: the reference letter; number: the line
    kBracketDepth,         // text: the text's identifier; number: the depth left open
    kLinesRead,            // number: the lines read so far
    kSpanMarkOutOfPlace,   // a "©" inside a span or a "®" outside one; number: the line's offset
    kCaretOpensDeletion,   // halts; text: the bracket after the caret
    kLemmaLineBreak,       // halts: a "«" without "»" on its line
  };
  What what;
  std::u16string text;
  int64_t number = 0;
};

// The message as the user sees it, and its kind (Reporter::Message).
std::u16string TextOf(const ReadingNotice& notice);
std::string_view KindOf(const ReadingNotice& notice);

inline void Report(const ReadingNotice& notice, yo::Reporter& reporter) {
  reporter.Message(TextOf(notice), KindOf(notice));
}

// What a reading tells as it goes, in reading order. Line numbers and offsets in the
// notices are those of the line reader that gives them (CorpusLines.h).
class ReadingListener {
 public:
  virtual ~ReadingListener() = default;
  virtual void Notice(ReadingNotice notice) = 0;
  // The line-th line of the file has been read (every line counts), after the notices of
  // its bytes and before those of its mark-up.
  virtual void LineCounted(int64_t line) = 0;
};

// Reports every notice at once, and the progress every kLinesReadEvery lines. The reporter
// must outlive it.
class ReportingListener final : public ReadingListener {
 public:
  explicit ReportingListener(yo::Reporter& reporter) : reporter_(reporter) {}
  void Notice(ReadingNotice notice) override { Report(notice, reporter_); }
  void LineCounted(int64_t line) override {
    if (line % kLinesReadEvery == 0) Report({ReadingNotice::What::kLinesRead, {}, line}, reporter_);
  }

 private:
  yo::Reporter& reporter_;
};

}  // namespace textlib
