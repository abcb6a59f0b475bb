#include "yo/Results.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <unordered_map>

#include "checker/Check.h"
#include "checker/Hits.h"
#include "checker/HitsFile.h"
#include "checker/PlacedHits.h"
#include "checker/Places.h"
#include "platform/Utf.h"
#include "yo/Print.h"
#include "yolist/YoListFormat.h"
#include "yo/Restore.h"
#include "yo/Translate.h"

namespace yo {
namespace {

using checker::HitWord;
using checker::Occurrence;
using checker::TextImage;

// How much of a long line a place shows on either side of its word, in code points.
constexpr std::size_t kContextPoints = 60;
constexpr char16_t kCut[] = u"\u2026";      // "…" where the line is cut
constexpr char16_t kLineEnd[] = u"\u21B5";  // "↵" for a line end inside a word

// pos moved back over up to n code points of utf8, not before lower.
std::size_t BackPoints(const std::string& utf8, std::size_t pos, std::size_t lower, std::size_t n) {
  for (; n > 0 && pos > lower; --n) U8_BACK_1(reinterpret_cast<const uint8_t*>(utf8.data()), lower, pos);
  return pos;
}

// pos moved on over up to n code points of utf8, not past upper.
std::size_t ForwardPoints(const std::string& utf8, std::size_t pos, std::size_t upper, std::size_t n) {
  for (; n > 0 && pos < upper; --n) U8_FWD_1(utf8.data(), pos, upper);
  return pos;
}

// utf8[begin, end) appended to out in UTF-16, each line end (CR LF, LF or CR) shown as "↵".
void AppendShown(const std::string& utf8, std::size_t begin, std::size_t end, std::u16string& out) {
  std::size_t piece = begin;
  for (std::size_t pos = begin; pos < end;) {
    if (utf8[pos] != '\n' && utf8[pos] != '\r') {
      ++pos;
      continue;
    }
    platform::AppendUtf8AsUtf16(std::string_view(utf8).substr(piece, pos - piece), out);
    out += kLineEnd;
    pos += utf8.compare(pos, 2, "\r\n") == 0 ? 2 : 1;
    piece = pos;
  }
  platform::AppendUtf8AsUtf16(std::string_view(utf8).substr(piece, end - piece), out);
}

PlaceLine PlaceOf(const TextImage& image, const Occurrence& occurrence) {
  PlaceLine place;
  if (occurrence.letters.empty()) {
    place.text = occurrence.text;
    place.markEnd = place.text.size();
    return place;
  }
  const std::string& utf8 = image.Utf8();
  place.line = occurrence.line;
  place.column = occurrence.column;
  const std::size_t first = occurrence.letters.front();
  const std::size_t last = occurrence.letters.back();
  const std::size_t wordEnd = ForwardPoints(utf8, last, utf8.size(), 1);
  const std::size_t lineBegin = image.LineSpan(occurrence.line).begin;
  const std::size_t lineEnd = image.LineSpan(image.PlaceOf(last).line).end;
  std::size_t from = BackPoints(utf8, first, lineBegin, kContextPoints);
  const bool cutBefore = from > lineBegin;
  // A line's indent says nothing about the word: the places line up without it.
  if (!cutBefore)
    for (;;) {
      if (from < first && (utf8[from] == ' ' || utf8[from] == '\t'))
        ++from;
      else if (from + 1 < first && utf8.compare(from, 2, "\xC2\xA0") == 0)  // no-break space
        from += 2;
      else
        break;
    }
  const std::size_t to = ForwardPoints(utf8, wordEnd, lineEnd, kContextPoints);
  if (cutBefore) place.text += kCut;
  AppendShown(utf8, from, first, place.text);
  place.markBegin = place.text.size();
  AppendShown(utf8, first, wordEnd, place.text);
  place.markEnd = place.text.size();
  AppendShown(utf8, wordEnd, to, place.text);
  if (to < lineEnd) place.text += kCut;
  return place;
}

std::u16string JoinedHomographs(const HitWord& hit) {
  std::u16string joined;
  for (const std::u16string& homograph : hit.homographs) joined += (joined.empty() ? u"" : u", ") + homograph;
  if (hit.homograph && joined.empty()) joined = yo::Tr(u"another \u0451 form");
  return joined;
}

// The ё form of a hit line's ё line: the text after ": " up to its first ",".
std::u16string_view FormOfHitLine(std::u16string_view line) {
  const std::size_t colon = line.find(u": ", line.find(u' '));
  return colon == std::u16string_view::npos ? std::u16string_view() : checker::FormOfYoLine(line.substr(colon + 2));
}

// Each homograph of the ё line with its lemmas: "все (весь)"; the parts after each " — ".
std::u16string HomographsWithLemmas(std::u16string_view yoLine) {
  std::u16string named;
  constexpr std::u16string_view kSeparator = yolist::kHomographSeparator16;
  for (std::size_t at = yoLine.find(kSeparator); at != std::u16string_view::npos;) {
    const std::size_t start = at + kSeparator.size();
    at = yoLine.find(kSeparator, start);
    const std::u16string_view part = yoLine.substr(start, at == std::u16string_view::npos ? at : at - start);
    const std::u16string_view form = yolist::FormOfYoLine(part);
    if (form.empty()) continue;
    std::u16string lemmas;
    for (const std::u16string_view lemma : yolist::LemmasOfYoLine(part))
      if (!lemma.empty()) lemmas += (lemmas.empty() ? u"" : u", ") + std::u16string(lemma);
    named += (named.empty() ? u"" : u"; ") + std::u16string(form) + (lemmas.empty() ? u"" : u" (" + lemmas + u")");
  }
  return named;
}

std::u16string WhyTicked(const Hit& hit) {
  if (!hit.homograph) return yo::Tr(u"always \u0451");
  const std::u16string named = HomographsWithLemmas(hit.yoLine);
  return named.empty() ? yo::Tr(u"another \u0451 form") : yo::Format(yo::Tr(u"also a word with \u0435: {1}"), named);
}

}  // namespace

Results::Results(CheckResult checked) : checked_(std::move(checked)) {
  rows_.resize(checked_.hits.size());
  for (std::size_t k = 0; k < checked_.hits.size(); ++k) {
    const Hit& hit = checked_.hits[k];
    Entry& entry = rows_[k];
    entry.shown.count = static_cast<int64_t>(hit.count);
    entry.shown.homographs = JoinedHomographs(hit);
    entry.shown.homograph = hit.homograph;
    entry.shown.why = WhyTicked(hit);
    entry.shown.ticked = !hit.homograph;
  }
  std::unordered_map<std::u16string_view, std::size_t> rowOf;
  for (std::size_t k = 0; k < checked_.hits.size(); ++k) rowOf.emplace(checked_.hits[k].word, k);
  std::vector<std::u16string> lines = checked_.hitLines;
  lines.insert(lines.end(), checked_.misplacedYoLines.begin(), checked_.misplacedYoLines.end());
  for (const std::u16string& line : lines) {
    const auto found = rowOf.find(checker::WordOfHitLine(line));
    if (found == rowOf.end()) continue;  // every hit line has its word among the hits
    Entry& entry = rows_[found->second];
    if (entry.lines.empty()) {
      const Hit& hit = checked_.hits[found->second];
      entry.shown.word = line.substr(0, line.find(u' '));
      entry.shown.yoWord = hit.yoWord.empty() ? std::u16string(FormOfHitLine(line)) : hit.yoWord;
    }
    entry.lines.push_back(line);
  }
  if (checked_.placed && checked_.placed->image) {
    CheckResult placed = std::move(checked_);
    checked_ = CheckResult();
    checked_.hits = placed.hits;  // AttachPlaces takes the places' own
    AttachPlaces(std::move(placed));
    undo_.clear();
  }
}

void Results::AttachPlaces(CheckResult placed) {
  if (placed.hits.size() != rows_.size()) throw std::logic_error("the places of another check's results");
  // The check's counts stay: those of the hits file the rows show.
  std::vector<uint64_t> counts;
  for (const Hit& hit : checked_.hits) counts.push_back(hit.count);
  checked_ = std::move(placed);
  for (std::size_t k = 0; k < counts.size(); ++k) checked_.hits[k].count = counts[k];
  placeTicks_.assign(checked_.places.size(), 0);
  for (Entry& entry : rows_) {
    entry.places.clear();
    entry.shown.places = 0;
    entry.shown.tickedPlaces = 0;
  }
  for (std::size_t k = 0; k < checked_.places.size(); ++k) {
    const Place& place = checked_.places[k];
    Entry& entry = rows_.at(place.hit);
    const Hit& hit = checked_.hits.at(place.hit);
    const bool ticked = entry.touched ? entry.shown.ticked : !hit.homograph || place.context == ContextReading::kYo;
    placeTicks_[k] = ticked ? 1 : 0;
    entry.places.push_back(k);
    ++entry.shown.places;
    entry.shown.tickedPlaces += ticked ? 1 : 0;
  }
  for (Entry& entry : rows_)
    if (!entry.places.empty()) entry.shown.ticked = entry.shown.tickedPlaces == entry.places.size();
  placesFound_ = true;
}

std::string Results::HitsPath() const { return hitsPath_.empty() ? checker::HitsFileOf(checked_.baseName) : hitsPath_; }

RowTick Results::TickOf(std::size_t row) const {
  const ResultRow& shown = rows_.at(row).shown;
  if (shown.ticked) return RowTick::kAll;
  return shown.tickedPlaces > 0 ? RowTick::kSome : RowTick::kNone;
}

Results::Ticks Results::Snapshot() const {
  Ticks ticks;
  for (const Entry& entry : rows_) ticks.rows.push_back(entry.shown.ticked ? 1 : 0);
  ticks.places = placeTicks_;
  return ticks;
}

void Results::Restore(const Ticks& ticks) {
  placeTicks_ = ticks.places;
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    Entry& entry = rows_[row];
    entry.shown.ticked = ticks.rows.at(row) != 0;
    entry.shown.tickedPlaces = 0;
    for (const std::size_t k : entry.places) entry.shown.tickedPlaces += PlaceTicked(k) ? 1 : 0;
  }
}

