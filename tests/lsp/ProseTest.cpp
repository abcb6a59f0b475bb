// The prose of marked-up documents: the mark-up blanked, every byte of prose in its place.
#include "lsp/Prose.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lsp::DocumentKind;

// text with each of the pieces (in order, each found after the one before) made spaces,
// its line ends kept.
std::string Blanked(std::string text, const std::vector<std::string>& pieces) {
  std::size_t from = 0;
  for (const std::string& piece : pieces) {
    const std::size_t at = text.find(piece, from);
    if (at == std::string::npos) {
      ADD_FAILURE() << "no \"" << piece << "\" in the text";
      continue;
    }
    for (std::size_t k = at; k < at + piece.size(); ++k)
      if (text[k] != '\n' && text[k] != '\r') text[k] = ' ';
    from = at + piece.size();
  }
  return text;
}

struct Case {
  std::string name;
  std::string text;
  std::vector<std::string> markUp;  // what is blanked, in order
};

void ExpectProse(DocumentKind kind, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string prose = lsp::ProseOf(c.text, kind);
    EXPECT_EQ(prose, Blanked(c.text, c.markUp));
    EXPECT_EQ(prose.size(), c.text.size());
  }
}

TEST(Prose, MarkdownKeepsItsTextAndBlanksCodeLinksAndTags) {
  ExpectProse(
      DocumentKind::kMarkdown,
      {
          {"a heading and emphasis stay", "# Ёлка\n*еще* и __все__\n", {}},
          {"a code span", "Там `еще` и ``a ` b`` тут\n", {"`еще`", "``a ` b``"}},
          {"an unclosed backtick stays", "Там ` еще\n", {}},
          {"a fenced block, its info string too", "до\n```lua\nеще\n```\nпосле\n", {"```lua", "еще", "```"}},
          {"a tilde fence closed by a longer one", "~~~\nеще\n~~~~\nвсе\n", {"~~~", "еще", "~~~~"}},
          {"an unclosed fence runs to the end", "```\nеще\nвсе\n", {"```", "еще", "все"}},
          {"an indented block after a blank line", "текст\n\n    еще\n\tвсе\nтекст\n", {"    еще", "\tвсе"}},
          {"an indented line in a list is prose", "- пункт\n\n    еще\n", {}},
          {"an indented continuation of a paragraph is prose", "текст\n    еще\n", {}},
          {"a link keeps its text",
           "[елка](http://x.ru/елка \"t\") и ![все](img.png)\n",
           {"(http://x.ru/елка \"t\")", "(img.png)"}},
          {"a reference definition", "[1]: http://x.ru/еще\nтекст\n", {"[1]: http://x.ru/еще"}},
          {"a bare URL", "см. https://x.ru/еще, там\n", {"https://x.ru/еще,"}},
          {"tags, with their attributes", "<span title=\"еще\">все</span>\n", {"<span title=\"еще\">", "</span>"}},
          {"a comment over lines", "а <!-- еще\nвсе --> б\n", {"<!-- еще", "все -->"}},
          {"front matter", "---\ntitle: еще\n---\nвсе\n", {"---", "title: еще", "---"}},
          {"an escaped backtick is text", "\\`еще\\`\n", {}},
      });
}

TEST(Prose, LatexKeepsTheTextOfProseCommandsOnly) {
  ExpectProse(
      DocumentKind::kLatex,
      {
          {"a comment", "еще % все\n50\\% еще\n", {"% все", "\\%"}},
          {"a prose command's argument stays", "\\section*{Ёлка} \\emph{еще}\n", {"\\section*", "\\emph"}},
          {"another command's arguments go", "\\label{еще} \\cite[с. 5]{все}\n", {"\\label{еще}", "\\cite[с. 5]{все}"}},
          {"a link's target goes, its text stays", "\\href{http://x/еще}{все}\n", {"\\href{http://x/еще}"}},
          {"nested braces", "\\foo{a{еще}b}все\n", {"\\foo{a{еще}b}"}},
          {"inline and display math",
           "$еще$ и $$все$$ и \\(еще\\) и \\[все\\]\n",
           {"$еще$", "$$все$$", "\\(еще\\)", "\\[все\\]"}},
          {"math environments and verbatim",
           "\\begin{equation}еще\\end{equation}\n\\begin{verbatim}\nвсе\n\\end{verbatim}\n",
           {"\\begin{equation}еще\\end{equation}", "\\begin{verbatim}\nвсе\n\\end{verbatim}"}},
          {"another environment keeps its content",
           "\\begin{quote}\nеще\n\\end{quote}\n",
           {"\\begin{quote}", "\\end{quote}"}},
          {"\\verb", "\\verb|еще| все\n", {"\\verb|еще|"}},
          {"a command with no arguments before text", "{\\bfseries еще}\n", {"\\bfseries"}},
          {"an unclosed dollar is no math", "стоит $5 еще\n", {"$"}},
          {"a symbol command before a Cyrillic letter", "\\ё и \\\\ еще\n", {"\\ё", "\\\\"}},
      });
}

TEST(Prose, HtmlKeepsTheTextBetweenTheTags) {
  ExpectProse(
      DocumentKind::kHtml,
      {
          {"tags and attributes", "<p class=\"еще\">Ёлка</p>\n", {"<p class=\"еще\">", "</p>"}},
          {"a \">\" inside a quoted attribute", "<a title='a > еще'>все</a>\n", {"<a title='a > еще'>", "</a>"}},
          {"code elements go whole",
           "<code>еще</code> <PRE>\nвсе\n</PRE>\n",
           {"<code>еще</code>", "<PRE>\nвсе\n</PRE>"}},
          {"script and style",
           "<script>var еще;</script><style>p{}</style>все\n",
           {"<script>var еще;</script>", "<style>p{}</style>"}},
          {"comments and CDATA", "<!-- еще -->все<![CDATA[еще]]>\n", {"<!-- еще -->", "<![CDATA[еще]]>"}},
          {"character references", "еще&nbsp;все &#1105; &#x451; & a\n", {"&nbsp;", "&#1105;", "&#x451;"}},
          {"a \"<\" that starts no tag", "a < b еще\n", {}},
      });
}

TEST(Prose, PlainTextIsReadWhole) {
  const std::string text = "`еще` <b>все</b> \\emph{x} $y$\n";
  EXPECT_EQ(lsp::ProseOf(text, DocumentKind::kPlain), text);
}

TEST(Prose, TheKindOfADocumentComesFromItsLanguageElseItsName) {
  struct KindCase {
    std::string languageId;
    std::string path;
    DocumentKind kind;
  };
  const std::vector<KindCase> cases = {
      {"markdown", "/a/b.txt", DocumentKind::kMarkdown},
      {"latex", "/a/b", DocumentKind::kLatex},
      {"tex", "/a/b", DocumentKind::kLatex},
      {"html", "/a/b", DocumentKind::kHtml},
      {"plaintext", "/a/b.md", DocumentKind::kMarkdown},
      {"", "/a/b.TEX", DocumentKind::kLatex},
      {"", "/a/b.htm", DocumentKind::kHtml},
      {"", "/a.md/b", DocumentKind::kPlain},
      {"", "/a/b.txt", DocumentKind::kPlain},
      {"rust", "/a/b", DocumentKind::kPlain},
  };
  for (const KindCase& c : cases)
    EXPECT_EQ(lsp::KindOfDocument(c.languageId, c.path), c.kind) << c.languageId << " " << c.path;
}

}  // namespace
