#include "context/Decide.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Utf.h"

namespace {

using context::Choice;
using context::Decide;
using context::Decision;
using platform::U16;

// A sentence with its occurrence between "[" and "]".
struct Marked {
  std::u16string text;
  std::size_t begin = 0;
  std::size_t end = 0;
};

Marked Unmark(std::string_view marked) {
  std::u16string all = U16(marked);
  Marked m;
  m.begin = all.find(u'[');
  m.end = all.find(u']') - 1;
  all.erase(all.find(u']'), 1);
  all.erase(m.begin, 1);
  m.text = all;
  return m;
}

std::string Name(Choice choice) {
  switch (choice) {
    case Choice::kYo: return "ё";
    case Choice::kYe: return "е";
    case Choice::kUndecided: return "undecided";
  }
  return "?";
}

struct Case {
  const char* sentence;  // the occurrence between "[" and "]"
  const char* yoWord;
  Choice choice;
  const char* reason;  // the exact reason; nullptr: any (a learned one), but not empty when decided
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      // все/всё: set phrases, agreement, sentence edges, capitals, hyphens, quotes, dashes
      {"[Все] равно ничего не выйдет.", "всё", Choice::kYo, nullptr},
      {"Он [все] еще здесь.", "всё", Choice::kYo, nullptr},
      {"Это [все], что я знаю.", "всё", Choice::kYo, nullptr},
      {"Вот и [все].", "всё", Choice::kYo, nullptr},
      {"Вот и [все]", "всё", Choice::kYo, nullptr},
      {"Нам это [все] равно.", "всё", Choice::kYo, nullptr},
      {"[Все] люди смертны.", "всё", Choice::kYe, nullptr},
      {"[Все] они пришли вовремя.", "всё", Choice::kYe, nullptr},
      {"Удалить [все] файлы из каталога.", "всё", Choice::kYe, nullptr},
      {"[ВСЕ] РАВНО НИЧЕГО НЕ ВЫЙДЕТ.", "всё", Choice::kYo, nullptr},
      {"[ВСЕ] ФАЙЛЫ УДАЛЕНЫ.", "всё", Choice::kYe, nullptr},
      {"«[Все] равно», — сказал он.", "всё", Choice::kYo, nullptr},
      {"— [Все] файлы на месте.", "всё", Choice::kYe, nullptr},
      {"[Все]-таки он прав.", "всё", Choice::kYo, "in «Всё-таки»"},
      {"Он [все]-таки пришёл.", "всё", Choice::kYo, "in «всё-таки»"},
      {"Это [все]-то видели.", "всё", Choice::kUndecided, ""},
      // нем/нём: the prepositional case after о, в, на, при
      {"Я думаю о [нем] весь день.", "нём", Choice::kYo, "after «о»"},
      {"В [нем] нет ничего.", "нём", Choice::kYo, "after «В»"},
      {"На [нем] была шляпа.", "нём", Choice::kYo, "after «На»"},
      {"ПРИ [НЕМ] НЕ ГОВОРИ.", "нём", Choice::kYo, "after «ПРИ»"},
      {"Он [нем] как рыба.", "нём", Choice::kUndecided, ""},
      {"Расскажите о «[нем]».", "нём", Choice::kUndecided, ""},
      // чем/чём
      {"О [чем] ты думаешь?", "чём", Choice::kYo, "after «О»"},
      {"Он тут ни при [чем].", "чём", Choice::kYo, "after «при»"},
      {"Речь идёт о [чем]-то важном.", "чём", Choice::kYo, "after «о»"},
      {"Не о [чем] говорить.", "чём", Choice::kUndecided, ""},
      {"Он занят [чем]-то.", "чём", Choice::kYe, "in «чем-то»"},
      {"Он занят кое-[чем].", "чём", Choice::kYe, "in «кое-чем»"},
      {"Это лучше, [чем] вчера.", "чём", Choice::kYe, nullptr},
      {"[Чем] больше, тем лучше.", "чём", Choice::kYe, nullptr},
      // всем/всём
      {"Во [всем] виноват он.", "всём", Choice::kYo, "after «Во»"},
      {"Обо [всем] расскажу потом.", "всём", Choice::kYo, "after «Обо»"},
      {"Спасибо [всем] за помощь.", "всём", Choice::kYe, nullptr},
      // перед/перёд: a preposition before its word
      {"[Перед] домом стоит дерево.", "перёд", Choice::kYe, "before «домом»"},
      {"ПРОВЕРЬТЕ [ПЕРЕД] ВХОДОМ.", "перёд", Choice::kYe, "before «ВХОДОМ»"},
      {"Он вышел [перед] «Запуском».", "перёд", Choice::kYe, "before ««»"},
      {"У платья испачкан [перед].", "перёд", Choice::kUndecided, ""},
      // объем, небо, самое, распознается: the usual reading but in a few set phrases
      {"[Объем] памяти мал.", "объём", Choice::kYo, "usual reading"},
      {"Болит мягкое [небо].", "нёбо", Choice::kYo, "after «мягкое»"},
      {"[Небо] сегодня голубое.", "нёбо", Choice::kYe, "usual reading"},
      {"Это [самое] главное.", "самоё", Choice::kYe, "usual reading"},
      {"Он любит [самое] себя.", "самоё", Choice::kUndecided, ""},
      {"Формат [распознается] сам.", "распознаётся", Choice::kYo, "usual reading"},
      // чёрно, тёмно: the first part of a compound; alone, the short form may be meant
      {"Снимок [черно]-белый.", "чёрно", Choice::kYo, "in «чёрно-белый»"},
      {"[ТЕМНО]-СИНИЙ ФОН.", "тёмно", Choice::kYo, "in «ТЁМНО-СИНИЙ»"},
      {"На улице [темно].", "тёмно", Choice::kUndecided, ""},
      {"Кругом черным-[черно].", "чёрно", Choice::kUndecided, ""},
      {"Залейте [черным] цветом.", "чёрным", Choice::kYo, "usual reading"},
      {"Кругом [черным]-черно.", "чёрным", Choice::kUndecided, ""},
      // берёт: the verb, but not after a preposition or an adjective, where a beret may be meant
      {"Фильтр [берет] два слоя.", "берёт", Choice::kYo, "usual reading"},
      {"Слой, который [берет] цвет.", "берёт", Choice::kYo, "usual reading"},
      {"Он надел красный [берет].", "берёт", Choice::kUndecided, ""},
      {"Ушёл в [берет] и шарф.", "берёт", Choice::kUndecided, ""},
      // -ем/-ём verb forms: future or present, seldom clear from two words around
      {"Мы [узнаем] об этом.", "узнаём", Choice::kUndecided, ""},
      {"Вы [узнаете] его.", "узнаёте", Choice::kUndecided, ""},
  };
  return cases;
}

