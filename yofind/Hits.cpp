#include "yofind/Hits.h"

#include <optional>

#include "collation/Sort.h"
#include "platform/Files.h"
#include "platform/LineReader.h"
#include "platform/LineWriter.h"
#include "platform/StringList.h"
#include "platform/Utf.h"
#include "yofind/Refusals.h"

namespace yofind {

std::string YoListPath = "kelmora_forms_e.txt";
std::vector<std::u16string> YoList;

namespace {

constexpr Sort::Sensitivity kLettersOnly = 3;  // "е" equals "ё"
constexpr Sort::Sensitivity kAccents = 2;      // "е" differs from "ё"

// Releases the ё-form list however the merge ends.
struct YoListRelease {
  ~YoListRelease() { std::vector<std::u16string>().swap(YoList); }
};

// Walks the word list and YoList forward together; position never moves back, and it
// stops at a ё line that matched, so later words (все, Все) can match the same line.
void MergeWordList(platform::ByteLineReader& words, platform::Utf8LineWriter& hits) {
  std::size_t position = 0;
  std::string bytes;
  while (words.ReadLine(bytes)) {
    const std::u16string line = platform::Utf8ToUtf16(bytes);
    const std::u16string_view word = WordOfListLine(line);
    while (position < YoList.size() &&
           Sort::SortCompare(word, FormOfYoLine(YoList[position]), kLettersOnly) > 0)
      ++position;
    if (position == YoList.size()) continue;  // the rest of the list is still read
    const std::u16string& yoLine = YoList[position];
    const std::u16string_view form = FormOfYoLine(yoLine);
    if (Sort::SortCompare(word, form, kLettersOnly) != 0) continue;
    if (HasHomographMark(yoLine) || Sort::SortCompare(word, form, kAccents) != 0) {
      std::u16string hit = line;
      hit += u": ";
      hit += yoLine;
      hits.WriteLine(hit);
    }
  }
}

void WriteHitsFile(const std::string& baseName, const std::string* wordListName) {
  std::optional<platform::ByteLineReader> words;
  // The word list file begins with its byte-order mark, which the reader passes over.
  if (wordListName != nullptr) words.emplace(*wordListName, platform::LineRules::Text);
  YoListRelease release;
  YoList = platform::LoadStringList(YoListPath);
  const std::string hitsName = baseName + "_hits.txt";
  RefuseIfExists(hitsName);
  platform::Utf8LineWriter hits(hitsName, platform::WriteMode::CreateNewWhenDone);
  hits.WriteLine(HitsHeader(baseName));
  hits.WriteLine(u"");
  if (words) MergeWordList(*words, hits);
  CommitNewFile(hits, hitsName);
  if (words) words->Close();
}

}  // namespace

std::u16string HitsHeader(const std::string& baseName) {
  return u"Words in " + platform::Utf8ToUtf16(baseName) + u" with near-homographs in \u201c\u0451\u201d";
}

std::u16string_view FormOfYoLine(std::u16string_view line) {
  const std::size_t comma = line.find(u',');
  return comma == std::u16string_view::npos ? std::u16string_view() : line.substr(0, comma);
}

std::u16string_view WordOfListLine(std::u16string_view line) {
  return line.substr(0, line.find(u' '));
}

bool HasHomographMark(std::u16string_view line) {
  return line.find(u'\u2013') != std::u16string_view::npos;
}

void WriteHitsFrom(const std::string& baseName, const std::string& wordListName) {
  WriteHitsFile(baseName, &wordListName);
}

void WriteHits(const std::string& baseName) { WriteHitsFrom(baseName, kWordListName); }

void WriteHitsWithoutWords(const std::string& baseName) { WriteHitsFile(baseName, nullptr); }

}  // namespace yofind
