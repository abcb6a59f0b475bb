// The server as an editor meets it: the real process, spoken to over its standard input and
// output by a scripted client.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/lsp/LspClient.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ScratchFolder.h"

namespace {

using lsp_test::At;
using lsp_test::json;
using lsp_test::LspClient;
using lsp_test::Span;
using namespace std::chrono_literals;

const std::string kUri = "file:///home/user/story.txt";

class Protocol : public ::testing::Test {
 protected:
  void SetUp() override {
    // всё has a homograph; мёд is also the abbreviation "мед."; the others are sure. In
    // the order lexpand sorts a list.
    list_ = folder_.Write("yo.txt", test_support::Utf8File({"актёр, актёр", "всё, весь — все, весь", "её, она",
                                                            "ёлка, ёлка", "ёлки, ёлка", "ещё, ещё", "мёд, мёд"}));
  }
  std::unique_ptr<LspClient> Start() { return std::make_unique<LspClient>(YOFIND_LSP_EXE, folder_.Root()); }
  json Options(json more = json::object()) const {
    json options = {{"yoList", list_}};
    options.update(more);
    return options;
  }
  // A server started and initialized with the small list.
  std::unique_ptr<LspClient> Ready(const json& capabilities = json::object(), const json& more = json::object()) {
    auto client = Start();
    client->Initialize(capabilities, Options(more));
    return client;
  }
  // What `yofind --plain --restore` makes of text with the same list.
  std::string RestoredByYofind(const std::string& text) const {
    const test_support::CaseFolder run;
    run.Write("story.txt", text);
    const auto result =
        test_support::RunProgram(YOFIND_EXE, {"--plain", "--restore", "--yo-list", list_, "story.txt"}, run);
    EXPECT_EQ(result.status, 0) << result.stdErr;
    return run.Read("story_yo.txt");
  }