TEST(DecideTest, DecidesEachSentenceOfTheTable) {
  for (const Case& c : Cases()) {
    Marked m = Unmark(c.sentence);
    Decision d = Decide(m.text, m.begin, m.end, U16(c.yoWord));
    EXPECT_EQ(Name(d.choice), Name(c.choice)) << c.sentence << " (" << platform::Utf16ToUtf8(d.reason) << ")";
    if (c.reason != nullptr) {
      EXPECT_EQ(platform::Utf16ToUtf8(d.reason), c.reason) << c.sentence;
    } else {
      EXPECT_FALSE(d.reason.empty()) << c.sentence;
    }
  }
}

// The same sentence alone, after another sentence on its line, after a line of its own and
// before an empty line, and inside a long text: the same decision and reason.
TEST(DecideTest, DecisionDoesNotDependOnTheTextAroundTheSentence) {
  const std::u16string before = U16("Первое предложение текста. В нём есть всё, что нужно.");
  const std::u16string after = U16("Следующее предложение: все файлы на месте.");
  for (const Case& c : Cases()) {
    Marked m = Unmark(c.sentence);
    Decision alone = Decide(m.text, m.begin, m.end, U16(c.yoWord));
    std::vector<std::pair<std::u16string, std::u16string>> wrappings = {
        {before + u"\n", u"\n\n" + after},
        {before + u"\n\n" + before + u"\n", u"\n\n" + after + u"\n" + after},
    };
    char16_t last = m.text.back();
    if (last == u'.' || last == u'?' || last == u'!') wrappings.push_back({before + u" ", u" " + after});
    for (const auto& [head, tail] : wrappings) {
      std::u16string text = head + m.text + tail;
      Decision inside = Decide(text, head.size() + m.begin, head.size() + m.end, U16(c.yoWord));
      EXPECT_EQ(Name(inside.choice), Name(alone.choice)) << c.sentence;
      EXPECT_EQ(platform::Utf16ToUtf8(inside.reason), platform::Utf16ToUtf8(alone.reason)) << c.sentence;
    }
  }
}

