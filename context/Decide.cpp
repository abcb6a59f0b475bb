#include "context/Decide.h"

#include "context/Model.h"
#include "context/Features.h"
#include "context/Homographs.h"
#include "context/Place.h"
#include "context/Surroundings.h"

namespace context {
namespace {

constexpr std::size_t kMaxWord = 64;

bool IsYo(char16_t ch) { return ch == u'ё' || ch == u'Ё'; }

// The lower-case spelling of word, "ё" kept; false when it is longer than kMaxWord.
bool LowerYo(std::u16string_view word, Key& out) {
  if (word.size() > kMaxWord) return false;
  out.size = 0;
  out.cut = false;
  for (char16_t ch : word) {
    char16_t lower = IsYo(ch) ? u'ё' : KeyChar(ch);
    if (lower != 0) out.Append(lower);
  }
  return !out.cut;
}

// The part of a hyphenated yoWord that has the "ё" ([from, from + size)); the whole word
// when it has no hyphen. False when no part or more than one has "ё".
bool YoPartOf(std::u16string_view yoWord, std::size_t& from, std::size_t& size) {
  bool found = false;
  std::size_t start = 0;
  for (;;) {
    std::size_t hyphen = yoWord.find(u'-', start);
    std::size_t end = hyphen == std::u16string_view::npos ? yoWord.size() : hyphen;
    std::u16string_view part = yoWord.substr(start, end - start);
    bool hasYo = false;
    for (char16_t ch : part) hasYo = hasYo || IsYo(ch);
    if (hasYo) {
      if (found) return false;
      found = true;
      from = start;
      size = part.size();
    }
    if (hyphen == std::u16string_view::npos) return found;
    start = hyphen + 1;
  }
}

// Whether text[begin, end) is yoPart with "е" for its "ё", letter by letter in any case
// (stress marks and soft hyphens on either side passed over).
bool Spells(std::u16string_view text, std::size_t begin, std::size_t end, std::u16string_view yoPart) {
  Key a;
  Key b;
  for (std::size_t i = begin; i < end; ++i) {
    if (char16_t ch = KeyChar(text[i]); ch != 0) a.Append(ch);
  }
  for (char16_t c : yoPart) {
    if (char16_t ch = KeyChar(c); ch != 0) b.Append(ch);
  }
  if (a.cut || b.cut || a.View() != b.View()) return false;
  for (std::size_t i = begin; i < end; ++i) {
    if (IsYo(text[i])) return false;  // the text already writes the "ё" word
  }
  return true;
}

// The occurrence's letters with "ё" where yoPart has it, in the text's case.
std::u16string YoSpelled(std::u16string_view text, std::size_t begin, std::size_t end, std::u16string_view yoPart) {
  std::u16string out(text.substr(begin, end - begin));
  std::size_t j = 0;
  for (std::size_t i = 0; i < out.size() && j < yoPart.size(); ++i) {
    if (KeyChar(out[i]) == 0) continue;
    while (j < yoPart.size() && KeyChar(yoPart[j]) == 0) ++j;
    if (j < yoPart.size() && IsYo(yoPart[j])) out[i] = IsUpperChar(out[i]) ? u'Ё' : u'ё';
    ++j;
  }
  return out;
}

std::u16string TokenText(std::u16string_view text, const Token& token) {
  return Quoted(text.substr(token.begin, token.end - token.begin));
}

std::u16string SpanText(std::u16string_view text, const Token& first, const Token& last) {
  std::size_t begin = first.begin < last.begin ? first.begin : last.begin;
  std::size_t end = first.end > last.end ? first.end : last.end;
  return Quoted(text.substr(begin, end - begin));
}

std::u16string ReasonOf(Pattern pattern, const Surroundings& around, std::u16string_view text) {
  const Token& l1 = around.left[0];
  const Token& l2 = around.left[1];
  const Token& r1 = around.right[0];
  const Token& r2 = around.right[1];
  bool startEdge = l1.kind == TokenKind::kEdge;
  bool endEdge = r1.kind == TokenKind::kEdge;
  switch (pattern) {
    case Pattern::kLeftRight:
      if (startEdge && endEdge) return u"alone in its sentence";
      if (startEdge) return u"sentence start, before " + TokenText(text, r1);
      if (endEdge) return u"after " + TokenText(text, l1) + u", sentence end";
      return u"after " + TokenText(text, l1) + u", before " + TokenText(text, r1);
    case Pattern::kRightTwo:
      if (r2.kind == TokenKind::kEdge) return u"before " + TokenText(text, r1) + u", sentence end";
      return u"before " + SpanText(text, r1, r2);
    case Pattern::kLeftTwo:
      if (l2.kind == TokenKind::kEdge) return u"sentence start, after " + TokenText(text, l1);
      return u"after " + SpanText(text, l2, l1);
    case Pattern::kRight:
    case Pattern::kRightEnding3:
    case Pattern::kRightEnding2: return endEdge ? u"sentence end" : u"before " + TokenText(text, r1);
    case Pattern::kLeft:
    case Pattern::kLeftEnding3:
    case Pattern::kLeftEnding2: return startEdge ? u"sentence start" : u"after " + TokenText(text, l1);
    case Pattern::kAlone: return u"usual reading";
  }
  return {};
}

Decision ByModel(const Model& model, const Homograph& homograph, const Surroundings& around, std::u16string_view text) {
  Features features = FeaturesOf(around);
  double logOdds = 0;
  bool learned = false;
  float weights[kPatternCount] = {};
  for (std::size_t i = 0; i < features.size; ++i) {
    const Feature& f = features.items[i];
    const float* weight = model.Find(FeatureHash(homograph.ye, f.pattern, f.first, f.second));
    if (weight == nullptr) continue;
    weights[i] = *weight;
    logOdds += *weight;
    learned = learned || f.pattern == Pattern::kAlone;
  }
  if (!learned || (logOdds < model.decideLogOdds() && -logOdds < model.decideLogOdds())) return {};
  bool yo = logOdds > 0;
  std::size_t strongest = 0;  // the pattern that pulls hardest towards the reading; the earlier on a tie
  for (std::size_t i = 1; i < features.size; ++i) {
    if (yo ? weights[i] > weights[strongest] : weights[i] < weights[strongest]) strongest = i;
  }
  return Decision{yo ? Choice::kYo : Choice::kYe, ReasonOf(features.items[strongest].pattern, around, text)};
}

}  // namespace

bool Knows(std::u16string_view yoWordLower) {
  std::size_t from = 0;
  std::size_t size = 0;
  if (!YoPartOf(yoWordLower, from, size)) return false;
  Key lower;
  return LowerYo(yoWordLower.substr(from, size), lower) && HomographOfYo(lower.View()) != nullptr;
}

bool PlaceOf(std::u16string_view text, std::size_t begin, std::size_t end, std::u16string_view yoWord, Place& place) {
  if (begin >= end || end > text.size()) return false;
  std::size_t from = 0;
  std::size_t size = 0;
  if (!YoPartOf(yoWord, from, size)) return false;
  std::u16string_view yoPart = yoWord.substr(from, size);
  if (from != 0 || size != yoWord.size()) {
    // The whole hyphenated word was given: its part with "ё" is the occurrence.
    if (end - begin != yoWord.size()) return false;
    begin += from;
    end = begin + size;
  }
  Key lower;
  if (!LowerYo(yoPart, lower)) return false;
  place.homograph = HomographOfYo(lower.View());
  if (place.homograph == nullptr) return false;
  if ((begin > 0 && IsWordChar(text[begin - 1])) || (end < text.size() && IsWordChar(text[end]))) return false;
  if (!Spells(text, begin, end, yoPart)) return false;
  ReadSurroundings(text, begin, end, place.around);
  std::u16string spelled;  // only a hyphenated word's reason shows it
  if (place.around.leftPart.size != 0 || place.around.rightPart.size != 0) {
    spelled = YoSpelled(text, begin, end, yoPart);
  }
  place.byRules = DecideByRules(*place.homograph, place.around, text, begin, end, spelled);
  return true;
}

Decision Decide(std::u16string_view text, std::size_t begin, std::size_t end, std::u16string_view yoWord) {
  Place place;
  if (!PlaceOf(text, begin, end, yoWord, place)) return {};
  if (place.byRules) return *std::move(place.byRules);
  return ByModel(Model::Shipped(), *place.homograph, place.around, text);
}

}  // namespace context
