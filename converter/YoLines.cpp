#include "converter/YoLines.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "collation/Collation.h"
#include "converter/LineStore.h"
#include "converter/YoDictionary.h"
#include "platform/Parallel.h"
#include "platform/Utf.h"
#include "yolist/YoListFormat.h"

namespace converter {
namespace {

// Below this many lines per thread, starting a thread costs more than it saves.
constexpr std::size_t kMinLinesPerThread = 1 << 14;

// The form of a forms line: the text before its first ", "; a line without one has an
// empty form. The store holds valid UTF-8, where ", " and "ё" are found byte for byte.
std::string_view FormOfFormsLine(std::string_view line) {
  const std::size_t at = line.find(", ");
  return at == std::string_view::npos ? std::string_view() : line.substr(0, at);
}

// The lemmas of a forms line: its fields after the form, each after a ", ".
std::vector<std::string_view> LemmasOfFormsLine(std::string_view line) {
  std::vector<std::string_view> lemmas;
  std::size_t at = line.find(", ");
  while (at != std::string_view::npos) {
    const std::size_t next = line.find(", ", at + 2);
    lemmas.push_back(line.substr(at + 2, next == std::string_view::npos ? std::string_view::npos : next - at - 2));
    at = next;
  }
  return lemmas;
}

bool HasSmallYo(std::string_view form) { return form.find("ё") != std::string_view::npos; }

// Whether text begins with a vowel letter (UTF-8).
bool StartsWithVowel(std::string_view text) {
  static constexpr std::string_view kVowels[] = {"а", "е", "ё", "и", "о", "у", "ы", "э", "ю", "я",
                                                 "А", "Е", "Ё", "И", "О", "У", "Ы", "Э", "Ю", "Я"};
  for (const std::string_view vowel : kVowels)
    if (text.substr(0, vowel.size()) == vowel) return true;
  return false;
}

// Whether the last "ё"/"Ё" of form stands in its last syllable: no vowel letter follows it.
bool EndsInYoSyllable(std::string_view form) {
  const std::size_t small = form.rfind("ё"), capital = form.rfind("Ё");
  std::size_t at = small == std::string_view::npos     ? capital
                   : capital == std::string_view::npos ? small
                                                       : std::max(small, capital);
  if (at == std::string_view::npos) return false;
  for (at += 2; at < form.size(); ++at)
    if (StartsWithVowel(form.substr(at))) return false;
  return true;
}

// Whether form is known + an ending that begins with a vowel, after the syllable of known's
// last ё: there the stress may move to the ending, which then takes "е" (включён, включена).
bool ExtendsAfterYoSyllable(std::string_view form, std::string_view known) {
  return known.size() < form.size() && form.substr(0, known.size()) == known &&
         StartsWithVowel(form.substr(known.size())) && EndsInYoSyllable(known);
}

// Runs collect(begin, end, share) over consecutive shares of n lines on several threads and
// joins the shares' results in order.
template <typename Item, typename Collect>
std::vector<Item> InShares(std::size_t n, Collect collect) {
  const unsigned threads = platform::ThreadsFor(n, kMinLinesPerThread);
  std::vector<std::vector<Item>> shares(threads);
  platform::RunInParallel(threads, [&](unsigned k) { collect(n * k / threads, n * (k + 1) / threads, shares[k]); });
  std::vector<Item> result = std::move(shares[0]);
  for (unsigned k = 1; k < threads; ++k)
    result.insert(result.end(), std::make_move_iterator(shares[k].begin()), std::make_move_iterator(shares[k].end()));
  return result;
}

// The neighbours of the forms lines: the lines next to one whose forms equal its form at
// sensitivity kLetters. Two forms are equal there exactly when their sort keys at that
// sensitivity are: each thread keys with a walker of its own.
class NeighbourWalker {
 public:
  explicit NeighbourWalker(const LineStore& lines) : lines_(lines), builder_(collation::Sensitivity::kLetters) {}

