// The library's check of a text (yo/Check.h), its corrected copy (yo/Restore.h) and its
// printers (yo/Print.h), over the checker's stages.
#include <algorithm>
#include <stdexcept>
#include <atomic>
#include <unordered_map>

#include "checker/Check.h"
#include "checker/CheckOptions.h"
#include "checker/Hits.h"
#include "checker/HitsFile.h"
#include "checker/PlacedHits.h"
#include "checker/Places.h"
#include "checker/RequestOptions.h"
#include "checker/Restore.h"
#include "checker/TempFile.h"
#include "platform/Encodings.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/LineWriter.h"
#include "platform/Utf.h"
#include "yo/Check.h"
#include "yo/Print.h"
#include "yo/Restore.h"
#include "yo/Translate.h"

namespace yo {

class CheckAccess {
 public:
  static const checker::YoList* ListOf(const YoList* list) { return list != nullptr ? list->list_.get() : nullptr; }
};

YoList::YoList(const std::string& path)
    : path_(path), list_(std::make_unique<checker::YoList>(path, checker::YoList::Opening::kRefusedAtOnce)) {}

YoList::~YoList() = default;

void YoList::AwaitLoaded() const { list_->AwaitLoaded(); }

namespace {

// The file the text of a request is read from: its own, or a private copy of its bytes.
class TextFile {
 public:
  explicit TextFile(const CheckRequest& request) : path_(request.textPath) {
    if (request.text) copy_.emplace(*request.text);
  }
  const std::string& Path() const { return copy_ ? copy_->Path() : path_; }