void Results::Changing() {
  // A user's afternoon of ticks, not the whole history of a long session.
  constexpr std::size_t kMostUndo = 200;
  if (undo_.size() == kMostUndo) undo_.erase(undo_.begin());
  undo_.push_back(Snapshot());
  unsaved_ = true;
}

void Results::SetRowTick(std::size_t row, bool ticked) {
  Entry& entry = rows_.at(row);
  entry.shown.ticked = ticked;
  entry.touched = entry.touched || !placesFound_;
  for (const std::size_t k : entry.places) placeTicks_[k] = ticked ? 1 : 0;
  entry.shown.tickedPlaces = ticked ? entry.places.size() : 0;
}

void Results::SetTicked(std::size_t row, bool ticked) {
  if (row >= rows_.size()) throw std::out_of_range("no such row of the results");
  Changing();
  SetRowTick(row, ticked);
}

void Results::SetPlaceTicked(std::size_t row, std::size_t place, bool ticked) {
  Entry& entry = rows_.at(row);
  const std::size_t k = entry.places.at(place);
  if (PlaceTicked(k) == ticked) return;
  Changing();
  placeTicks_[k] = ticked ? 1 : 0;
  if (ticked)
    ++entry.shown.tickedPlaces;
  else
    --entry.shown.tickedPlaces;
  entry.shown.ticked = entry.shown.tickedPlaces == entry.places.size();
}

