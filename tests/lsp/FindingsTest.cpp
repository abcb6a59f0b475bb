// The places of a check as the editor shows them: the bytes of each word in the document,
// its kind, and the letters its fix changes.
#include "lsp/Findings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsp/Prose.h"
#include "tests/support/ScratchFolder.h"
#include "yo/Check.h"

namespace {

TEST(Findings, APlaceIsFoundByLineAndColumnAsTheCheckerCountsThem) {
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    std::string text;
    int64_t line, column;
    std::size_t offset;
  };
  const std::vector<Case> cases = {
      {"аб вг\nде", 1, 4, 5},          {"аб вг\nде", 2, 2, 12},
      {bom + "аб", 1, 1, 3},  // the mark is not counted
      {bom + "аб\nв", 2, 1, 8},        {"аб\r\nвг", 2, 2, 8},
      {"аб", 1, 3, std::string::npos},  // past the line
      {"аб", 2, 1, std::string::npos}, {"аб", 0, 1, std::string::npos},
  };
  for (const Case& c : cases) {
    const lsp::LineIndex lines(c.text);
    EXPECT_EQ(lsp::OffsetOfPlace(c.text, lines, c.line, c.column), c.offset) << c.line << ":" << c.column;
  }
}

class FindingsOfACheck : public ::testing::Test {
 protected:
  void SetUp() override {
    list_ =
        folder_.Write("yo.txt", test_support::Utf8File({"всё, весь — все, весь", "ёлка, ёлка", "ёлки-палки, ёлки-палки",
                                                        "ещё, ещё", "зелёный, зелёный", "мёд, мёд"}));
  }
  std::vector<lsp::Finding> Check(const std::string& document, const std::string& checked, bool split = true) const {
    yo::CheckRequest request;
    request.textPath = folder_.Path("doc.txt");
    request.text = checked;
    request.yoListPath = list_;
    request.reading = yo::Reading::kPlain;
    request.splitAtHyphen = split;
    request.decideByContext = false;  // as the server asks
    request.wordsInMemory = true;
    request.hitsFile = false;
    request.workFolder = folder_.Root();
    yo::SilentReporter reporter;
    yo::CheckResult result = yo::CheckText(request, reporter);
    yo::FindPlaces(request, result, reporter);
    const lsp::LineIndex lines(checked);
    return lsp::FindingsOf(document, checked, lines, result);
  }
  static std::string Seen(const std::string& document, const lsp::Finding& f) {
    std::string seen = lsp::CodeOf(f.kind) + std::string(" [") + document.substr(f.begin, f.end - f.begin) + "] " +
                       f.word + ">" + f.yoWord + " " + f.message + " |" + f.yoLine + "|";
    for (const lsp::LetterFix& fix : f.fixes)
      seen.append(1, ' ').append(std::to_string(fix.offset)).append(1, '=').append(fix.yo);
    return seen;
  }
  test_support::ScratchFolder folder_;
  std::string list_;
};

TEST_F(FindingsOfACheck, EachPlaceHasItsKindBytesAndLetters) {
  const std::string text = "Все ЕЛКА, зеленый мед. и ел-\nка\n";
  const std::vector<lsp::Finding> findings = Check(text, text);
  std::vector<std::string> seen;
  for (const lsp::Finding& f : findings) seen.push_back(Seen(text, f));
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "yo-homograph [Все] Все>Всё Все → Всё (homograph: все) |всё, весь — все, весь| 4=ё",
                      "yo-sure [ЕЛКА] ЕЛКА>ЁЛКА ЕЛКА → ЁЛКА (no homograph) |ёлка, ёлка| 7=Ё",
                      "yo-sure [зеленый] зеленый>зелёный зеленый → зелёный (no homograph) |зелёный, зелёный| 23=ё",
                      "yo-abbreviation [мед] мед>мёд мед → мёд (abbreviation, left alone) |мёд, мёд| 34=ё",
                  }));
}

TEST_F(FindingsOfACheck, AWordJoinedOverALineEndHasItsLettersOnBothLines) {
  // Kept whole, the word over the line end after its hyphen is one word.
  const std::string text = "ну елки-\nпалки\n";
  std::vector<std::string> seen;
  for (const lsp::Finding& f : Check(text, text, false)) seen.push_back(Seen(text, f));
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "yo-sure [елки-\nпалки] елки-палки>ёлки-палки елки-палки → ёлки-палки (no homograph) "
                      "|ёлки-палки, ёлки-палки| 5=ё"}));
  // Split at its hyphen, neither piece is a word of the list.
  EXPECT_TRUE(Check(text, text, true).empty());
}

TEST_F(FindingsOfACheck, ABlankedDocumentGivesPlacesInTheDocumentItself) {
  const std::string document = "`елка` *Ёлка* и [все](http://все) еще\n";
  const std::string checked = lsp::ProseOf(document, lsp::DocumentKind::kMarkdown);
  std::vector<std::string> seen;
  for (const lsp::Finding& f : Check(document, checked)) seen.push_back(Seen(document, f));
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "yo-homograph [все] все>всё все → всё (homograph: все) |всё, весь — все, весь| 30=ё",
                      "yo-sure [еще] еще>ещё еще → ещё (no homograph) |ещё, ещё| 53=ё",
                  }));
}

}  // namespace
