#include "lexpand/Utils.h"

#include <string>

#include "lexpand/Expand.h"
#include "lexpand/LineSort.h"
#include "lexpand/LineStore.h"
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

// Without the leading and trailing bytes up to 0x20 (in UTF-8, the code points up to U+0020).
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The field of line from start up to the next "," (or the end); start moves past that
// "," (or to the end).
std::string_view NextField(std::string_view line, std::size_t& start) {
  const std::size_t comma = line.find(',', start);
  const std::string_view field = line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
  start = comma == std::string_view::npos ? line.size() : comma + 1;
  return field;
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
  const LineStore lines = LoadLineStore(kExpandedWorkFile);
  platform::ShowMessage(u"About to sort " + platform::U16(std::to_string(lines.size())));
  // CompareLines is no strict weak order, so the lines are sorted by keys that agree
  // with every non-zero result of it (see LineSort.h).
  const std::vector<std::uint32_t> order = SortedOrder(lines);
  platform::ShowMessage(u"Sorting done");
  platform::Utf8LineWriter out(kSortedWorkFile, platform::WriteMode::Replace);
  out.WriteBehind();
  // The lines are gathered from all over the store: each is asked for a little ahead.
  constexpr std::size_t kAhead = 16;
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (k + 2 * kAhead < order.size()) lines.PrefetchIndex(order[k + 2 * kAhead]);
    if (k + kAhead < order.size()) lines.PrefetchLine(order[k + kAhead]);
    out.WriteUtf8Line(lines.Utf8(order[k]));
  }
  out.Commit();
}

std::unique_ptr<platform::ByteLineReader> SkipBom(const std::string& path) {
  auto file = std::make_unique<platform::ByteLineReader>(path, platform::LineRules::Dictionary);
  file->SkipBytes(3);
  return file;
}

void WriteFormsList(platform::ByteLineReader& sortedFile, const std::string& path) {
  platform::Utf8LineWriter out(path, platform::WriteMode::ReplaceWhenDone);
  out.WriteBehind();
  std::string_view bytes;
  std::string previous;
  bool havePrevious = false;
  std::string repaired;
  std::string pending;
  std::string lastForm;
  while (sortedFile.ReadLineView(bytes)) {
    if (havePrevious && bytes == previous) continue;  // a repeated work line
    previous.assign(bytes);
    havePrevious = true;
    // Fields end at "," and are trimmed of code units up to U+0020: all ASCII, so the
    // line is cut as UTF-8, once it is valid, exactly as TakeField cuts its decoded text.
    const std::string_view line = AsValidUtf8(previous, repaired);
    std::size_t start = 0;
    const std::string_view form = TrimBlanks(NextField(line, start));
    // A form made only of blanks names no word: its lemmas are dropped, and the forms
    // line being gathered goes on after it.
    if (form.empty()) continue;
    if (form != lastForm) {
      if (!lastForm.empty()) out.WriteUtf8Line(pending);
      pending.assign(form);
      lastForm.assign(form);
    }
    while (start < line.size()) {
      pending += ", ";
      pending += TrimBlanks(NextField(line, start));
    }
  }
  if (!pending.empty()) out.WriteUtf8Line(pending);
  sortedFile.Close();
  out.Commit();
}

}  // namespace lexpand