  // The neighbours of line i, those above first (nearest first), then those below (nearest
  // first), into neighbours.
  void Walk(std::size_t i, std::vector<std::size_t>& neighbours) {
    neighbours.clear();
    KeyOf(FormOfFormsLine(lines_.Utf8(i)), formKey_);
    for (std::size_t k = 1; k <= i && IsNeighbour(i - k); ++k) neighbours.push_back(i - k);
    for (std::size_t k = 1; i + k < lines_.size() && IsNeighbour(i + k); ++k) neighbours.push_back(i + k);
  }

 private:
  void KeyOf(std::string_view form, std::string& key) {
    text_.clear();
    platform::AppendValidUtf8AsUtf16(form, text_);
    key.clear();
    builder_.AppendKey(text_, key);
  }

  bool IsNeighbour(std::size_t j) {
    KeyOf(FormOfFormsLine(lines_.Utf8(j)), key_);
    return key_ == formKey_;
  }

  const LineStore& lines_;
  collation::KeyBuilder builder_;
  std::u16string text_;
  std::string formKey_;
  std::string key_;
};

// A ё line: the line of a form, then each homograph's.
std::string YoLine(const LineStore& lines, std::size_t i, const std::vector<std::size_t>& homographs) {
  std::string yoLine(lines.Utf8(i));
  for (const std::size_t j : homographs) yolist::AppendHomograph(yoLine, lines.Utf8(j));
  yoLine.shrink_to_fit();  // there may be many
  return yoLine;
}

// What the merge decides of a forms line, as bits.
constexpr std::uint8_t kYoForm = 1;   // a ё form: it may have a ё line
constexpr std::uint8_t kSure = 2;     // a sure ё-dictionary knows it
constexpr std::uint8_t kUnsure = 4;   // an unsure ё-dictionary knows it
constexpr std::uint8_t kLeftOut = 8;  // a malformed or rare ё form, in no ё line

// The ё lines of a forms list merged with ё-dictionaries, by the rules of YoLines.h.
class MergedYoList {
 public:
  MergedYoList(const LineStore& lines, const YoWords& yoWords, MainDictionary main)
      : lines_(lines), yoWords_(yoWords), main_(main), marks_(lines.size(), 0) {}

  MergedYoLines Collect() {
    const std::size_t n = lines_.size();
    // What the ё-dictionaries know, and the lemmas of the forms they know.
    const std::vector<std::size_t> known =
        InShares<std::size_t>(n, [this](std::size_t begin, std::size_t end, std::vector<std::size_t>& out) {
          MarkKnown(begin, end, out);
        });
    for (const std::size_t i : known)
      for (const std::string_view lemma : LemmasOfFormsLine(lines_.Utf8(i))) knownFormsOfStem_.emplace(lemma, Form(i));
    const std::vector<std::size_t> leftOut =
        InShares<std::size_t>(n, [this](std::size_t begin, std::size_t end, std::vector<std::size_t>& out) {
          FindMalformed(begin, end, out);
        });
    for (const std::size_t i : leftOut) marks_[i] |= kLeftOut;
    MergedYoLines result;
    result.leftOut = leftOut.size();
    result.lines = InShares<std::string>(n, [this](std::size_t begin, std::size_t end, std::vector<std::string>& out) {
      WriteYoLines(begin, end, out);
    });
    return result;
  }

 private:
  std::string_view Form(std::size_t i) const { return FormOfFormsLine(lines_.Utf8(i)); }
  bool Has(std::size_t i, std::uint8_t mark) const { return (marks_[i] & mark) != 0; }

  // Marks the ё forms and what the ё-dictionaries say of them; the forms they know go to known.
  void MarkKnown(std::size_t begin, std::size_t end, std::vector<std::size_t>& known) {
    for (std::size_t i = begin; i < end; ++i) {
      const std::string_view form = Form(i);
      if (!HasYoLetter(form)) continue;
      const YoVerdict verdict = yoWords_.Of(form);
      std::uint8_t marks = verdict.sure ? kSure : 0;
      if (verdict.unsure) marks |= kUnsure;
      if (HasSmallYo(form) || verdict.Known()) marks |= kYoForm;
      if (verdict.rare) marks |= kLeftOut;
      marks_[i] = marks;
      if (verdict.Known()) known.push_back(i);
    }
  }

