#include "converter/HunspellDictionary.h"

#include <string_view>
#include <vector>

#include "converter/AffixRules.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/LineReader.h"
#include "yo/Translate.h"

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

struct HunspellDictionary::State {
  State(const std::string& dicPath, AffixRules affixRules)
      : path(dicPath),
        rules(std::move(affixRules)),
        decoder(rules.Encoding(), rules.EncodingWhere()),
        reader(dicPath, platform::LineRules::Text) {}

  // Fills pending with the next byte line's text lines; false at the end of the file.
  bool ReadMore() {
    std::string_view bytes;
    if (!reader.ReadLineView(bytes)) return false;
    if (!decoder.Decode(bytes, text))
      throw platform::RunError(yo::Format(yo::Tr("{1}, line {2}: the line is not valid {3} ({4})"), path,
                                          std::to_string(lineNumber + 1), rules.Encoding(), rules.EncodingSource()));
    SplitTextLines(text, pending);
    if (pending.empty()) pending.emplace_back();  // an empty line
    next = 0;
    return true;
  }

  std::string path;
  AffixRules rules;
  CharsetDecoder decoder;
  platform::ByteLineReader reader;
  std::u32string text;
  std::vector<std::u32string_view> pending;
  std::size_t next = 0;
  std::size_t lineNumber = 0;  // of the last line taken
  std::u32string word;
  std::vector<std::u32string> flags;
  std::vector<std::u32string> forms;
  std::string reason;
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
    if (s.next >= s.pending.size() && !s.ReadMore()) return false;
    const std::u32string_view textLine = s.pending[s.next++];
    ++s.lineNumber;
    const std::u32string_view trimmed = TrimBlanks(textLine);
    if (trimmed.empty()) continue;
    if (s.lineNumber == 1 && IsAllDigits(trimmed)) continue;  // the approximate count of stems
    std::u32string_view flagText;
    SplitDictionaryLine(textLine, s.word, flagText);
    if (s.word.empty()) continue;
    if (!s.rules.StemFlags(flagText, s.flags, s.reason))
      throw platform::RunError(
          yo::Format(yo::Tr("{1}, line {2}: {3}"), s.path, std::to_string(s.lineNumber), s.reason));

    s.rules.Expand(s.word, s.flags, s.forms);
    if (s.word.find(U'#') != std::u32string::npos) continue;
    line.clear();
    AppendUtf8(s.word, line);
    line += '#';
    bool any = false;
    for (const auto& form : s.forms) {
      if (!Usable(form)) continue;
      if (any) line += ',';
      AppendUtf8(form, line);
      any = true;
    }
    if (any) return true;
  }
}

void HunspellDictionary::Close() { state_->reader.Close(); }

}  // namespace converter
