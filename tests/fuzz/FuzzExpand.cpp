// Arbitrary bytes as a dictionary through ExpandDictionary, in a scratch folder: no crash,
// and the work file holds exactly the work lines and messages that a plain recount of the
// dictionary's lines and fields predicts, each line with its ", ", and counts its entries
// (the lines with a "#").
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "converter/Expand.h"
#include "platform/Errors.h"
#include "yo/Reporter.h"
#include "platform/Utf.h"

namespace {

// Counts the messages of one expansion.
class CountingReporter final : public yo::Reporter {
 public:
  void Message(const std::u16string&, std::string_view) override { ++count; }
  std::size_t count = 0;
};

bool EndsWith(std::u16string_view text, std::u16string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The dictionary's lines as the rules have them: 0x1A ends the file, LF ends a line, and
// every CR is dropped (before LF it belongs to the line end, elsewhere it is dropped).
std::vector<std::string> DictionaryLines(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1A'));
  std::vector<std::string> lines;
  std::string line;
  for (const char c : bytes) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::vector<std::u16string> Split(std::u16string_view text, char16_t at) {
  std::vector<std::u16string> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == at) {
      pieces.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  return pieces;
}

// Work lines and messages that one dictionary line gives.
void Recount(const std::u16string& line, std::size_t& lines, std::size_t& messages) {
  const std::size_t hash = line.find(u'#');
  if (hash == std::u16string::npos || hash + 1 == line.size()) return;
  const std::u16string lemma = line.substr(0, hash);
  std::vector<std::u16string> forms = Split(std::u16string_view(line).substr(hash + 1), u',');
  if (line.back() == u',') forms.pop_back();  // a final "," makes no empty form
  for (std::size_t j = 0; j < forms.size(); ++j) {
    const std::u16string& form = forms[j];
    if (form.empty()) {
      ++messages;
    } else if (form == u"-") {
    } else if (form[0] != u'-') {
      ++lines;
    } else if (EndsWith(lemma, u"ехаться") && !EndsWith(lemma, u"толочь") && !EndsWith(lemma, u"толочься") &&
               lemma != u"искренний") {
      ++lines;
      const std::u16string next = j + 1 < forms.size() ? forms[++j] : std::u16string();
      if (next == u"-ся")
        ++lines;
      else
        ++messages;
    } else {
      ++lines;
    }
  }
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dictionary = fuzz::ScratchPath("dictionary.txt");
  const std::string workFile = fuzz::ScratchPath("workfile1.txt");
  fuzz::WriteFile(dictionary, data, size);
  CountingReporter messages;
  const std::size_t entries = converter::ExpandDictionary(dictionary, workFile, messages);

  std::size_t expectedLines = 0, expectedMessages = 0, expectedEntries = 0;
  for (const std::string& bytes : DictionaryLines(std::string_view(reinterpret_cast<const char*>(data), size))) {
    Recount(platform::Utf8ToUtf16(bytes), expectedLines, expectedMessages);
    if (bytes.find('#') != std::string::npos) ++expectedEntries;
  }

  const std::string work = ReadAll(workFile);
  if (work.compare(0, 3, "\xEF\xBB\xBF") != 0) std::abort();
  std::size_t lines = 0;
  std::size_t start = 3;
  while (start < work.size()) {
    const std::size_t end = work.find("\r\n", start);
    if (end == std::string::npos) std::abort();  // every line, the last too, ends in CR LF
    const std::string_view line(work.data() + start, end - start);
    if (line.find(", ") == std::string_view::npos) std::abort();
    if (line.find_first_of("\r\n\x1A") != std::string_view::npos) std::abort();
    ++lines;
    start = end + 2;
  }
  if (lines != expectedLines || messages.count != expectedMessages || entries != expectedEntries) std::abort();
  return 0;
}
