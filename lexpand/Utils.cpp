#include "lexpand/Utils.h"

#include <string>

#include "lexpand/Expand.h"
#include "lexpand/LineSort.h"
#include "platform/LineWriter.h"
#include "platform/Messages.h"
#include "platform/Utf.h"

namespace lexpand {
namespace {

// Splits off the first ", "-separated field of rest; tells whether a separator was found.
std::u16string_view SplitField(std::u16string_view& rest, bool& separated) {
  const std::size_t at = rest.find(u", ");
  separated = at != std::u16string_view::npos;
  const std::u16string_view field = rest.substr(0, at);
  rest = separated ? rest.substr(at + 2) : std::u16string_view();
  return field;
}

// Without the leading and trailing code units up to U+0020.
std::u16string_view TrimBlanks(std::u16string_view text) {
  while (!text.empty() && text.front() <= u'\x20') text.remove_prefix(1);
  while (!text.empty() && text.back() <= u'\x20') text.remove_suffix(1);
  return text;
}

LineStore LoadWorkLines(const std::string& path) {
  // Text rules: the byte-order mark is skipped, and CR LF, CR or LF ends a line.
  platform::ByteLineReader file(path, platform::LineRules::Text);
  LineStore lines;
  std::string bytes;
  while (file.ReadLine(bytes)) lines.AddUtf8(bytes);
  file.Close();
  return lines;
}

}  // namespace

int CompareLines(std::u16string_view a, std::u16string_view b, Sort::Sensitivity s) {
  for (;;) {
    bool separatedA = false;
    bool separatedB = false;
    const std::u16string_view fieldA = SplitField(a, separatedA);
    const std::u16string_view fieldB = SplitField(b, separatedB);
    const int r = Sort::SortCompare(fieldA, fieldB, s);
    if (r == 0 && ((separatedA && a.empty()) || (separatedB && b.empty()))) return 0;
    if (r != 0) return r;
    if (a.empty() && b.empty()) return 0;
  }
}

int CompareListLines(const std::vector<std::u16string>& list, std::size_t i, std::size_t j) {
  return CompareLines(list.at(i), list.at(j), 0);
}

void SortWorkFile() {
  const LineStore lines = LoadWorkLines(kExpandedWorkFile);
  platform::ShowMessage(u"About to sort " + platform::U16(std::to_string(lines.size())));
  // CompareLines is no strict weak order, so the lines are sorted by keys that agree
  // with every non-zero result of it (see LineSort.h).
  const std::vector<std::uint32_t> order = SortedOrder(lines);
  platform::ShowMessage(std::u16string(u"Sorting done"));
  platform::Utf8LineWriter out(kSortedWorkFile, platform::WriteMode::Replace);
  for (const std::uint32_t i : order) out.WriteLine(lines[i]);
  out.Commit();
}

std::unique_ptr<platform::ByteLineReader> SkipBom(const std::string& path) {
  auto file = std::make_unique<platform::ByteLineReader>(path, platform::LineRules::Dictionary);
  file->SkipBytes(3);
  return file;
}

void WriteFormsList(platform::ByteLineReader& sortedFile, const std::string& path) {
  platform::Utf8LineWriter out(path, platform::WriteMode::ReplaceWhenDone);
  std::string bytes;
  std::string previous;
  bool havePrevious = false;
  std::u16string line;
  std::u16string field;
  std::u16string pending;
  std::u16string lastForm;
  while (sortedFile.ReadLine(bytes)) {
    if (havePrevious && bytes == previous) continue;  // a repeated work line
    previous.swap(bytes);
    havePrevious = true;
    line = platform::Utf8ToUtf16(previous);
    std::size_t pos = 1;
    TakeField(line, pos, field);
    const std::u16string_view form = TrimBlanks(field);
    // A form made only of blanks names no word: its lemmas are dropped, and the forms
    // line being gathered goes on after it.
    if (form.empty()) continue;
    if (form != lastForm) {
      if (!lastForm.empty()) out.WriteLine(pending);
      pending.assign(form);
      lastForm.assign(form);
    }
    while (pos <= line.size()) {
      TakeField(line, pos, field);
      pending += u", ";
      pending += TrimBlanks(field);
    }
  }
  if (!pending.empty()) out.WriteLine(pending);
  sortedFile.Close();
  out.Commit();
}

}  // namespace lexpand
