#include "converter/HunspellDictionary.h"

#include <deque>
#include <exception>
#include <string_view>
#include <utility>
#include <vector>

#include "converter/AffixRules.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/LineReader.h"
#include "yo/Translate.h"
#include "platform/Parallel.h"

namespace converter {
namespace {

// Word and flag text of a dictionary line: the word ends at a "/" (a "\/" is a slash of
// the word); fields after a tab or a blank (morphology) are not read.
void SplitDictionaryLine(std::u32string_view line, std::u32string& word, std::u32string_view& flags) {
  line = line.substr(0, line.find(U'\t'));
  line = TrimBlanks(line);
  line = line.substr(0, line.find(U' '));
  word.clear();
  flags = std::u32string_view();
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char32_t c = line[i];
    if (c == U'\\' && i + 1 < line.size() && line[i + 1] == U'/') {
      word += U'/';
      ++i;
    } else if (c == U'/') {
      flags = line.substr(i + 1);
      return;
    } else {
      word += c;
    }
  }
}

// A form that a dictionary line can carry as a full form.
bool Usable(std::u32string_view form) {
  return !form.empty() && form.find(U',') == std::u32string_view::npos &&
         form.find(U'#') == std::u32string_view::npos && form.front() != U'-';
}

}  // namespace

bool IsHunspellDictionary(const std::string& path) { return path.size() > 4 && path.ends_with(".dic"); }

std::string AffixFilePath(const std::string& dicPath) { return dicPath.substr(0, dicPath.size() - 4) + ".aff"; }

namespace {

// Text lines are expanded in batches of this many, on all cores.
constexpr std::size_t kBatchLines = 8192;
// Fewer lines than this are not worth a thread of their own.
constexpr std::size_t kMinLinesPerThread = 512;

// What one text line of the dictionary gives: an entry, nothing, or the fault that stops
// the reading there.
struct LineResult {
  std::string entry;  // empty: no entry
  std::string fault;  // not empty: the message of the RunError it raises
};

// The buffers of one thread's expansion, kept between its lines.
struct Expansion {
  std::u32string word;
  std::vector<std::u32string> flags;
  std::vector<std::u32string> forms;
  std::string reason;
};

}  // namespace

struct HunspellDictionary::State {
  State(const std::string& dicPath, AffixRules affixRules)
      : path(dicPath),
        rules(std::move(affixRules)),
        decoder(rules.Encoding(), rules.EncodingWhere()),
        reader(dicPath, platform::LineRules::Text) {}

  // Reads up to a batch of text lines and expands them; false when nothing is left, not
  // even a failure of the reading to tell.
  bool ReadBatch() {
    if (readFailure) std::rethrow_exception(std::exchange(readFailure, nullptr));
    if (atEnd) return false;
    texts.clear();
    lines.clear();
    // A failure of the reading or the decoding is told once the lines before it have been.
    try {
      while (lines.size() < kBatchLines && ReadMore()) {
      }
    } catch (...) {
      readFailure = std::current_exception();
    }
    results.assign(lines.size(), LineResult());
    next = 0;
    const std::size_t n = lines.size();
    const unsigned threads = platform::ThreadsFor(n, kMinLinesPerThread);
    platform::RunInParallel(threads, [&](unsigned k) {
      Expansion expansion;
      for (std::size_t i = n * k / threads; i < n * (k + 1) / threads; ++i)
        ExpandLine(lines[i], lineNumberOfFirst + i, expansion, results[i]);
    });
    lineNumberOfFirst += n;
    return n > 0 || readFailure != nullptr;
  }

  // Adds the next byte line's text lines to the batch; false at the end of the file.
  bool ReadMore() {
    std::string_view bytes;
    if (!reader.ReadLineView(bytes)) {
      atEnd = true;
      return false;
    }
    std::u32string& text = texts.emplace_back();
    if (!decoder.Decode(bytes, text))
      throw platform::RunError(yo::Format(yo::Tr("{1}, line {2}: the line is not valid {3} ({4})"), path,
                                          std::to_string(lineNumberOfFirst + lines.size()), rules.Encoding(),
                                          rules.EncodingSource()));
    SplitTextLines(text, split);
    if (split.empty()) split.emplace_back();  // an empty line
    lines.insert(lines.end(), split.begin(), split.end());
    return true;
  }

  void ExpandLine(std::u32string_view textLine, std::size_t lineNumber, Expansion& e, LineResult& result) const {
    const std::u32string_view trimmed = TrimBlanks(textLine);
    if (trimmed.empty()) return;
    if (lineNumber == 1 && IsAllDigits(trimmed)) return;  // the approximate count of stems
    std::u32string_view flagText;
    SplitDictionaryLine(textLine, e.word, flagText);
    if (e.word.empty()) return;
    if (!rules.StemFlags(flagText, e.flags, e.reason)) {
      result.fault = yo::Format(yo::Tr("{1}, line {2}: {3}"), path, std::to_string(lineNumber), e.reason);
      return;
    }
    rules.Expand(e.word, e.flags, e.forms);
    if (e.word.find(U'#') != std::u32string::npos) return;
    std::string& line = result.entry;
    AppendUtf8(e.word, line);
    line += '#';
    bool any = false;
    for (const auto& form : e.forms) {
      if (!Usable(form)) continue;
      if (any) line += ',';
      AppendUtf8(form, line);
      any = true;
    }
    if (!any) line.clear();
  }

  std::string path;
  AffixRules rules;
  CharsetDecoder decoder;
  platform::ByteLineReader reader;
  std::deque<std::u32string> texts;        // the batch's decoded byte lines
  std::vector<std::u32string_view> lines;  // their text lines
  std::vector<std::u32string_view> split;  // of one byte line
  std::vector<LineResult> results;         // of each
  std::size_t next = 0;                    // the next result to give
  std::size_t lineNumberOfFirst = 1;       // of the next batch's first line
  std::exception_ptr readFailure;          // to raise after the batch's lines
  bool atEnd = false;
};

HunspellDictionary::HunspellDictionary(const std::string& dicPath, const std::string& encoding) {
  const std::string affPath = AffixFilePath(dicPath);
  if (!platform::FileExists(affPath))
    throw platform::RunError(
        yo::Format(yo::Tr("The affix file {1} of the hunspell dictionary {2} does not exist."), affPath, dicPath));
  state_ = std::make_unique<State>(dicPath, AffixRules::Read(affPath, encoding));
}

HunspellDictionary::~HunspellDictionary() = default;

bool HunspellDictionary::NextEntry(std::string& line) {
  State& s = *state_;
  for (;;) {
    if (s.next >= s.results.size() && !s.ReadBatch()) return false;
    for (; s.next < s.results.size(); ++s.next) {
      LineResult& result = s.results[s.next];
      if (!result.fault.empty()) {
        const std::string fault = std::move(result.fault);
        s.results.clear();  // the reading ends here
        throw platform::RunError(fault);
      }
      if (result.entry.empty()) continue;
      line = std::move(result.entry);
      ++s.next;
      return true;
    }
  }
}

void HunspellDictionary::Close() { state_->reader.Close(); }

}  // namespace converter
