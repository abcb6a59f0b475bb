#include "checker/Places.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <unordered_set>

#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/Utf.h"
#include "textlib/Chars.h"
#include "textlib/PlainReader.h"
#include "textlib/Tokenizer.h"
#include "checker/Abbreviations.h"
#include "checker/Hits.h"
#include "checker/WordRules.h"
#include "checker/PlacedHits.h"
#include "checker/WordList.h"
#include "checker/WordListPasses.h"

namespace checker {
namespace {

constexpr char16_t kSmallIe = u'\u0435';
constexpr char16_t kCapitalIe = u'\u0415';
constexpr char16_t kSmallYo = u'\u0451';
constexpr char16_t kCapitalYo = u'\u0401';
constexpr char16_t kDotPlus = u'\u2214';  // the collect pass reads "∔" as "+"

char16_t LowerUnit(char16_t ch) { return static_cast<char16_t>(u_tolower(ch)); }

bool IsIeOrYo(char16_t ch) { return ch == kSmallIe || ch == kCapitalIe || ch == kSmallYo || ch == kCapitalYo; }

// What the match of a word with its ё form disregards: everything but letters and digits
// (stress marks, soft hyphens, joiners, punctuation and symbols).
bool IsIgnorable(char16_t ch) { return !u_isalnum(ch); }

// The homographs each hit of a table has already, so that a file listing one word many
// times is read in time linear in its lines.
using SeenHomographs = std::unordered_map<std::u16string, std::unordered_set<std::u16string>>;

void AddHitLine(std::u16string_view line, HitTable& hits, SeenHomographs& seen) {
  const std::optional<HitLineParts> parts = SplitHitLine(line);
  if (!parts) return;
  const std::u16string word(WithoutDot(parts->word));
  const std::u16string_view yoLine = parts->yoLine;
  const std::u16string_view form = FormOfYoLine(yoLine);
  const bool withDot = word.size() != parts->word.size();
  HitWord& hit = hits[word];
  const bool first = hit.word.empty();
  hit.word = word;
  hit.withDot = hit.withDot || withDot;
  const std::u16string yoWord = YoSpelling(word, form);
  if (first) {
    hit.yoWord = yoWord;
  } else if (yoWord != hit.yoWord) {
    hit.homograph = true;  // two ё forms for one word: which one is meant is not known
    if (hit.yoWord.empty()) hit.yoWord = yoWord;
  }
  if (HasHomographMark(yoLine)) hit.homograph = true;
  for (const std::u16string_view homographForm : yolist::HomographFormsOf(yoLine)) {
    std::u16string homograph(homographForm);
    hit.homograph = true;
    if (!homograph.empty() && seen[word].insert(homograph).second) hit.homographs.push_back(std::move(homograph));
  }
}

// The piece of the text a hit word of the reading covers: [begin, end) in code units of
// the token the reading gave.
struct Piece {
  std::size_t begin;
  std::size_t end;
};

// The words the reading keeps of a token: the token, or with split each piece of it
// between hyphens (as the word list builder cuts it).
std::vector<Piece> PiecesOf(std::u16string_view token, bool split) {
  std::vector<Piece> pieces;
  std::size_t begin = 0;
  if (split)
    for (std::size_t hyphen = token.find(u'-'); hyphen != std::u16string_view::npos; hyphen = token.find(u'-', begin)) {
      pieces.push_back({begin, hyphen});
      begin = hyphen + 1;
    }
  pieces.push_back({begin, token.size()});
  return pieces;
}

// Gives an occurrence to each hit among the pieces of a token. Each piece is looked up as
// the word list has it (ListedWord), so every word the check counted is found here.
class OccurrenceCollector {
 public:
  OccurrenceCollector(const TextImage& image, const HitTable& hits, bool split)
      : image_(image), cursor_(image), hits_(hits), split_(split) {}

