#pragma once
// The prose of a marked-up document. The checker reads a plain text, so the mark-up of
// Markdown, LaTeX and HTML is blanked before the check: every byte that is not prose
// becomes a space, line ends stay where they are, and every byte of the prose keeps its
// offset and its line. The places the check finds are then places in the document itself.
#include <string>
#include <string_view>

namespace lsp {

enum class DocumentKind { kPlain, kMarkdown, kLatex, kHtml };

// The kind of a document by its language identifier, else by its path's extension; plain
// text when neither says.
DocumentKind KindOfDocument(const std::string& languageId, const std::string& path);

// The text with its non-prose bytes blanked (plain text as it is):
// - Markdown: code blocks (fenced and indented), code spans, front matter, HTML tags and
//   comments, link destinations, reference definitions, bare URLs;
// - LaTeX: comments, math, verbatim environments, command names with their arguments,
//   except the text arguments of commands that typeset prose (\emph, \section, ...);
// - HTML: tags with their attributes, comments, character references, and the content of
//   script, style, pre, code, kbd and samp elements.
std::string ProseOf(std::string_view text, DocumentKind kind);

}  // namespace lsp