void Results::SetAllTicked(bool ticked) {
  Changing();
  for (std::size_t row = 0; row < rows_.size(); ++row) SetRowTick(row, ticked);
}

std::size_t Results::TickListedIn(const std::string& path) {
  const std::vector<std::u16string> lines = checker::ReadHitLines(path).hitLines;
  std::unordered_map<std::u16string_view, bool> listed;
  for (const std::u16string& line : lines) listed.emplace(checker::WordOfHitLine(line), true);
  Changing();
  std::size_t ticked = 0;
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    const bool wanted = listed.count(checked_.hits[row].word) != 0;
    SetRowTick(row, wanted);
    ticked += wanted ? 1 : 0;
  }
  return ticked;
}

bool Results::UndoTicks() {
  if (undo_.empty()) return false;
  Restore(undo_.back());
  undo_.pop_back();
  unsaved_ = true;
  return true;
}

std::size_t Results::TickedCount() const {
  std::size_t ticked = 0;
  for (const Entry& entry : rows_) ticked += entry.shown.ticked ? 1 : 0;
  return ticked;
}

std::size_t Results::TouchedCount() const {
  std::size_t touched = 0;
  for (const Entry& entry : rows_) touched += entry.shown.ticked || entry.shown.tickedPlaces > 0 ? 1 : 0;
  return touched;
}

std::vector<PlaceLine> Results::Places(std::size_t row, std::size_t most) const {
  std::vector<PlaceLine> places;
  if (!placesFound_) return places;
  const checker::PlacedHits& placed = *checked_.placed;
  const bool homograph = checked_.hits.at(row).homograph;
  for (const std::size_t k : rows_.at(row).places) {
    if (places.size() == most) break;
    PlaceLine line = PlaceOf(*placed.image, placed.occurrences.at(k));
    line.ticked = PlaceTicked(k);
    line.abbreviation = checked_.places[k].abbreviation && !checked_.hits.at(row).withDot;
    line.homograph = homograph;
    line.context = checked_.places[k].context;
    line.reason = checked_.places[k].contextReason;
    places.push_back(std::move(line));
  }
  return places;
}

bool Results::Restored(std::size_t place) const {
  // As --restore-from: an abbreviation only when its hit is listed with its dot.
  const Place& at = checked_.places[place];
  return PlaceTicked(place) && (!at.abbreviation || checked_.hits.at(at.hit).withDot);
}

std::string Results::CorrectedCopy() const {
  return CorrectedTextAtPlaces(checked_, [this](std::size_t place) { return Restored(place); });
}

std::size_t Results::CorrectedLetterCount() const {
  return CorrectedLetterCountAtPlaces(checked_, [this](std::size_t place) { return Restored(place); });
}

std::string Results::TickedHitsFile() const {
  std::vector<std::u16string> lines;
  for (const Entry& entry : rows_)
    if (entry.shown.ticked || entry.shown.tickedPlaces > 0)
      lines.insert(lines.end(), entry.lines.begin(), entry.lines.end());
  return HitsFileBytes(HitsHeader(checked_.baseName), lines);
}

std::string Results::ProposedCopyPath() const { return checked_.baseName + "_yo.txt"; }

}  // namespace yo