  // offsetOf() gives the offset in the image of the token's first character (npos: a place
  // the text does not show); it is asked only for a token with a hit.
  template <typename OffsetOf>
  void AddToken(std::u16string_view token, const OffsetOf& offsetOf) {
    std::vector<std::size_t> letters;
    bool placed = false;
    std::u16string shortened;
    for (const Piece& piece : PiecesOf(token, split_)) {
      if (piece.begin == piece.end) continue;
      const std::u16string_view listed = ListedWord(token.substr(piece.begin, piece.end - piece.begin), shortened);
      const auto found = hits_.find(std::u16string(listed));
      if (found == hits_.end()) continue;
      if (!placed) {
        placed = true;
        // The mark of a non-lexical word is the reading's, not the text's.
        const std::size_t mark = !token.empty() && token[0] == textlib::kNonLexMark ? 1 : 0;
        // What the word list drops at the token's end need not be in the text: the blank
        // of "еще.\t" stands after the dropped ".".
        const std::size_t kept = std::max(mark, WithoutTrailingBlanks(token).size());
        const std::size_t offset = offsetOf();
        if (offset != std::string::npos) letters = image_.LettersAt(offset, token.substr(mark, kept - mark));
        if (!letters.empty()) letters.insert(letters.begin(), mark, letters.front());
      }
      // The word as the text has it: without what ListedWord drops at its end.
      const std::size_t end =
          piece.begin + WithoutTrailingBlanks(token.substr(piece.begin, piece.end - piece.begin)).size();
      Occurrence occurrence;
      occurrence.hit = &found->second;
      const std::size_t begin = piece.begin + (piece.begin == 0 && token[0] == textlib::kNonLexMark ? 1 : 0);
      occurrence.text = token.substr(begin, end - begin);
      if (!letters.empty() && begin < end && end <= letters.size()) {
        occurrence.letters.assign(letters.begin() + static_cast<std::ptrdiff_t>(begin),
                                  letters.begin() + static_cast<std::ptrdiff_t>(end));
        const auto place = cursor_.PlaceOf(occurrence.letters.front());
        occurrence.line = place.line;
        occurrence.column = place.column;
        occurrence.abbreviation = FollowedByAbbreviationDot(occurrence) &&
                                  IsCommonAbbreviation(LowerCase(occurrence.text));
      }
      occurrences_.push_back(std::move(occurrence));
    }
  }

  std::vector<Occurrence> Take() { return std::move(occurrences_); }

 private:
  // An abbreviation's dot is followed on its line by more of the sentence: a small letter,
  // a digit or punctuation. A dot at the end of a line or before a capital letter ends a
  // sentence, and so does "...": the word before it is read as a word ("сто лет. Потом").
  bool FollowedByAbbreviationDot(const Occurrence& occurrence) const {
    const std::string& utf8 = image_.Utf8();
    std::size_t after = occurrence.letters.back();
    if (after >= utf8.size()) return false;
    U8_FWD_1(utf8.data(), after, utf8.size());  // over the word's last character
    if (after >= utf8.size() || utf8[after] != '.') return false;
    std::size_t next = after + 1;
    while (next < utf8.size() && (utf8[next] == ' ' || utf8[next] == '\t')) ++next;
    if (next >= utf8.size() || utf8[next] == '\n' || utf8[next] == '\r') return false;
    const std::u16string following = platform::Utf8ToUtf16(std::string_view(utf8).substr(next, 4));
    return !following.empty() && following[0] != u'.' && !u_isupper(following[0]);
  }

