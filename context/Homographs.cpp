#include "context/Homographs.h"

#include <array>
#include <unordered_map>

namespace context {
namespace {

// The verbs in -знать (perfective: the "е" forms are their future) beside those in
// -знавать (imperfective: the "ё" forms are their present), for every prefix in use.
#define YO_ZNAT_FORMS(prefix)                                                                 \
  Homograph{prefix u"знаем", prefix u"знаём"}, Homograph{prefix u"знаете", prefix u"знаёте"}, \
      Homograph{prefix u"знает", prefix u"знаёт"}, Homograph {                                \
    prefix u"знаешь", prefix u"знаёшь"                                                  \
  }

constexpr std::array kHomographs = {
    Homograph{u"все", u"всё", RuleSet::kAll},
    Homograph{u"всем", u"всём", RuleSet::kPrepositional},
    Homograph{u"нем", u"нём", RuleSet::kPrepositional},
    Homograph{u"чем", u"чём", RuleSet::kPrepositional},
    Homograph{u"перед", u"перёд", RuleSet::kPreposition},
    Homograph{u"объем", u"объём", RuleSet::kUsualYo},
    Homograph{u"небо", u"нёбо", RuleSet::kUsualYe},
    Homograph{u"самое", u"самоё", RuleSet::kUsualYe},
    Homograph{u"зерна", u"зёрна", RuleSet::kNone},
    Homograph{u"черно", u"чёрно", RuleSet::kCompoundFirst},
    Homograph{u"темно", u"тёмно", RuleSet::kCompoundFirst},
    // "Черным-черно" is the one phrase with the stress on the ending.
    Homograph{u"черным", u"чёрным", RuleSet::kUsualYo},
    Homograph{u"темным", u"тёмным", RuleSet::kUsualYo},
    Homograph{u"берет", u"берёт", RuleSet::kVerbBesideNoun},
    // The reflexive present of -знавать is the reading in use where -знаться is rare; not
    // so beside признаться, сознаться (confess) and познаться.
    Homograph{u"распознается", u"распознаётся", RuleSet::kUsualYo},
    Homograph{u"опознается", u"опознаётся", RuleSet::kUsualYo},
    Homograph{u"осознается", u"осознаётся", RuleSet::kUsualYo},
    Homograph{u"узнается", u"узнаётся", RuleSet::kUsualYo},
    Homograph{u"признается", u"признаётся", RuleSet::kNone},
    Homograph{u"сознается", u"сознаётся", RuleSet::kNone},
    Homograph{u"познается", u"познаётся", RuleSet::kNone},
    YO_ZNAT_FORMS(u"у"),
    YO_ZNAT_FORMS(u"при"),
    YO_ZNAT_FORMS(u"распо"),
    YO_ZNAT_FORMS(u"со"),
    YO_ZNAT_FORMS(u"осо"),
    YO_ZNAT_FORMS(u"опо"),
    YO_ZNAT_FORMS(u"по"),
};
#undef YO_ZNAT_FORMS

// The prepositions that ask for the prepositional case of нём, чём, всём.
constexpr std::array<std::u16string_view, 7> kPrepositionalPrepositions = {u"о",  u"об", u"обо", u"в",
                                                                           u"во", u"на", u"при"};
// The particles joined by a hyphen to a pronoun: "чем-то", "в чём-нибудь".
constexpr std::array<std::u16string_view, 3> kPronounParticles = {u"то", u"либо", u"нибудь"};
// The words after which все is the plural: the plural pronouns, and the plural noun most
// often met with it in everyday language, which documentation has too seldom to learn.
constexpr std::array<std::u16string_view, 6> kPluralWords = {u"они", u"мы", u"вы", u"эти", u"те", u"люди"};
// The prepositions a noun may follow, where берет (a beret) may stand.
constexpr std::array<std::u16string_view, 16> kNounPrepositions = {u"в",     u"во",  u"на", u"за", u"под", u"с",
                                                                   u"со",    u"без", u"из", u"о",  u"об",  u"про",
                                                                   u"через", u"к",   u"по", u"у"};
// The endings of an adjective before a masculine noun in the nominative or accusative.
constexpr std::array<std::u16string_view, 3> kAdjectiveEndings = {u"ый", u"ий", u"ой"};
// The relative pronouns, adjectives in form, that begin a clause: "который берёт".
constexpr std::array<std::u16string_view, 2> kRelativePronouns = {u"который", u"которой"};
// The words before нёбо in its set phrases.
constexpr std::array<std::u16string_view, 5> kPalateWords = {u"мягкое", u"твердое", u"верхнее", u"мягкого",
                                                             u"твердого"};

template <std::size_t N>
bool EndsWithOneOf(std::u16string_view key, const std::array<std::u16string_view, N>& endings) {
  for (std::u16string_view e : endings) {
    if (key.size() > e.size() && key.substr(key.size() - e.size()) == e) return true;
  }
  return false;
}

template <std::size_t N>
bool IsOneOf(std::u16string_view key, const std::array<std::u16string_view, N>& words) {
  for (std::u16string_view w : words) {
    if (w == key) return true;
  }
  return false;
}

bool IsWordKey(const Token& token, std::u16string_view key) {
  return token.kind == TokenKind::kWord && token.key.View() == key;
}

Decision Decided(Choice choice, std::u16string reason) { return Decision{choice, std::move(reason)}; }

std::u16string After(std::u16string_view text, const Token& token) {
  return u"after " + Quoted(text.substr(token.begin, token.end - token.begin));
}

std::u16string Before(std::u16string_view text, const Token& token) {
  return u"before " + Quoted(text.substr(token.begin, token.end - token.begin));
}

// The hyphenated word of the occurrence as the text writes it, with its "ё" put back.
std::u16string Compound(std::u16string_view text, const Surroundings& around, std::size_t begin, std::size_t end,
                        std::u16string_view yoWord) {
  std::u16string word(text.substr(around.leftPartBegin, begin - around.leftPartBegin));
  word += yoWord;
  word += text.substr(end, around.rightPartEnd - end);
  return Quoted(word);
}

std::optional<Decision> Prepositional(const Homograph& homograph, const Surroundings& around,
                                      std::u16string_view text) {
  const Token& l1 = around.left[0];
  if (l1.kind != TokenKind::kWord || !IsOneOf(l1.key.View(), kPrepositionalPrepositions)) return std::nullopt;
  // "Не о чем говорить": the negative pronoun, stressed on "не", keeps "чем".
  if (homograph.ye == u"чем" && IsWordKey(around.left[1], u"не")) return Decision{};
  return Decided(Choice::kYo, After(text, l1));
}

std::optional<Decision> ByHyphenatedParts(const Homograph& homograph, const Surroundings& around,
                                          std::u16string_view text, std::size_t begin, std::size_t end,
                                          std::u16string_view yoWord) {
  std::u16string_view leftPart = around.leftPart.View();
  std::u16string_view rightPart = around.rightPart.View();
  if (homograph.ye == u"все" && leftPart.empty() && rightPart == u"таки") {
    return Decided(Choice::kYo, u"in " + Compound(text, around, begin, end, yoWord));
  }
  if (homograph.rules == RuleSet::kCompoundFirst && leftPart.empty() && !rightPart.empty()) {
    return Decided(Choice::kYo, u"in " + Compound(text, around, begin, end, yoWord));
  }
  if (homograph.rules == RuleSet::kPrepositional) {
    bool particle = leftPart.empty() && IsOneOf(rightPart, kPronounParticles);
    bool koe = leftPart == u"кое" && rightPart.empty();
    if (particle || koe) {
      if (auto byCase = Prepositional(homograph, around, text); byCase) return byCase;
      std::u16string word(text.substr(around.leftPartBegin, around.rightPartEnd - around.leftPartBegin));
      return Decided(Choice::kYe, u"in " + Quoted(word));
    }
  }
  return Decision{};  // any other hyphenated word: not clear
}

}  // namespace

std::u16string Quoted(std::u16string_view text) {
  std::u16string out = u"\u00AB";
  bool space = false;
  for (char16_t ch : text) {
    bool blank = ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r' || ch == u'\u00A0';
    if (blank) {
      space = true;
      continue;
    }
    if (space && out.size() > 1) out += u' ';
    space = false;
    out += ch;
  }
  out += u'\u00BB';
  return out;
}

const Homograph* HomographOfYe(std::u16string_view ye) {
  for (const Homograph& h : kHomographs) {
    if (h.ye == ye) return &h;
  }
  return nullptr;
}

const Homograph* HomographOfYo(std::u16string_view yo) {
  // Asked at every decision: a table rather than a walk through the list.
  static const std::unordered_map<std::u16string_view, const Homograph*> byYo = [] {
    std::unordered_map<std::u16string_view, const Homograph*> table;
    for (const Homograph& h : kHomographs) table.emplace(h.yo, &h);  // the first of a spelling wins
    return table;
  }();
  auto it = byYo.find(yo);
  return it == byYo.end() ? nullptr : it->second;
}

std::optional<Decision> DecideByRules(const Homograph& homograph, const Surroundings& around, std::u16string_view text,
                                      std::size_t begin, std::size_t end, std::u16string_view yoWord) {
  if (!around.leftPart.View().empty() || !around.rightPart.View().empty()) {
    return ByHyphenatedParts(homograph, around, text, begin, end, yoWord);
  }
  const Token& l1 = around.left[0];
  const Token& r1 = around.right[0];
  switch (homograph.rules) {
    case RuleSet::kNone: return std::nullopt;
    case RuleSet::kAll:
      if (IsWordKey(around.left[1], u"вот") && IsWordKey(l1, u"и") && r1.kind != TokenKind::kWord) {
        return Decided(Choice::kYo,
                       u"after " + Quoted(text.substr(around.left[1].begin, l1.end - around.left[1].begin)));
      }
      if (r1.kind == TokenKind::kWord && IsOneOf(r1.key.View(), kPluralWords)) {
        return Decided(Choice::kYe, Before(text, r1));
      }
      return std::nullopt;
    case RuleSet::kPrepositional: return Prepositional(homograph, around, text);
    case RuleSet::kPreposition:
      // A preposition has its word after it; "перед" before a sentence end or most marks
      // may be the noun.
      if (r1.kind == TokenKind::kWord ||
          (r1.kind == TokenKind::kOther &&
           (r1.key.View() == u"<num>" || r1.key.View() == u"<lat>" || r1.key.View() == u"\""))) {
        return Decided(Choice::kYe, Before(text, r1));
      }
      return Decision{};
    case RuleSet::kUsualYe:
      if (homograph.ye == u"небо" && l1.kind == TokenKind::kWord && IsOneOf(l1.key.View(), kPalateWords)) {
        return Decided(Choice::kYo, After(text, l1));
      }
      if (homograph.ye == u"самое" && (IsWordKey(r1, u"себя") || IsWordKey(r1, u"себе"))) return Decision{};
      return Decided(Choice::kYe, u"usual reading");
    case RuleSet::kUsualYo: return Decided(Choice::kYo, u"usual reading");
    case RuleSet::kCompoundFirst: return Decision{};
    case RuleSet::kVerbBesideNoun:
      if (l1.kind == TokenKind::kWord &&
          (IsOneOf(l1.key.View(), kNounPrepositions) ||
           (EndsWithOneOf(l1.key.View(), kAdjectiveEndings) && !IsOneOf(l1.key.View(), kRelativePronouns)))) {
        return Decision{};
      }
      return Decided(Choice::kYo, u"usual reading");
  }
  return std::nullopt;
}

}  // namespace context