TEST(DecideTest, ReadsTheWholeHyphenatedWordThroughItsPartWithYo) {
  std::u16string text = U16("Он все-таки пришёл.");
  Decision d = Decide(text, 3, 11, U16("всё-таки"));
  EXPECT_EQ(d.choice, Choice::kYo);
  EXPECT_EQ(platform::Utf16ToUtf8(d.reason), "in «всё-таки»");
  // The whole word must be as long as its ё spelling.
  EXPECT_EQ(Decide(text, 3, 10, U16("всё-таки")).choice, Choice::kUndecided);
}

TEST(DecideTest, StressMarksAndSoftHyphensInTheWordArePassedOver) {
  std::u16string text = U16("О ч\u0435\u0301м речь?");
  EXPECT_EQ(Decide(text, 2, 6, U16("чём")).choice, Choice::kYo);
  std::u16string soft = U16("Это лучше, ч\u00ADем вчера, и в н\u00ADем всё.");
  EXPECT_EQ(Decide(soft, 11, 15, U16("чём")).choice, Choice::kYe);
  EXPECT_EQ(Decide(soft, 27, 31, U16("нём")).choice, Choice::kYo);
}

TEST(DecideTest, LeavesUndecidedWhatIsNoOccurrenceOfAKnownHomograph) {
  std::u16string text = U16("Вселенная и все равно.");
  struct Bad {
    std::size_t begin, end;
    const char* yoWord;
    const char* why;
  };
  const std::vector<Bad> bad = {
      {0, 3, "всё", "the start of a longer word"},
      {12, 15, "всё", "correct: the check below compares"},
      {12, 15, "чём", "the letters are another word's"},
      {12, 15, "ёлка", "not a known homograph"},
      {12, 12, "всё", "empty"},
      {15, 12, "всё", "reversed"},
      {12, 99, "всё", "past the text's end"},
      {12, 15, "все", "the yo word has no ё"},
      {12, 15, "всё-всё", "the yo word does not line up"},
  };
  for (const Bad& b : bad) {
    Decision d = Decide(text, b.begin, b.end, U16(b.yoWord));
    if (std::string(b.why).rfind("correct", 0) == 0) {
      EXPECT_EQ(d.choice, Choice::kYo) << b.why;
    } else {
      EXPECT_EQ(d.choice, Choice::kUndecided) << b.why;
      EXPECT_TRUE(d.reason.empty()) << b.why;
    }
  }
  // A text that already writes the ё word has nothing to decide.
  std::u16string written = U16("Всё равно.");
  EXPECT_EQ(Decide(written, 0, 3, U16("всё")).choice, Choice::kUndecided);
}

// Every span of a text full of edges (line breaks, a surrogate pair, stress marks, soft
// hyphens, hyphens and marks next to the words): no read outside the text (the sanitizer
// build checks), and a decision always comes with its reason.
TEST(DecideTest, AnySpanOfAnAwkwardTextIsDecidedOrLeftWithoutFault) {
  const std::u16string text = U16("\r\n-все-\n\nВ\u00ADсе. «чем»—нем,\r\n\u0301перед-\U0001F600всем-то…\n");
  for (const char* yo : {"всё", "чём", "нём", "перёд", "всём", "всё-таки"}) {
    std::u16string yoWord = U16(yo);
    for (std::size_t begin = 0; begin <= text.size(); ++begin) {
      for (std::size_t end = begin; end <= text.size() + 1; ++end) {
        Decision d =
            Decide(std::u16string_view(text).substr(0, end > text.size() ? text.size() : end), begin, end, yoWord);
        EXPECT_EQ(d.choice == Choice::kUndecided, d.reason.empty()) << yo << " " << begin << " " << end;
      }
    }
  }
}

TEST(DecideTest, KnowsTheCoveredHomographsOnly) {
  for (const char* yo : {"всё", "всём", "нём", "чём", "перёд", "объём", "нёбо", "узнаём", "распознаёт", "всё-таки",
                         "чёрно", "тёмно-синий", "чёрным", "берёт"}) {
    EXPECT_TRUE(context::Knows(U16(yo))) << yo;
  }
  for (const char* other : {"все", "ёлка", "ещё", "", "-", "всё-всё"}) {
    EXPECT_FALSE(context::Knows(U16(other))) << other;
  }
}

}  // namespace