  test_support::ScratchFolder folder_;
  std::string list_;
};

// A diagnostic in short: "line:start-end severity code message".
std::string Brief(const json& d) {
  const json& r = d["range"];
  std::string brief =
      std::to_string(r["start"]["line"].get<int>()) + ":" + std::to_string(r["start"]["character"].get<int>()) + "-" +
      std::to_string(r["end"]["character"].get<int>()) + " " + std::to_string(d["severity"].get<int>()) + " " +
      d["code"].get<std::string>() + " " + d["message"].get<std::string>();
  if (r["end"]["line"] != r["start"]["line"]) brief += " (to line " + std::to_string(r["end"]["line"].get<int>()) + ")";
  return brief;
}

std::vector<std::string> Briefs(const json& published) {
  std::vector<std::string> briefs;
  for (const json& d : published["params"]["diagnostics"]) {
    EXPECT_EQ(d["source"], "yofind");
    briefs.push_back(Brief(d));
  }
  return briefs;
}

json CodeActionParams(const std::string& uri, const json& range, json context = {{"diagnostics", json::array()}}) {
  return {{"textDocument", {{"uri", uri}}}, {"range", range}, {"context", context}};
}

const json* ActionTitled(const json& actions, const std::string& title) {
  for (const json& action : actions)
    if (action["title"] == title) return &action;
  return nullptr;
}

TEST_F(Protocol, InitializeAnswersWithTheCapabilities) {
  auto client = Start();
  const json response = client->Initialize(json::object(), Options());
  const json& capabilities = response["result"]["capabilities"];
  EXPECT_EQ(capabilities["positionEncoding"], "utf-16");
  EXPECT_EQ(capabilities["textDocumentSync"]["openClose"], true);
  EXPECT_EQ(capabilities["textDocumentSync"]["change"], 2);
  EXPECT_EQ(capabilities["hoverProvider"], true);
  EXPECT_EQ(capabilities["codeActionProvider"]["codeActionKinds"], json({"quickfix", "source.fixAll.yofind"}));
  EXPECT_EQ(response["result"]["serverInfo"]["name"], "yofind-lsp");
}

TEST_F(Protocol, PositionEncodingIsTheFirstOfferedThatTheServerHas) {
  struct Case {
    json capabilities;
    std::string chosen;
    bool extension;  // answered in clangd's offsetEncoding too
  };
  const std::vector<Case> cases = {
      {json::object(), "utf-16", false},
      {{{"general", {{"positionEncodings", {"utf-8"}}}}}, "utf-8", false},
      {{{"general", {{"positionEncodings", {"utf-32", "utf-16"}}}}}, "utf-32", false},
      {{{"general", {{"positionEncodings", {"utf-7", "utf-8", "utf-16"}}}}}, "utf-8", false},
      {{{"general", {{"positionEncodings", {"latin-1"}}}}}, "utf-16", false},
      {{{"offsetEncoding", {"utf-8", "utf-16"}}}, "utf-8", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capabilities.dump());
    auto client = Start();
    const json response = client->Initialize(c.capabilities, Options());
    EXPECT_EQ(response["result"]["capabilities"]["positionEncoding"], c.chosen);
    EXPECT_EQ(response["result"].contains("offsetEncoding"), c.extension);
    if (c.extension) {
      EXPECT_EQ(response["result"]["offsetEncoding"], c.chosen);
    }
  }
}

TEST_F(Protocol, DiagnosticsTellEachPlaceItsYoFormAndWhy) {
  auto client = Ready();
  client->Open(kUri, "Елка, еще елка!\nВсе ее ждали; мед. и мед\nкот\n");
  const auto published = client->Diagnostics(kUri, 1);
  ASSERT_TRUE(published) << client->StdErr();
  EXPECT_EQ(Briefs(*published), (std::vector<std::string>{
                                    "0:0-4 2 yo-sure Елка → Ёлка (no homograph)",
                                    "0:6-9 2 yo-sure еще → ещё (no homograph)",
                                    "0:10-14 2 yo-sure елка → ёлка (no homograph)",
                                    "1:0-3 3 yo-homograph Все → Всё (homograph: все)",
                                    "1:4-6 2 yo-sure ее → её (no homograph)",
                                    "1:14-17 4 yo-abbreviation мед → мёд (abbreviation, left alone)",
                                    "1:21-24 2 yo-sure мед → мёд (no homograph)",
                                }));
  EXPECT_EQ((*published)["params"]["diagnostics"][0]["data"]["yo"], "Ёлка");
}

TEST_F(Protocol, RangesCountTheNegotiatedUnitsOnALineWithCharactersOutsideTheBmp) {
  // "😀" and "𝔸" are one code point, two UTF-16 units and four UTF-8 bytes each.
  const std::string text = "😀😀 елка и 𝔸 еще\n";
  struct Case {
    std::string encoding;
    std::vector<std::string> diagnostics;
    json cursor;  // on the "е" of "еще"
  };
  const std::vector<Case> cases = {
      {"utf-16",
       {"0:5-9 2 yo-sure елка → ёлка (no homograph)", "0:15-18 2 yo-sure еще → ещё (no homograph)"},
       At(0, 15)},
      {"utf-8",
       {"0:9-17 2 yo-sure елка → ёлка (no homograph)", "0:26-32 2 yo-sure еще → ещё (no homograph)"},
       At(0, 26)},
      {"utf-32",
       {"0:3-7 2 yo-sure елка → ёлка (no homograph)", "0:12-15 2 yo-sure еще → ещё (no homograph)"},
       At(0, 12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    auto client = Ready({{"general", {{"positionEncodings", {c.encoding}}}}});
    client->Open(kUri, text);
    const auto published = client->Diagnostics(kUri, 1);
    ASSERT_TRUE(published) << client->StdErr();
    EXPECT_EQ(Briefs(*published), c.diagnostics);
    const auto hover = client->Call("textDocument/hover", {{"textDocument", {{"uri", kUri}}}, {"position", c.cursor}});
    ASSERT_TRUE(hover);
    EXPECT_EQ((*hover)["result"]["range"], (*published)["params"]["diagnostics"][1]["range"]);
    // The quick fix there, applied in the same units, changes the right letter.
    const auto actions =
        client->Call("textDocument/codeAction", CodeActionParams(kUri, {{"start", c.cursor}, {"end", c.cursor}}));
    ASSERT_TRUE(actions);
    const json* fix = ActionTitled((*actions)["result"], "Put ё: ещё");
    ASSERT_NE(fix, nullptr) << actions->dump();
    EXPECT_EQ(lsp_test::AppliedEdits(text, lsp_test::EditsFor((*fix)["edit"], kUri), c.encoding), "😀😀 елка и 𝔸 ещё\n");
  }
}

TEST_F(Protocol, IncrementalAndFullChangesAreCheckedAgain) {
  auto client = Ready();
  client->Open(kUri, "😀 кот\nещё нет\n");
  const auto first = client->Diagnostics(kUri, 1);
  ASSERT_TRUE(first) << client->StdErr();
  EXPECT_TRUE(Briefs(*first).empty());

  struct Step {
    json changes;
    std::vector<std::string> diagnostics;
  };
  const std::vector<Step> steps = {
      // After the emoji's two UTF-16 units and the space.
      {json::array({{{"range", Span(0, 3, 0, 3)}, {"text", "елка "}}}), {"0:3-7 2 yo-sure елка → ёлка (no homograph)"}},
      // Two changes at once, the second counted in the text the first made.
      {json::array({{{"range", Span(1, 0, 1, 3)}, {"text", "еще"}}, {{"range", Span(0, 0, 0, 0)}, {"text", "все\n"}}}),
       {"0:0-3 3 yo-homograph все → всё (homograph: все; context: е, alone in its sentence)",
        "1:3-7 2 yo-sure елка → ёлка (no homograph)", "2:0-3 2 yo-sure еще → ещё (no homograph)"}},
      // A deletion across a line end, the emoji's two units with it.
      {json::array({{{"range", Span(0, 3, 1, 2)}, {"text", ""}}}),
       {"0:0-3 3 yo-homograph все → всё (homograph: все)", "0:4-8 2 yo-sure елка → ёлка (no homograph)",
        "1:0-3 2 yo-sure еще → ещё (no homograph)"}},
      // The whole text.
      {json::array({{{"text", "мед\n"}}}), {"0:0-3 2 yo-sure мед → мёд (no homograph)"}},
  };
  int version = 1;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.changes.dump());
    ++version;
    client->Notify("textDocument/didChange",
                   {{"textDocument", {{"uri", kUri}, {"version", version}}}, {"contentChanges", step.changes}});
    const auto published = client->Diagnostics(kUri, version);
    ASSERT_TRUE(published) << client->StdErr();
    EXPECT_EQ(Briefs(*published), step.diagnostics);
  }
}

TEST_F(Protocol, QuickFixesPutYoInOnePlaceAndInEverySureWord) {
  const std::string text = "Елка, еще елка!\nВсе ее ждали; мед. и мед\n";
  auto client = Ready();
  client->Open(kUri, text);
  const auto published = client->Diagnostics(kUri, 1);
  ASSERT_TRUE(published) << client->StdErr();
  const json& diagnostics = (*published)["params"]["diagnostics"];

  // On "еще": its own fix, with its diagnostic, and the fix of the whole document.
  const auto onWord = client->Call("textDocument/codeAction", CodeActionParams(kUri, Span(0, 7, 0, 7)));
  ASSERT_TRUE(onWord);
  const json& actions = (*onWord)["result"];
  ASSERT_EQ(actions.size(), 2u) << actions.dump();
  EXPECT_EQ(actions[0]["title"], "Put ё: ещё");
  EXPECT_EQ(actions[0]["kind"], "quickfix");
  EXPECT_EQ(actions[0]["isPreferred"], true);
  EXPECT_EQ(actions[0]["diagnostics"], json::array({diagnostics[1]}));
  EXPECT_EQ(lsp_test::EditsFor(actions[0]["edit"], kUri),
            json::array({{{"range", Span(0, 8, 0, 9)}, {"newText", "ё"}}}));
  EXPECT_EQ(actions[1]["title"], "Put ё in every sure word of the document");
  EXPECT_EQ(actions[1]["kind"], "quickfix");
  // The whole document's fix is what yofind --plain --restore makes of the text.
  EXPECT_EQ(lsp_test::AppliedEdits(text, lsp_test::EditsFor(actions[1]["edit"], kUri), "utf-16"),
            RestoredByYofind(text));

  // A homograph has its fix too, not preferred; an abbreviation's fix is offered for it alone.
  const auto onHomograph = client->Call("textDocument/codeAction", CodeActionParams(kUri, Span(1, 1, 1, 1)));
  ASSERT_TRUE(onHomograph);
  ASSERT_GE((*onHomograph)["result"].size(), 1u);
  EXPECT_EQ((*onHomograph)["result"][0]["title"], "Put ё: Всё");
  EXPECT_EQ((*onHomograph)["result"][0]["isPreferred"], false);
  // Away from every word: nothing, unless the client asks for the fixes of the whole file.
  const auto away = client->Call("textDocument/codeAction", CodeActionParams(kUri, Span(1, 8, 1, 8)));
  ASSERT_TRUE(away);
  EXPECT_EQ((*away)["result"], json::array());
  const auto fixAll = client->Call("textDocument/codeAction",
                                   CodeActionParams(kUri, Span(1, 8, 1, 8),
                                                    {{"diagnostics", json::array()}, {"only", {"source.fixAll"}}}));
  ASSERT_TRUE(fixAll);
  ASSERT_EQ((*fixAll)["result"].size(), 1u);
  EXPECT_EQ((*fixAll)["result"][0]["kind"], "source.fixAll.yofind");
  EXPECT_EQ((*fixAll)["result"][0]["edit"], actions[1]["edit"]);
  // Only quick fixes asked for: no source action, and the quick fixes still come.
  const auto quickOnly =
      client->Call("textDocument/codeAction",
                   CodeActionParams(kUri, Span(0, 7, 0, 7), {{"diagnostics", json::array()}, {"only", {"quickfix"}}}));
  ASSERT_TRUE(quickOnly);
  EXPECT_EQ((*quickOnly)["result"], actions);
}

// A homograph its sentence reads as the word with "ё" says so, its fix is the preferred one,
// and the fix of the whole document takes it, as `yofind --restore` does.
TEST_F(Protocol, AHomographReadAsYoHasItsReadingAndAPreferredFix) {
  const std::string text = "Это все равно, а все люди здесь.\n";
  auto client = Ready();
  client->Open(kUri, text);
  const auto published = client->Diagnostics(kUri, 1);
  ASSERT_TRUE(published) << client->StdErr();
  EXPECT_EQ(Briefs(*published),
            (std::vector<std::string>{"0:4-7 3 yo-homograph все → всё (homograph: все; context: ё, after «Это»)",
                                      "0:17-20 3 yo-homograph все → всё (homograph: все; context: е, before «люди»)"}));
  for (const auto& [column, preferred] : {std::pair{5, true}, std::pair{18, false}}) {
    const auto actions = client->Call("textDocument/codeAction", CodeActionParams(kUri, Span(0, column, 0, column)));
    ASSERT_TRUE(actions);
    ASSERT_GE((*actions)["result"].size(), 1u) << (*actions)["result"].dump();
    EXPECT_EQ((*actions)["result"][0]["title"], "Put ё: всё");
    EXPECT_EQ((*actions)["result"][0]["isPreferred"], preferred) << column;
  }
  const auto fixAll = client->Call("textDocument/codeAction",
                                   CodeActionParams(kUri, Span(0, 0, 0, 0),
                                                    {{"diagnostics", json::array()}, {"only", {"source.fixAll"}}}));
  ASSERT_TRUE(fixAll);
  ASSERT_EQ((*fixAll)["result"].size(), 1u);
  const std::string fixed =
      lsp_test::AppliedEdits(text, lsp_test::EditsFor((*fixAll)["result"][0]["edit"], kUri), "utf-16");
  EXPECT_EQ(fixed, "Это всё равно, а все люди здесь.\n");
  EXPECT_EQ(fixed, RestoredByYofind(text));
}

TEST_F(Protocol, WorkspaceEditsNameTheDocumentsVersionWhenTheClientTakesThem) {
  auto client = Ready({{"workspace", {{"workspaceEdit", {{"documentChanges", true}}}}}});
  client->Open(kUri, "кот\n", 7);
  ASSERT_TRUE(client->Diagnostics(kUri, 7));
  client->Notify("textDocument/didChange", {{"textDocument", {{"uri", kUri}, {"version", 8}}},
                                            {"contentChanges", json::array({{{"text", "елка\n"}}})}});
  ASSERT_TRUE(client->Diagnostics(kUri, 8));
  const auto actions = client->Call("textDocument/codeAction", CodeActionParams(kUri, Span(0, 0, 0, 0)));
  ASSERT_TRUE(actions);
  ASSERT_FALSE((*actions)["result"].empty());
  const json& edit = (*actions)["result"][0]["edit"];
  ASSERT_TRUE(edit.contains("documentChanges")) << edit.dump();
  EXPECT_EQ(edit["documentChanges"][0]["textDocument"], json({{"uri", kUri}, {"version", 8}}));
  EXPECT_EQ(edit["documentChanges"][0]["edits"], json::array({{{"range", Span(0, 0, 0, 1)}, {"newText", "ё"}}}));
}

TEST_F(Protocol, HoverShowsTheYoLineOfTheWordUnderTheCursor) {
  struct Case {
    json capabilities;
    std::string kind;
    std::string value;
  };
  const std::vector<Case> cases = {
      {json::object(), "plaintext", "Все → Всё (homograph: все)\n\nё line: всё, весь — все, весь"},
      {{{"textDocument", {{"hover", {{"contentFormat", {"markdown", "plaintext"}}}}}}},
       "markdown",
       "Все → Всё (homograph: все)\n\nё line: `всё, весь — все, весь`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    auto client = Ready(c.capabilities);
    client->Open(kUri, "кот Все\n");
    ASSERT_TRUE(client->Diagnostics(kUri, 1));
    for (const int character : {4, 6}) {
      const auto hover =
          client->Call("textDocument/hover", {{"textDocument", {{"uri", kUri}}}, {"position", At(0, character)}});
      ASSERT_TRUE(hover);
      EXPECT_EQ((*hover)["result"]["contents"], json({{"kind", c.kind}, {"value", c.value}}));
      EXPECT_EQ((*hover)["result"]["range"], Span(0, 4, 0, 7));
    }
    // Beside the word, and after it: nothing.
    for (const int character : {1, 3, 7}) {
      const auto hover =
          client->Call("textDocument/hover", {{"textDocument", {{"uri", kUri}}}, {"position", At(0, character)}});
      ASSERT_TRUE(hover);
      EXPECT_TRUE((*hover)["result"].is_null()) << character;
    }
  }
}

TEST_F(Protocol, SettingsChooseTheKindsShownHyphensAndTheList) {
  const std::string text = "все елка-палка мед. и\n";
  auto client = Ready(json::object(), {{"kinds", {"homograph"}}});
  client->Open(kUri, text);
  const auto homographsOnly = client->Diagnostics(kUri, 1);
  ASSERT_TRUE(homographsOnly) << client->StdErr();
  EXPECT_EQ(Briefs(*homographsOnly), (std::vector<std::string>{"0:0-3 3 yo-homograph все → всё (homograph: все)"}));

  struct Step {
    json settings;
    std::vector<std::string> diagnostics;
  };
  const std::string other = folder_.Write("other.txt", test_support::Utf8File({"палкё, палкё"}));
  const std::vector<Step> steps = {
      {{{"yofind", {{"kinds", {"sure", "abbreviation"}}}}},
       {"0:4-8 2 yo-sure елка → ёлка (no homograph)",
        "0:15-18 4 yo-abbreviation мед → мёд (abbreviation, left alone)"}},
      // Kept whole, "елка-палка" is no word of the list.
      {{{"yofind", {{"splitAtHyphen", false}}}}, {"0:15-18 4 yo-abbreviation мед → мёд (abbreviation, left alone)"}},
      // Another list; the settings given before stay.
      {{{"yofind", {{"splitAtHyphen", true}, {"yoList", other}}}}, {}},
      {{{"yofind", {{"kinds", {"sure"}}, {"yoList", other}}}}, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.settings.dump());
    client->Notify("workspace/didChangeConfiguration", {{"settings", step.settings}});
    const auto published = client->Diagnostics(kUri, 1);
    ASSERT_TRUE(published) << client->StdErr();
    EXPECT_EQ(Briefs(*published), step.diagnostics);
  }
  // The other list has "палкё" for "палке" only: nothing here.  A setting of the wrong
  // type is shown, and leaves the setting as it was.
  client->Notify("workspace/didChangeConfiguration",
                 {{"settings", {{"yofind", {{"kinds", "all"}, {"yoList", list_}}}}}});
  const auto shown = client->Take([](const json& m) { return m.value("method", "") == "window/showMessage"; });
  ASSERT_TRUE(shown);
  EXPECT_EQ((*shown)["params"]["type"], 2);
  EXPECT_NE((*shown)["params"]["message"].get<std::string>().find("kinds"), std::string::npos);
  const auto withFirstList = client->Diagnostics(kUri, 1);
  ASSERT_TRUE(withFirstList);
  EXPECT_EQ(Briefs(*withFirstList), (std::vector<std::string>{"0:4-8 2 yo-sure елка → ёлка (no homograph)"}));
}

TEST_F(Protocol, AListThatCannotBeOpenedIsShownAndTheServerGoesOn) {
  auto client = Start();
  client->Initialize(json::object(), {{"yoList", folder_.Path("missing.txt")}});
  const auto shown = client->Take([](const json& m) { return m.value("method", "") == "window/showMessage"; });
  ASSERT_TRUE(shown);
  EXPECT_EQ((*shown)["params"]["type"], 1);
  EXPECT_NE((*shown)["params"]["message"].get<std::string>().find("missing.txt"), std::string::npos);
  client->Open(kUri, "елка\n");
  const auto none = client->Diagnostics(kUri, 1);
  ASSERT_TRUE(none);
  EXPECT_TRUE(Briefs(*none).empty());
  client->Notify("workspace/didChangeConfiguration", {{"settings", {{"yoList", list_}}}});
  const auto found = client->Diagnostics(kUri, 1);
  ASSERT_TRUE(found) << client->StdErr();
  EXPECT_EQ(Briefs(*found), (std::vector<std::string>{"0:0-4 2 yo-sure елка → ёлка (no homograph)"}));
}

TEST_F(Protocol, MarkedUpDocumentsAreCheckedInTheirProseOnly) {
  struct Case {
    std::string uri;
    std::string languageId;
    std::string text;
    std::vector<std::string> diagnostics;
  };
  const std::vector<Case> cases = {
      {"file:///d/notes.md",
       "markdown",
       "# Елка\n\nТам `еще` и [елка](http://x/елка).\n\n```\nеще\n```\n\n    еще в коде\n\n<span "
       "title=\"еще\">все</span>\n",
       {"0:2-6 2 yo-sure Елка → Ёлка (no homograph)", "2:13-17 2 yo-sure елка → ёлка (no homograph)",
        "10:18-21 3 yo-homograph все → всё (homograph: все; context: е, alone in its sentence)"}},
      // Found by the extension when the language is not one the server knows.
      {"file:///d/paper.tex",
       "",
       "\\section{Елка} \\label{еще} % еще\nТекст $еще$ и \\emph{все}.\n\\begin{verbatim}\nеще\n\\end{verbatim}\n",
       {"0:9-13 2 yo-sure Елка → Ёлка (no homograph)",
        "1:20-23 3 yo-homograph все → всё (homograph: все; context: е, before «}»)"}},
      {"file:///d/page.html",
       "html",
       "<p class=\"еще\">Елка &amp; все</p>\n<script>var еще = 1;</script>\n<!-- еще -->\n<pre>еще</pre>\n",
       {"0:15-19 2 yo-sure Елка → Ёлка (no homograph)", "0:26-29 3 yo-homograph все → всё (homograph: все)"}},
  };
  auto client = Ready();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uri);
    client->Open(c.uri, c.text, 1, c.languageId);
    const auto published = client->Diagnostics(c.uri, 1);
    ASSERT_TRUE(published) << client->StdErr();
    EXPECT_EQ(Briefs(*published), c.diagnostics);
  }
}

