// The merge (MergeHits) and its hits file over an arbitrary word list file and an arbitrary ё-form list.
// Input: two bytes giving the length of the word list part, that part, then the ё-form
// list. Checks the hits file: its header and empty line, then hits in word-list order, at
// most one per word line, each made of a word line, ": " and a line of the ё-form list
// whose form equals the word at sensitivity 3 and that differs from it at sensitivity 2
// or carries the homograph mark.
#include <unicode/uchar.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "collation/Collation.h"
#include "platform/Files.h"
#include "platform/StringList.h"
#include "platform/Utf.h"
#include "checker/Hits.h"
#include "checker/HitsFile.h"
#include "checker/WordList.h"

namespace {

// As the text comes back from a UTF-8 file: an unpaired surrogate has become U+FFFD.
std::u16string AsSaved(std::u16string_view text) { return platform::Utf8ToUtf16(platform::Utf16ToUtf8(text)); }

bool IsMatch(std::u16string_view word, const std::u16string& yoLine) {
  const std::u16string_view form = checker::FormOfYoLine(yoLine);
  // A name's line is for capitalised words only ("~" of a non-lexical word passed over).
  const std::u16string_view bare = !word.empty() && word[0] == u'~' ? word.substr(1) : word;
  if (!form.empty() && u_isupper(form[0]) && !bare.empty() && u_islower(bare[0])) return false;
  return collation::Compare(word, form, collation::Sensitivity::kLetters) == 0 &&
         (checker::HasHomographMark(yoLine) || collation::Compare(word, form, collation::Sensitivity::kAccents) != 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    fuzz::SilenceMessages();
    collation::StartCollation();
    return true;
  }();
  (void)ready;
  if (size < 2) return 0;
  const std::size_t wordPart = std::min<std::size_t>(data[0] | data[1] << 8, size - 2);
  const std::string wordList = fuzz::ScratchPath("words.txt");
  // The word list file as the builder writes it begins with its byte-order mark.
  std::string words = "\xEF\xBB\xBF";
  words.append(reinterpret_cast<const char*>(data + 2), wordPart);
  fuzz::WriteFile(wordList, reinterpret_cast<const uint8_t*>(words.data()), words.size());
  const std::string yoListPath = fuzz::ScratchPath("yo.txt");
  fuzz::WriteFile(yoListPath, data + 2 + wordPart, size - 2 - wordPart);
  const std::string base = fuzz::ScratchPath("h");
  const std::string hitsName = base + "_hits.txt";
  platform::DeleteFileIgnoringErrors(hitsName);

  {
    const checker::YoList list(yoListPath, checker::YoList::Opening::kTriedAtTheMerge);
    checker::WriteHitsFile(hitsName, base, checker::MergeHits(wordList, list));
  }

  const std::vector<std::u16string> wordLines = platform::LoadStringList(wordList);
  std::vector<std::u16string> yoLines = platform::LoadStringList(yoListPath);
  for (auto& line : yoLines) line = AsSaved(line);
  const std::vector<std::u16string> hits = platform::LoadStringList(hitsName);
  if (hits.size() < 2 || hits[0] != checker::HitsHeader(base) || !hits[1].empty()) std::abort();
  // Each hit takes the first word line after the previous hit's that it can be made of:
  // if any assignment in word-list order exists, this greedy one finds it.
  std::size_t next = 0;
  for (std::size_t h = 2; h < hits.size(); ++h) {
    const std::u16string& hit = hits[h];
    bool placed = false;
    for (; next < wordLines.size() && !placed; ++next) {
      const std::u16string& line = wordLines[next];
      if (hit.size() < line.size() + 2 || hit.compare(0, line.size(), line) != 0 ||
          hit.compare(line.size(), 2, u": ") != 0)
        continue;
      const std::u16string yoLine = hit.substr(line.size() + 2);
      bool known = false;
      for (const auto& candidate : yoLines) known = known || candidate == yoLine;
      placed = known && IsMatch(checker::WordOfWordListLine(line), yoLine);
    }
    if (!placed) std::abort();
  }
  return 0;
}