 private:
  std::string path_;
  std::optional<checker::PrivateTextCopy> copy_;
};

// The true count of each hit word, from the check's counted words rather than from the
// count column of its hit lines.
void TakeCounts(const std::vector<checker::CountedWord>& counted, CheckResult& result) {
  // A misplaced ё's word is not among them (it has no "е"): its lines' count stays.
  std::unordered_map<std::u16string_view, Hit*> byWord;
  for (Hit& hit : result.hits)
    if (!hit.misplacedYo) byWord.emplace(hit.word, &hit);
  for (auto& [word, hit] : byWord) hit->count = 0;
  for (const checker::CountedWord& word : counted) {
    const auto found = byWord.find(word.word);
    if (found != byWord.end()) found->second->count += word.count;
  }
}

// Whether a hit of the table puts a "ё" into its word (or moves one): every hit line the
// check writes does, while a line that only looks like one (of a text, or of a file in
// another encoding read as UTF-8, its letters U+FFFD) does not.
bool GivesAWordItsYo(const checker::HitTable& hits) {
  return std::any_of(hits.begin(), hits.end(), [](const auto& entry) {
    return !entry.second.yoWord.empty() && entry.second.yoWord != entry.first;
  });
}

}  // namespace

CheckResult CheckText(const CheckRequest& request, Reporter& reporter) {
  const std::atomic<bool> split{request.splitAtHyphen};
  const checker::CheckOptions options = checker::OptionsOf(request, split, reporter);
  checker::Check check(options, CheckAccess::ListOf(request.yoList));
  const TextFile file(request);
  check.ReadText(file.Path(), &request.textPath);
  check.Merge();
  CheckResult result;
  result.textPath = check.TextPath();
  result.baseName = check.BaseName();
  result.encodingReadIn = check.EncodingReadIn();
  result.hitLines = check.HitLines();
  result.hint = check.Hint();
  if (request.findMisplacedYo) result.misplacedYoLines = check.MisplacedYoHitLines();
  checker::FillHits(result.hitLines, nullptr, result);
  TakeCounts(check.CountedWords(), result);
  return result;
}

void FindPlaces(const CheckRequest& request, CheckResult& result, Reporter& reporter) {
  const std::atomic<bool> split{request.splitAtHyphen};
  const checker::CheckOptions options = checker::OptionsOf(request, split, reporter);
  const std::vector<Hit> counted = result.hits;  // the check's counts, not the lines'
  const TextFile file(request);
  const checker::PlaceReading reading{file.Path(), result.encodingReadIn, options};
  checker::FillHits(result.hitLines, &reading, result);
  for (std::size_t k = 0; k < result.hits.size() && k < counted.size(); ++k) result.hits[k].count = counted[k].count;
}

CheckResult PlaceListedHits(const CheckRequest& request, const std::string& hitsPath, Reporter& reporter) {
  const std::atomic<bool> split{request.splitAtHyphen};
  const checker::CheckOptions options = checker::OptionsOf(request, split, reporter);
  CheckResult result;
  result.textPath = request.textPath;
  result.baseName = checker::BaseNameOf(request.textPath);
  result.hitLines = checker::ReadHitLines(hitsPath).hitLines;
  // A file without a hit line (empty, binary, in another encoding, the text itself) would
  // give a copy with nothing changed, as if every word had been left alone on purpose.
  if (!GivesAWordItsYo(checker::HitTableOf(result.hitLines)))
    throw platform::RunError(yo::Format(yo::Tr("{1} has no hit lines"), hitsPath));
  const TextFile file(request);
  result.encodingReadIn = platform::EncodingToRead(file.Path(), request.encoding, "text", "--encoding");
  const checker::PlaceReading reading{file.Path(), result.encodingReadIn, options};
  checker::FillHits(result.hitLines, &reading, result);
  return result;
}

namespace {

checker::RestoreChoice ChoiceOf(Restoring restoring) {
  return restoring == Restoring::kSure ? checker::RestoreChoice::kCertain : checker::RestoreChoice::kListed;
}

std::vector<std::size_t> LettersToRestore(const CheckResult& result, Restoring restoring,
                                          const std::function<bool(const Hit&)>& chosen) {
  if (!result.placed || !result.placed->image) return {};
  const checker::PlacedHits& placed = *result.placed;
  if (!chosen) return checker::YoLetters(placed.occurrences, ChoiceOf(restoring));
  std::vector<std::size_t> letters =
      checker::YoLetters(placed.occurrences, ChoiceOf(restoring), [&](const checker::HitWord& hit) {
        const auto index = placed.hitIndex.find(&hit);
        return index != placed.hitIndex.end() && chosen(result.hits[index->second]);
      });
  std::sort(letters.begin(), letters.end());
  letters.erase(std::unique(letters.begin(), letters.end()), letters.end());
  return letters;
}

std::vector<std::size_t> LettersAtPlaces(const CheckResult& result,
                                         const std::function<bool(std::size_t)>& chosenPlace) {
  if (!result.placed || !result.placed->image)
    throw std::logic_error("a corrected copy needs the places of the hits (FindPlaces)");
  std::vector<std::size_t> letters = checker::YoLettersAt(result.placed->occurrences, chosenPlace);
  std::sort(letters.begin(), letters.end());
  letters.erase(std::unique(letters.begin(), letters.end()), letters.end());
  return letters;
}

}  // namespace

std::string CorrectedTextAtPlaces(const CheckResult& result, const std::function<bool(std::size_t place)>& chosenPlace,
                                  const std::string& textName) {
  const std::vector<std::size_t> letters = LettersAtPlaces(result, chosenPlace);
  return result.placed->image->WithYoAt(letters, textName.empty() ? result.textPath : textName);
}

std::size_t CorrectedLetterCountAtPlaces(const CheckResult& result,
                                         const std::function<bool(std::size_t place)>& chosenPlace) {
  return LettersAtPlaces(result, chosenPlace).size();
}

std::string CorrectedText(const CheckResult& result, Restoring restoring, const std::function<bool(const Hit&)>& chosen,
                          const std::string& textName) {
  if (!result.placed || !result.placed->image)
    throw std::logic_error("a corrected copy needs the places of the hits (FindPlaces)");
  return result.placed->image->WithYoAt(LettersToRestore(result, restoring, chosen),
                                        textName.empty() ? result.textPath : textName);
}

std::size_t CorrectedLetterCount(const CheckResult& result, Restoring restoring,
                                 const std::function<bool(const Hit&)>& chosen) {
  return LettersToRestore(result, restoring, chosen).size();
}

void WriteNewFile(const std::string& path, const std::string& bytes, const std::string& permissionsOf) {
  platform::WriteNewFile(path, bytes, permissionsOf);
}

void WriteFileReplacing(const std::string& path, const std::string& bytes) {
  platform::WriteFileReplacing(path, bytes);
}

std::u16string HitsHeader(const std::string& headerName) { return checker::HitsHeader(headerName); }

std::string HitsFileBytes(std::u16string_view header, const std::vector<std::u16string>& hitLines) {
  return checker::HitsFileBytes(header, hitLines);
}

void WriteHitsFile(const CheckResult& result) {
  checker::WriteHitsFile(checker::HitsFileOf(result.baseName), result.baseName, result.hitLines, {}, result.textPath);
}

std::string HitsPathOf(const std::string& textPath) { return checker::HitsFileOf(checker::BaseNameOf(textPath)); }

std::string WhereLine(const std::string& shownPath, const CheckResult& result, const Place& place) {
  return WhereLine(shownPath, result, place, WhereColumns::kCharacters);
}

std::string WhereLine(const std::string& shownPath, const CheckResult& result, const Place& place,
                      WhereColumns columns) {
  int64_t column = place.column;
  if (columns == WhereColumns::kUtf8Bytes && place.line != 0 && !place.letters.empty() && result.placed &&
      result.placed->image)
    column = static_cast<int64_t>(place.letters.front() - result.placed->image->LineStart(place.line)) + 1;
  context::Decision decision;
  decision.choice = place.context == ContextReading::kYo   ? context::Choice::kYo
                    : place.context == ContextReading::kYe ? context::Choice::kYe
                                                           : context::Choice::kUndecided;
  decision.reason = place.contextReason;
  return checker::WhereLine(shownPath, result.hits.at(place.hit), place.text, place.line != 0, place.line, column,
                            place.abbreviation, decision);
}

}  // namespace yo
