#include "context/Surroundings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/Model.h"
#include "platform/Utf.h"

namespace {

using platform::U16;
using platform::Utf16ToUtf8;

std::string KeyOf(const context::Token& token) {
  return token.kind == context::TokenKind::kNone ? "(none)" : Utf16ToUtf8(token.key.View());
}

// The occurrence is the first "все" of the text.
struct Case {
  const char* text;
  const char* left2;
  const char* left1;
  const char* right1;
  const char* right2;
};

TEST(SurroundingsTest, ReadsTwoTokensOnEachSideWithinTheSentence) {
  const std::vector<Case> cases = {
      {"Мы все были там.", "<s>", "мы", "были", "там"},
      {"Все.", "(none)", "<s>", "</s>", "(none)"},
      {"т. е. все файлы", "е", ".", "файлы", "</s>"},              // an abbreviation's dot
      {"Конец.» Все равно", "(none)", "<s>", "равно", "</s>"},     // closing quote of the sentence before
      {"Конец… «Все равно»", "<s>", "\"", "равно", "\""},          // an opening quote
      {"всё это ВСЁ́ все, что", "это", "все", ",", "что"},          // upper case, stress, ё read as е
      {"Удалить\nвсе\nфайлы", "<s>", "удалить", "файлы", "</s>"},  // lines going on in lower case
      {"Удалить\nвсе\nФайлы", "<s>", "удалить", "</s>", "(none)"},
      {"Удалить\n\nвсе файлы", "(none)", "<s>", "файлы", "</s>"},  // an empty line
      {"Удалить\r\nвсе\r\nфайлы", "<s>", "удалить", "файлы", "</s>"},
      {"в 2 все — и Linux", "в", "<num>", "—", "и"},
      {"кто-то все - это", "<s>", "кто-то", "—", "это"},
      {"Что? Все (почти)", "(none)", "<s>", "(", "почти"},
      {"что? все равно", "что", ".", "равно", "</s>"},  // no capital: the sentence goes on
  };
  for (const Case& c : cases) {
    std::u16string text = U16(c.text);
    std::size_t at = text.find(u"все");
    if (at == std::u16string::npos) at = text.find(u"Все");
    ASSERT_NE(at, std::u16string::npos) << c.text;
    context::Surroundings around = context::SurroundingsOf(text, at, at + 3);
    EXPECT_EQ(KeyOf(around.left[1]), c.left2) << c.text;
    EXPECT_EQ(KeyOf(around.left[0]), c.left1) << c.text;
    EXPECT_EQ(KeyOf(around.right[0]), c.right1) << c.text;
    EXPECT_EQ(KeyOf(around.right[1]), c.right2) << c.text;
  }
}

TEST(SurroundingsTest, HyphenatedPartsAreTakenApartFromTheNeighbours) {
  std::u16string text = U16("Он кое-чем-то занят.");
  context::Surroundings around = context::SurroundingsOf(text, 7, 10);
  EXPECT_EQ(Utf16ToUtf8(around.leftPart.View()), "кое");
  EXPECT_EQ(Utf16ToUtf8(around.rightPart.View()), "то");
  EXPECT_EQ(around.leftPartBegin, 3u);
  EXPECT_EQ(around.rightPartEnd, 13u);
  EXPECT_EQ(KeyOf(around.left[0]), "он");
  EXPECT_EQ(KeyOf(around.right[0]), "занят");
}

TEST(SurroundingsTest, AVeryLongWordKeepsItsStartAndIsMarkedCut) {
  std::u16string text = U16("все ") + std::u16string(50, u'а');
  context::Surroundings around = context::SurroundingsOf(text, 0, 3);
  EXPECT_EQ(around.right[0].key.size, context::kMaxKey);
  EXPECT_TRUE(around.right[0].key.cut);
  EXPECT_EQ(around.right[0].end, text.size());
}

TEST(ModelTest, ParsesWeightsAndFindsThemByTheirPattern) {
  context::Model model = context::Model::Parse(
      "# a comment\n\ndecide\t0.9\nвсе\tr\tравно\t\t2.5\r\nвсе\tlr\t<s>\tлюди\t-3\nвсе\t-\t\t\t0.25\n");
  EXPECT_EQ(model.size(), 3u);
  const float* w = model.Find(context::FeatureHash(u"все", context::Pattern::kRight, u"равно", u""));
  ASSERT_NE(w, nullptr);
  EXPECT_FLOAT_EQ(*w, 2.5f);
  w = model.Find(context::FeatureHash(u"все", context::Pattern::kLeftRight, u"<s>", u"люди"));
  ASSERT_NE(w, nullptr);
  EXPECT_FLOAT_EQ(*w, -3.0f);
  EXPECT_EQ(model.Find(context::FeatureHash(u"все", context::Pattern::kLeft, u"равно", u"")), nullptr);
  EXPECT_EQ(model.Find(context::FeatureHash(u"чем", context::Pattern::kRight, u"равно", u"")), nullptr);
  EXPECT_NEAR(model.decideLogOdds(), 2.1972, 1e-3);
}

TEST(ModelTest, RefusesAMalformedModelNamingTheLine) {
  const std::vector<std::pair<const char*, const char*>> bad = {
      {"decide\t0.9\nвсе\tr\tравно\t\n", "model line 2: not five fields"},
      {"decide\t0.9\nвсе\tzz\tравно\t\t1\n", "model line 2: unknown pattern"},
      {"decide\t0.9\nвсе\tr\tравно\t\tx1\n", "model line 2: no number"},
      {"decide\t0.9\nвсе\tr\tравно\t\t1x\n", "model line 2: no number"},
      {"decide\tnan\n", "model line 1: no number"},
      {"все\tr\tравно\t\t1\n", "model: no decide in (0.5, 1)"},
      {"decide\t1\n", "model: no decide in (0.5, 1)"},
  };
  for (const auto& [text, message] : bad) {
    try {
      context::Model::Parse(text);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), message) << text;
    }
  }
}

TEST(ModelTest, TheShippedModelParsesAndHasTheLearnedHomographs) {
  const context::Model& model = context::Model::Shipped();
  EXPECT_GT(model.size(), 100u);
  for (const char16_t* word : {u"все", u"чем", u"всем"}) {
    EXPECT_NE(model.Find(context::FeatureHash(word, context::Pattern::kAlone, u"", u"")), nullptr);
  }
}

}  // namespace