  const TextImage& image_;
  TextCursor cursor_;  // the tokens come in text order
  const HitTable& hits_;
  bool split_;
  std::vector<Occurrence> occurrences_;
};

void ReadPlain(const TextImage& image, OccurrenceCollector& collector) {
  textlib::PlainWordReader reader(image.Utf8(), textlib::WordPlace{1, 1, 0});
  textlib::PlainWord word;
  std::u16string token;
  while (reader.Next(word)) {
    token.clear();
    platform::AppendUtf8AsUtf16(word.text, token);
    collector.AddToken(token, [&] { return static_cast<std::size_t>(word.place.byteOffset); });
  }
}

void ReadCorpus(const std::string& textPath, const std::string& encoding, const TextImage& image,
                OccurrenceCollector& collector, yo::Reporter& reporter) {
  textlib::Tokenizer tokenizer(textPath, reporter, encoding);
  TextCursor cursor(image);
  std::u16string token, lemma, extra;
  for (;;) {
    tokenizer.NextToken(token);
    if (token.empty()) break;
    const textlib::Tokenizer::Place place = tokenizer.TokenPlace();
    std::replace(token.begin(), token.end(), kDotPlus, u'+');
    textlib::SplitToken(token, lemma, extra, reporter);
    collector.AddToken(token, [&] { return cursor.OffsetOfUnit(place.line, place.unit); });
  }
  tokenizer.Close();
}

}  // namespace

HitTable ReadHitsFile(const std::string& path) { return HitTableOf(ReadHitLines(path).hitLines); }

HitTable HitTableOf(const std::vector<std::u16string>& hitLines) {
  HitTable hits;
  SeenHomographs seen;
  for (const std::u16string& line : hitLines) AddHitLine(line, hits, seen);
  return hits;
}

std::u16string YoSpelling(std::u16string_view word, std::u16string_view yoForm) {
  std::u16string out;
  std::size_t i = 0, j = 0;
  while (i < word.size()) {
    const char16_t w = word[i];
    const char16_t f = j < yoForm.size() ? yoForm[j] : u'\0';
    if (j < yoForm.size() && LowerUnit(w) == LowerUnit(f)) {
      out.push_back(w);
    } else if (j < yoForm.size() && (w == kSmallIe || w == kCapitalIe) && LowerUnit(f) == kSmallYo) {
      out.push_back(w == kSmallIe ? kSmallYo : kCapitalYo);
    } else if (j < yoForm.size() && (w == kSmallYo || w == kCapitalYo) && LowerUnit(f) == kSmallIe) {
      out.push_back(w == kSmallYo ? kSmallIe : kCapitalIe);  // a "ё" the form has elsewhere
    } else if (IsIgnorable(w) || (i == 0 && w == textlib::kNonLexMark)) {
      out.push_back(w);
      ++i;
      continue;
    } else if (j < yoForm.size() && IsIgnorable(f)) {
      ++j;
      continue;
    } else {
      return {};
    }
    ++i;
    ++j;
  }
  while (j < yoForm.size() && IsIgnorable(yoForm[j])) ++j;
  return j == yoForm.size() ? out : std::u16string();
}

std::vector<Occurrence> FindOccurrences(const std::string& textPath, const std::string& encoding,
                                        const CheckOptions& options, const TextImage& image, const HitTable& hits,
                                        bool quiet) {
  const bool split = options.splitAtHyphen != nullptr && options.splitAtHyphen->load(std::memory_order_relaxed);
  OccurrenceCollector collector(image, hits, split);
  yo::SilentReporter silent;
  if (options.plainText)
    ReadPlain(image, collector);
  else
    ReadCorpus(textPath, encoding, image, collector, quiet ? silent : ReporterOf(options));
  return collector.Take();
}

namespace {

// How much of the text around an occurrence the decision is given: the lines either side,
// which hold its sentence but for a sentence longer than that.
constexpr int64_t kContextLines = 2;

}  // namespace

namespace {

// The text around occurrences in text order, in UTF-16: the lines of the last window
// asked for, converted once, and how far into it the occurrences have come, so that the
// occurrences of one long line cost one conversion and one walk over it.
class ContextWindow {
 public:
  explicit ContextWindow(const TextImage& image) : image_(image) {}

  // The lines firstLine to lastLine (clamped to the text) and the index in them of the
  // character at offset; false when offset is not inside them.
  bool Around(int64_t firstLine, int64_t lastLine, std::size_t offset, std::u16string_view& text, std::size_t& at) {
    firstLine = std::max<int64_t>(1, firstLine);
    lastLine = std::min(image_.LineCount(), lastLine);
    if (firstLine != firstLine_ || lastLine != lastLine_) {
      firstLine_ = firstLine;
      lastLine_ = lastLine;
      from_ = image_.LineSpan(firstLine).begin;
      to_ = image_.LineSpan(lastLine).end;
      text_ = from_ <= to_ ? platform::Utf8ToUtf16(std::string_view(image_.Utf8()).substr(from_, to_ - from_))
                           : std::u16string();
      scanned_ = from_;
      units_ = 0;
    }
    if (offset < from_ || offset > to_) return false;
    if (offset < scanned_) {
      scanned_ = from_;
      units_ = 0;
    }
    // Offsets are the starts of letters, so the UTF-8 before one converts on its own to
    // the units the whole window has before it.
    units_ += platform::Utf8ToUtf16(std::string_view(image_.Utf8()).substr(scanned_, offset - scanned_)).size();
    scanned_ = offset;
    text = text_;
    at = units_;
    return true;
  }
  // Where the window asked for last ends in the image's UTF-8.
  std::size_t End() const { return to_; }