TEST_F(Protocol, TheCorpusReadingReadsTxtDocumentsWhenAskedFor) {
  const std::string text = "Мы [еще] видели {елку} и ©все®.\n";
  struct Case {
    std::string reading;
    std::string uri;
    std::vector<std::string> diagnostics;
  };
  const std::vector<Case> cases = {
      {"plain",
       "file:///d/a.txt",
       {"0:4-7 2 yo-sure еще → ещё (no homograph)", "0:26-29 3 yo-homograph все → всё (homograph: все)"}},
      // The deletion is not read.
      {"corpus", "file:///d/a.txt", {"0:26-29 3 yo-homograph все → всё (homograph: все)"}},
      {"corpus",
       "file:///d/a.md",
       {"0:4-7 2 yo-sure еще → ещё (no homograph)", "0:26-29 3 yo-homograph все → всё (homograph: все)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reading + " " + c.uri);
    auto client = Ready(json::object(), {{"reading", c.reading}});
    client->Open(c.uri, text);
    const auto published = client->Diagnostics(c.uri, 1);
    ASSERT_TRUE(published) << client->StdErr();
    EXPECT_EQ(Briefs(*published), c.diagnostics);
  }
}

TEST_F(Protocol, ALongDocumentChangedInPlacesGivesWhatACheckOfTheWholeGives) {
  // Long enough for many pieces: a change is read again in its piece alone.
  std::string text;
  for (int k = 0; k < 6000; ++k)
    text += "строка " + std::to_string(k) + (k % 7 == 0 ? " елка и все" : " кот") + (k % 50 == 0 ? " пере-\nнос" : "") +
            "\n";
  auto client = Ready();
  client->Open(kUri, text);
  ASSERT_TRUE(client->Diagnostics(kUri, 1)) << client->StdErr();
  const std::vector<json> changes = {
      {{"range", Span(3000, 0, 3000, 0)}, {"text", "еще "}},
      {{"range", Span(10, 0, 12, 0)}, {"text", ""}},
      {{"range", Span(5000, 3, 5000, 3)}, {"text", "\n\nмед\n"}},
  };
  std::string expected = text;
  int version = 1;
  json last;
  for (const json& change : changes) {
    ++version;
    client->Notify("textDocument/didChange", {{"textDocument", {{"uri", kUri}, {"version", version}}},
                                              {"contentChanges", json::array({change})}});
    const auto published = client->Diagnostics(kUri, version);
    ASSERT_TRUE(published) << client->StdErr();
    last = *published;
    expected = lsp_test::AppliedEdits(expected,
                                      json::array({{{"range", change["range"]}, {"newText", change["text"]}}}),
                                      "utf-16");
  }
  auto fresh = Ready();
  fresh->Open(kUri, expected, version);
  const auto whole = fresh->Diagnostics(kUri, version);
  ASSERT_TRUE(whole);
  EXPECT_GT(Briefs(*whole).size(), 1500u);
  EXPECT_EQ(Briefs(last), Briefs(*whole));
}

TEST_F(Protocol, ChangesInQuickSuccessionEndWithTheDiagnosticsOfTheLastOne) {
  std::string text;
  for (int k = 0; k < 20000; ++k) text += "елка и кот\n";
  auto client = Ready(json::object(), {{"debounceMs", 0}});
  client->Open(kUri, text);
  for (int version = 2; version <= 30; ++version)
    client->Notify("textDocument/didChange",
                   {{"textDocument", {{"uri", kUri}, {"version", version}}},
                    {"contentChanges", json::array({{{"range", Span(0, 0, 0, 0)}, {"text", "еще\n"}}})}});
  const auto last = client->Diagnostics(kUri, 30, 30s);
  ASSERT_TRUE(last) << client->StdErr();
  EXPECT_EQ((*last)["params"]["diagnostics"].size(), 20000u + 29u);
  // No diagnostics of an older version come after those of a newer one.
  int64_t newest = 0;
  client->ReadFor(200ms);
  for (const json& m : client->Seen()) {
    if (m.value("method", "") != "textDocument/publishDiagnostics") continue;
    const int64_t version = m["params"]["version"].get<int64_t>();
    EXPECT_GE(version, newest);
    newest = version;
  }
  EXPECT_EQ(newest, 30);
}

// ---------------------------------------------------------------- bad input

std::string Framed(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST_F(Protocol, BadInputGetsTheProtocolsAnswerAndTheServerGoesOn) {
  struct Case {
    std::string name;
    std::string bytes;
    std::optional<int> errorCode;  // the answer it gets, if it gets one
    json id;                       // of that answer
  };
  const std::string hoverOfUnknown =
      R"({"jsonrpc":"2.0","id":"u","method":"textDocument/hover","params":{"textDocument":{"uri":"file:///never"},"position":{"line":0,"character":0}}})";
  const std::vector<Case> cases = {
      {"not JSON", Framed("{\"jsonrpc\": \"2.0\", \"id\": 5, "), -32700, nullptr},
      {"not an object", Framed("[1, 2]"), -32600, nullptr},
      {"an array nested a million deep", Framed(std::string(1000000, '[') + std::string(1000000, ']')), -32600,
       nullptr},
      {"invalid UTF-8 in a string", Framed("{\"jsonrpc\":\"2.0\",\"method\":\"x\",\"params\":\"\xff\"}"), -32700,
       nullptr},
      {"an id that is an object", Framed(R"({"jsonrpc":"2.0","id":{},"method":"shutdown"})"), -32600, nullptr},
      {"a method that is a number", Framed(R"({"jsonrpc":"2.0","id":6,"method":7})"), -32600, 6},
      {"an unknown request", Framed(R"({"jsonrpc":"2.0","id":7,"method":"textDocument/rename","params":{}})"), -32601,
       7},
      {"an unknown $/ request", Framed(R"({"jsonrpc":"2.0","id":8,"method":"$/unknown"})"), -32601, 8},
      {"a request with params of the wrong shape",
       Framed(R"({"jsonrpc":"2.0","id":9,"method":"textDocument/hover","params":{"textDocument":3}})"), -32602, 9},
      {"initialize again", Framed(R"({"jsonrpc":"2.0","id":10,"method":"initialize","params":{"capabilities":{}}})"),
       -32600, 10},
      {"an unknown notification", Framed(R"({"jsonrpc":"2.0","method":"custom/notice","params":{}})"), std::nullopt,
       nullptr},
      {"a change of a document never opened",
       Framed(
           R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///never","version":2},"contentChanges":[{"text":"x"}]}})"),
       std::nullopt, nullptr},
      {"an open without its text",
       Framed(R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///x"}}})"),
       std::nullopt, nullptr},
      {"a header without Content-Length", "Content-Type: application/json\r\n\r\n{}", std::nullopt, nullptr},
      {"a Content-Length that is no number", "Content-Length: twelve\r\n\r\n{\"a\":1}", std::nullopt, nullptr},
      {"garbage before a header", "\x01\x02 hello\r\n", std::nullopt, nullptr},
      // Too short a length: the rest of the body runs into the next header.
      {"a Content-Length too short", "Content-Length: 10\r\n\r\n" + std::string(R"({"jsonrpc":"2.0","method":"x"})"),
       -32700, nullptr},
      {"a negative Content-Length", "Content-Length: -5\r\n\r\n", std::nullopt, nullptr},
      {"a response to nothing", Framed(R"({"jsonrpc":"2.0","id":99,"result":null})"), std::nullopt, nullptr},
  };
  auto client = Ready();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    client->SendRaw(c.bytes);
    // The server still answers: a request about a document it was never told of gets no hover.
    client->SendRaw(Framed(hoverOfUnknown));
    const auto answer = client->Take([](const json& m) { return m.value("id", json()) == "u"; });
    ASSERT_TRUE(answer) << client->StdErr();
    EXPECT_TRUE((*answer)["result"].is_null()) << answer->dump();
    if (c.errorCode) {
      const auto error = client->Take([](const json& m) { return m.contains("error"); }, 1s);
      ASSERT_TRUE(error);
      EXPECT_EQ((*error)["error"]["code"], *c.errorCode) << error->dump();
      EXPECT_EQ((*error)["id"], c.id);
    }
  }
  // Nothing else answered an error meanwhile.
  client->ReadFor(100ms);
  EXPECT_FALSE(client->Take([](const json& m) { return m.contains("error"); }, 0ms));
  const auto shutdown = client->Call("shutdown", nullptr);
  ASSERT_TRUE(shutdown);
  EXPECT_TRUE((*shutdown)["result"].is_null());
  client->Notify("exit", nullptr);
  EXPECT_EQ(client->WaitForExit(), 0);
}

TEST_F(Protocol, AMessageLargerThanTheCapIsSkipped) {
  auto client = Ready();
  const std::size_t huge = (64u << 20) + 1;
  std::string message = "Content-Length: " + std::to_string(huge) + "\r\n\r\n";
  message += std::string(huge, ' ');
  client->SendRaw(message);
  const auto answer =
      client->Call("textDocument/hover", {{"textDocument", {{"uri", kUri}}}, {"position", At(0, 0)}}, 30s);
  ASSERT_TRUE(answer) << client->StdErr();
  EXPECT_TRUE((*answer)["result"].is_null());
  const auto logged = client->Take([](const json& m) {
    return m.value("method", "") == "window/logMessage" &&
           m["params"]["message"].get<std::string>().find("67108865 bytes") != std::string::npos;
  });
  EXPECT_TRUE(logged);
}

TEST_F(Protocol, BeforeInitializeRequestsAreRefusedAndNotificationsDropped) {
  auto client = Start();
  client->Open(kUri, "елка\n");
  const auto hover = client->Call("textDocument/hover", {{"textDocument", {{"uri", kUri}}}, {"position", At(0, 0)}});
  ASSERT_TRUE(hover);
  EXPECT_EQ((*hover)["error"]["code"], -32002);
  const auto shutdown = client->Call("shutdown", nullptr);
  ASSERT_TRUE(shutdown);
  EXPECT_EQ((*shutdown)["error"]["code"], -32002);
  client->Initialize(json::object(), Options());
  // The document opened before initialize was not kept.
  client->ReadFor(300ms);
  EXPECT_FALSE(client->Diagnostics(kUri, 1, 0ms));
  const auto after = client->Call("textDocument/hover", {{"textDocument", {{"uri", kUri}}}, {"position", At(0, 0)}});
  ASSERT_TRUE(after);
  EXPECT_TRUE((*after)["result"].is_null());
}

TEST_F(Protocol, TheServerEndsAsTheProtocolSays) {
  struct Case {
    std::string name;
    bool shutdown;
    bool exit;  // else the input is closed
    int status;
  };
  const std::vector<Case> cases = {
      {"shutdown, exit", true, true, 0},
      {"exit without shutdown", false, true, 1},
      {"shutdown, then the input closes", true, false, 0},
      {"the input closes", false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto client = Ready();
    client->Open(kUri, "елка\n");
    if (c.shutdown) {
      const auto answer = client->Call("shutdown", nullptr);
      ASSERT_TRUE(answer);
      EXPECT_TRUE((*answer)["result"].is_null());
      // After shutdown a request is refused.
      const auto late = client->Call("textDocument/hover", {{"textDocument", {{"uri", kUri}}}, {"position", At(0, 0)}});
      ASSERT_TRUE(late);
      EXPECT_EQ((*late)["error"]["code"], -32600);
    }
    if (c.exit)
      client->Notify("exit", nullptr);
    else
      client->CloseInput();
    EXPECT_EQ(client->WaitForExit(), c.status);
  }
}

TEST_F(Protocol, AClosedDocumentHasItsDiagnosticsCleared) {
  auto client = Ready();
  client->Open(kUri, "елка\n");
  ASSERT_TRUE(client->Diagnostics(kUri, 1));
  client->Notify("textDocument/didClose", {{"textDocument", {{"uri", kUri}}}});
  const auto cleared = client->Take([](const json& m) {
    return m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["diagnostics"].empty();
  });
  ASSERT_TRUE(cleared);
  const auto hover = client->Call("textDocument/hover", {{"textDocument", {{"uri", kUri}}}, {"position", At(0, 1)}});
  ASSERT_TRUE(hover);
  EXPECT_TRUE((*hover)["result"].is_null());
}

}  // namespace