  // The ё forms that only a hunspell dictionary gives and that are malformed.
  void FindMalformed(std::size_t begin, std::size_t end, std::vector<std::size_t>& leftOut) const {
    if (main_ != MainDictionary::kHunspell) return;
    for (std::size_t i = begin; i < end; ++i) {
      if (!Has(i, kYoForm) || Has(i, kSure | kUnsure | kLeftOut)) continue;
      if (YoLetters(Form(i)) >= 2 || ExtendsAKnownFormOfItsStem(i)) leftOut.push_back(i);
    }
  }

  bool ExtendsAKnownFormOfItsStem(std::size_t i) const {
    const std::string_view form = Form(i);
    for (const std::string_view lemma : LemmasOfFormsLine(lines_.Utf8(i))) {
      const auto [begin, end] = knownFormsOfStem_.equal_range(lemma);
      for (auto known = begin; known != end; ++known)
        if (ExtendsAfterYoSyllable(form, known->second)) return true;
    }
    return false;
  }

  void WriteYoLines(std::size_t begin, std::size_t end, std::vector<std::string>& out) const {
    NeighbourWalker walker(lines_);
    std::vector<std::size_t> neighbours;
    std::vector<std::size_t> homographs;
    for (std::size_t i = begin; i < end; ++i) {
      if (!Has(i, kYoForm) || Has(i, kLeftOut)) continue;
      walker.Walk(i, neighbours);
      homographs.clear();
      for (const std::size_t j : neighbours)
        if (!Has(j, kLeftOut)) homographs.push_back(j);
      if (!Has(i, kSure | kUnsure)) {
        out.push_back(YoLine(lines_, i, homographs));
        continue;
      }
      out.push_back(KnownYoLine(i, homographs));
    }
  }

  // The ё line of a form that a ё-dictionary knows, from its neighbours in the list.
  std::string KnownYoLine(std::size_t i, std::vector<std::size_t>& neighbours) const {
    const bool ownWords = main_ == MainDictionary::kLemmasAndForms;
    const bool unsure = Has(i, kUnsure);
    bool eNeighbour = false;
    for (const std::size_t j : neighbours) eNeighbour = eNeighbour || !HasYoLetter(Form(j));
    if (!unsure && !(ownWords && eNeighbour)) return YoLine(lines_, i, {});
    const std::string eSpelling = unsure ? ESpelling(Form(i)) : std::string();
    bool eSpellingListed = false;
    std::vector<std::size_t> homographs;
    for (const std::size_t j : neighbours) {
      const std::string_view form = Form(j);
      const bool isESpelling = unsure && form == eSpelling;
      eSpellingListed = eSpellingListed || isESpelling;
      if (HasYoLetter(form) || ownWords || isESpelling) homographs.push_back(j);
    }
    std::string yoLine = YoLine(lines_, i, homographs);
    if (unsure && !eSpellingListed) yolist::AppendHomograph(yoLine, eSpelling);
    return yoLine;
  }

  const LineStore& lines_;
  const YoWords& yoWords_;
  const MainDictionary main_;
  std::vector<std::uint8_t> marks_;
  // The forms the ё-dictionaries know, under each of their lemmas.
  std::unordered_multimap<std::string_view, std::string_view> knownFormsOfStem_;
};

}  // namespace

std::vector<std::string> CollectYoLines(const std::string& path) {
  // The whole list is held once, as UTF-8 in one buffer.
  const LineStore lines = LoadLineStore(path);
  return InShares<std::string>(lines.size(),
                               [&lines](std::size_t begin, std::size_t end, std::vector<std::string>& out) {
                                 NeighbourWalker walker(lines);
                                 std::vector<std::size_t> neighbours;
                                 for (std::size_t i = begin; i < end; ++i) {
                                   if (!HasSmallYo(FormOfFormsLine(lines.Utf8(i)))) continue;
                                   walker.Walk(i, neighbours);
                                   out.push_back(YoLine(lines, i, neighbours));
                                 }
                               });
}

MergedYoLines CollectYoLines(const std::string& path, const YoWords& yoWords, MainDictionary main) {
  const LineStore lines = LoadLineStore(path);
  return MergedYoList(lines, yoWords, main).Collect();
}

}  // namespace converter