 private:
  const TextImage& image_;
  int64_t firstLine_ = 0;
  int64_t lastLine_ = 0;
  std::size_t from_ = 0;
  std::size_t to_ = 0;
  std::u16string text_;
  std::size_t scanned_ = 0;  // an offset in the window ...
  std::size_t units_ = 0;    // ... and the UTF-16 units before it
};

}  // namespace

void DecideByContext(const TextImage& image, std::vector<Occurrence>& occurrences) {
  TextCursor cursor(image);
  ContextWindow window(image);
  for (Occurrence& occurrence : occurrences) {
    const HitWord& hit = *occurrence.hit;
    if (!hit.homograph || occurrence.letters.empty() || hit.yoWord.size() < occurrence.text.size()) continue;
    const std::u16string_view yo = std::u16string_view(hit.yoWord).substr(hit.yoWord.size() - occurrence.text.size());
    std::u16string lower;
    for (const char16_t c : yo) lower += LowerUnit(c);
    if (!context::Knows(lower)) continue;
    const int64_t lastLine = cursor.PlaceOf(occurrence.letters.back()).line;
    std::u16string_view around;
    std::size_t begin = 0;
    if (!window.Around(occurrence.line - kContextLines, lastLine + kContextLines, occurrence.letters.front(), around,
                       begin) ||
        occurrence.letters.back() > window.End())
      continue;
    occurrence.decision = context::Decide(around, begin, begin + occurrence.text.size(), yo);
  }
}

bool IsRestored(const Occurrence& occurrence, RestoreChoice choice) {
  if (occurrence.letters.empty() || occurrence.hit->yoWord.empty()) return false;
  if (choice == RestoreChoice::kCertain)
    return (!occurrence.hit->homograph || occurrence.decision.choice == context::Choice::kYo) &&
           !occurrence.abbreviation;
  return !occurrence.abbreviation || occurrence.hit->withDot;
}

std::vector<std::size_t> YoLetters(const std::vector<Occurrence>& occurrences, RestoreChoice choice) {
  return YoLetters(occurrences, choice, [](const HitWord&) { return true; });
}

namespace {

// The letters of an occurrence that differ from its ё form: "е" to "ё", and "ё" in the wrong place to "е".
void AppendChangedLetters(const Occurrence& occurrence, std::vector<std::size_t>& letters) {
  if (occurrence.letters.empty() || occurrence.hit->yoWord.size() < occurrence.text.size()) return;
  // The hit word may carry the reading's "~"; the occurrence's text does not.
  const std::u16string_view yo =
      std::u16string_view(occurrence.hit->yoWord).substr(occurrence.hit->yoWord.size() - occurrence.text.size());
  for (std::size_t k = 0; k < yo.size(); ++k)
    if (yo[k] != occurrence.text[k] && IsIeOrYo(yo[k]) && IsIeOrYo(occurrence.text[k]))
      letters.push_back(occurrence.letters[k]);
}

}  // namespace

std::vector<std::size_t> YoLetters(const std::vector<Occurrence>& occurrences, RestoreChoice choice,
                                   const std::function<bool(const HitWord&)>& chosen) {
  std::vector<std::size_t> letters;
  for (const Occurrence& occurrence : occurrences)
    if (IsRestored(occurrence, choice) && chosen(*occurrence.hit)) AppendChangedLetters(occurrence, letters);
  return letters;
}

std::vector<std::size_t> YoLettersAt(const std::vector<Occurrence>& occurrences,
                                     const std::function<bool(std::size_t occurrence)>& chosen) {
  std::vector<std::size_t> letters;
  for (std::size_t k = 0; k < occurrences.size(); ++k)
    if (chosen(k)) AppendChangedLetters(occurrences[k], letters);
  return letters;
}

std::string WhereLine(const std::string& path, const Occurrence& occurrence) {
  return WhereLine(path, *occurrence.hit, occurrence.text, !occurrence.letters.empty(), occurrence.line,
                   occurrence.column, occurrence.abbreviation, occurrence.decision);
}

std::string WhereLine(const std::string& path, const HitWord& hit, std::u16string_view text, bool placed,
                      int64_t lineNumber, int64_t column, bool abbreviation, const context::Decision& decision) {
  std::u16string yo = hit.yoWord;
  if (yo.size() >= text.size()) yo = yo.substr(yo.size() - text.size());
  std::u16string line = std::u16string(text) + u" \u2192 " + (yo.empty() ? std::u16string(text) : yo);
  if (abbreviation) line += u" (abbreviation, left alone)";
  if (hit.homograph) {
    line += hit.homographs.size() > 1 ? u" (homographs: " : u" (homograph: ";
    for (std::size_t k = 0; k < hit.homographs.size(); ++k) line += (k > 0 ? u", " : u"") + hit.homographs[k];
    if (hit.homographs.empty()) line += u"another ё form";
    if (decision.choice != context::Choice::kUndecided)
      line +=
          (decision.choice == context::Choice::kYo ? u"; context: \u0451, " : u"; context: \u0435, ") + decision.reason;
    line += u")";
  }
  if (!placed) {
    line += u" (no place: the mark-up builds the word from pieces the text does not have side by side)";
    return path + ": " + platform::Utf16ToUtf8(line);
  }
  return path + ":" + std::to_string(lineNumber) + ":" + std::to_string(column) + ": " + platform::Utf16ToUtf8(line);
}

}  // namespace checker

namespace checker {

void FillHits(const std::vector<std::u16string>& hitLines, const PlaceReading* reading, yo::CheckResult& result) {
  auto placed = std::make_shared<PlacedHits>();
  std::vector<std::u16string> lines = hitLines;
  lines.insert(lines.end(), result.misplacedYoLines.begin(), result.misplacedYoLines.end());
  placed->table = HitTableOf(lines);
  result.hits.clear();
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::u16string& line = lines[k];
    const auto found = placed->table.find(std::u16string(WordOfHitLine(line)));
    if (found == placed->table.end()) continue;  // every hit line has its word in the table
    const auto [at, added] = placed->hitIndex.emplace(&found->second, result.hits.size());
    if (added) {
      yo::Hit hit = found->second;
      hit.yoLine = line.substr(line.find(u": ", line.find(u' ')) + 2);
      hit.misplacedYo = k >= hitLines.size();
      result.hits.push_back(std::move(hit));
    }
    result.hits[at->second].count += static_cast<uint64_t>(CountOfHitLine(line));
  }
  result.places.clear();
  if (reading != nullptr) {
    placed->image = std::make_unique<TextImage>(platform::ReadWholeFile(reading->textPath), reading->encoding);
    placed->occurrences =
        FindOccurrences(reading->textPath, reading->encoding, reading->options, *placed->image, placed->table, false);
    if (reading->options.decideByContext) DecideByContext(*placed->image, placed->occurrences);
    result.places.reserve(placed->occurrences.size());
    for (const Occurrence& occurrence : placed->occurrences) {
      yo::Place place;
      const auto index = placed->hitIndex.find(occurrence.hit);
      place.hit = index != placed->hitIndex.end() ? index->second : 0;
      place.text = occurrence.text;
      place.line = occurrence.line;
      place.column = occurrence.column;
      place.abbreviation = occurrence.abbreviation;
      place.letters = occurrence.letters;
      place.context = occurrence.decision.choice == context::Choice::kYo   ? yo::ContextReading::kYo
                      : occurrence.decision.choice == context::Choice::kYe ? yo::ContextReading::kYe
                                                                           : yo::ContextReading::kUndecided;
      place.contextReason = occurrence.decision.reason;
      result.places.push_back(std::move(place));
    }
  }
  result.placed = std::move(placed);
}

}  // namespace checker
