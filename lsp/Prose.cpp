#include "lsp/Prose.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "lsp/Positions.h"
#include "lsp/Uri.h"

namespace lsp {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiAlnum(char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9'); }
bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool StartsWith(std::string_view text, std::size_t at, std::string_view prefix) {
  return at <= text.size() && text.substr(at, prefix.size()) == prefix;
}

bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view lowerPrefix) {
  return at <= text.size() && Lower(text.substr(at, lowerPrefix.size())) == lowerPrefix;
}

// Spaces in place of [begin, end) of out, line ends kept.
void Blank(std::string& out, std::size_t begin, std::size_t end) {
  end = std::min(end, out.size());
  for (std::size_t k = begin; k < end; ++k)
    if (out[k] != '\n' && out[k] != '\r') out[k] = ' ';
}

// ---------------------------------------------------------------- Markdown

struct Fence {
  char mark = 0;
  std::size_t length = 0;
};

std::size_t IndentOf(std::string_view line) {
  std::size_t columns = 0;
  for (const char c : line) {
    if (c == ' ')
      ++columns;
    else if (c == '\t')
      columns += 4 - columns % 4;
    else
      break;
  }
  return columns;
}

std::string_view TrimmedLine(std::string_view line) {
  while (!line.empty() && IsSpace(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsSpace(line.back())) line.remove_suffix(1);
  return line;
}

// A fence line: at least three "`" or "~" (a "`" fence's info string has no "`").
bool OpensFence(std::string_view line, Fence& fence) {
  line = TrimmedLine(line);
  if (line.empty() || (line[0] != '`' && line[0] != '~')) return false;
  const std::size_t length = line.find_first_not_of(line[0]);
  const std::size_t run = length == std::string_view::npos ? line.size() : length;
  if (run < 3) return false;
  if (line[0] == '`' && line.find('`', run) != std::string_view::npos) return false;
  fence = Fence{line[0], run};
  return true;
}

bool ClosesFence(std::string_view line, const Fence& fence) {
  if (IndentOf(line) >= 4) return false;
  line = TrimmedLine(line);
  return line.size() >= fence.length && line.find_first_not_of(fence.mark) == std::string_view::npos;
}

bool IsListItem(std::string_view line) {
  line = TrimmedLine(line);
  if (line.size() >= 2 && (line[0] == '-' || line[0] == '*' || line[0] == '+') && IsSpace(line[1])) return true;
  std::size_t digits = 0;
  while (digits < line.size() && digits < 9 && line[digits] >= '0' && line[digits] <= '9') ++digits;
  return digits > 0 && digits + 1 < line.size() && (line[digits] == '.' || line[digits] == ')') &&
         IsSpace(line[digits + 1]);
}

// "[label]: destination": a link reference definition.
bool IsReferenceDefinition(std::string_view line) {
  if (IndentOf(line) >= 4) return false;
  line = TrimmedLine(line);
  if (line.empty() || line[0] != '[') return false;
  const std::size_t close = line.find("]:");
  return close != std::string_view::npos && close > 1 && line.substr(1, close - 1).find(']') == std::string_view::npos;
}

bool StartsUrl(std::string_view text, std::size_t at, std::size_t lineBegin) {
  if (at > lineBegin && IsAsciiAlnum(text[at - 1])) return false;
  return StartsWithNoCase(text, at, "http://") || StartsWithNoCase(text, at, "https://") ||
         StartsWithNoCase(text, at, "ftp://") || StartsWithNoCase(text, at, "www.");
}

// The inline mark-up of one line [begin, end) of a paragraph.
void BlankMarkdownInline(std::string_view text, std::size_t begin, std::size_t end, std::string& out, bool& inComment) {
  const std::string_view line = text.substr(0, end);
  for (std::size_t i = begin; i < end;) {
    if (inComment) {
      const std::size_t close = line.find("-->", i);
      const std::size_t stop = close == std::string_view::npos ? end : close + 3;
      Blank(out, i, stop);
      inComment = close == std::string_view::npos;
      i = stop;
      continue;
    }
    const char c = text[i];
    if (c == '\\' && i + 1 < end) {
      i += 1 + SequenceLength(static_cast<unsigned char>(text[i + 1]));
      continue;
    }
    if (c == '`') {
      const std::size_t run = std::min(line.find_first_not_of('`', i), end) - i;
      // The closing run has exactly as many backticks.
      std::size_t close = line.find(std::string(run, '`'), i + run);
      while (close != std::string_view::npos && close + run < end && text[close + run] == '`')
        close = line.find(std::string(run, '`'), line.find_first_not_of('`', close));
      if (close != std::string_view::npos) {
        Blank(out, i, close + run);
        i = close + run;
      } else {
        i += run;
      }
      continue;
    }
    if (c == '<' && StartsWith(line, i, "<!--")) {
      inComment = true;
      continue;
    }
    if (c == '<' && i + 1 < end && (IsAsciiLetter(text[i + 1]) || text[i + 1] == '/' || text[i + 1] == '!')) {
      const std::size_t close = line.find('>', i);
      if (close != std::string_view::npos) {
        Blank(out, i, close + 1);
        i = close + 1;
        continue;
      }
    }
    if (c == ']' && i + 1 < end && text[i + 1] == '(') {
      std::size_t depth = 0, k = i + 1;
      for (; k < end; ++k) {
        if (text[k] == '(') ++depth;
        if (text[k] == ')' && --depth == 0) break;
      }
      if (k < end) {
        Blank(out, i + 1, k + 1);
        i = k + 1;
        continue;
      }
    }
    if (StartsUrl(text, i, begin)) {
      std::size_t k = i;
      while (k < end && !IsSpace(text[k]) && text[k] != '<' && text[k] != '>') ++k;
      Blank(out, i, k);
      i = k;
      continue;
    }
    ++i;
  }
}

std::string MarkdownProse(std::string_view text) {
  std::string out(text);
  const LineIndex lines(text);
  Fence fence;
  bool inFence = false, inFrontMatter = false, inComment = false;
  bool previousBlank = true, previousCode = false, inList = false;
  for (std::size_t k = 0; k < lines.LineCount(); ++k) {
    const std::size_t begin = lines.Start(k), end = lines.End(text, k);
    const std::string_view line = text.substr(begin, end - begin);
    const std::string_view trimmed = TrimmedLine(line);
    if (k == 0 && trimmed == "---") {
      inFrontMatter = true;
      Blank(out, begin, end);
      continue;
    }
    if (inFrontMatter) {
      Blank(out, begin, end);
      inFrontMatter = trimmed != "---" && trimmed != "...";
      continue;
    }
    if (inFence) {
      Blank(out, begin, end);
      inFence = !ClosesFence(line, fence);
      continue;
    }
    const std::size_t indent = IndentOf(line);
    if (!inComment && indent < 4 && OpensFence(line, fence)) {
      inFence = true;
      Blank(out, begin, end);
      previousBlank = previousCode = false;
      continue;
    }
    if (trimmed.empty()) {
      previousBlank = true;
      continue;
    }
    if (!inComment && indent >= 4 && (previousBlank || previousCode) && !inList) {
      Blank(out, begin, end);
      previousCode = true;
      previousBlank = false;
      continue;
    }
    previousCode = false;
    if (indent < 4 && IsListItem(line))
      inList = true;
    else if (indent == 0 && previousBlank)
      inList = false;
    previousBlank = false;
    if (!inComment && IsReferenceDefinition(line)) {
      Blank(out, begin, end);
      continue;
    }
    BlankMarkdownInline(text, begin, end, out, inComment);
  }
  return out;
}

// ---------------------------------------------------------------- LaTeX

// Environments whose content is not prose.
constexpr std::array<std::string_view, 24> kLatexCodeEnvironments = {
    "equation", "equation*", "align",    "align*",     "alignat",  "alignat*",  "gather",      "gather*",
    "multline", "multline*", "flalign",  "flalign*",   "eqnarray", "eqnarray*", "math",        "displaymath",
    "verbatim", "verbatim*", "Verbatim", "lstlisting", "minted",   "comment",   "tikzpicture", "filecontents"};

// Commands whose braced arguments are prose, with how many of their first arguments are not
// (a colour, a language, a link's target).
struct ProseCommand {
  std::string_view name;
  int leadingCodeArguments;
};
constexpr std::array<ProseCommand, 40> kLatexProseCommands = {{
    {"emph", 0},          {"textbf", 0},
    {"textit", 0},        {"textsl", 0},
    {"textsc", 0},        {"textup", 0},
    {"textmd", 0},        {"textrm", 0},
    {"textsf", 0},        {"textnormal", 0},
    {"underline", 0},     {"uline", 0},
    {"part", 0},          {"chapter", 0},
    {"section", 0},       {"subsection", 0},
    {"subsubsection", 0}, {"paragraph", 0},
    {"subparagraph", 0},  {"title", 0},
    {"subtitle", 0},      {"author", 0},
    {"date", 0},          {"caption", 0},
    {"footnote", 0},      {"footnotetext", 0},
    {"marginpar", 0},     {"mbox", 0},
    {"fbox", 0},          {"text", 0},
    {"item", 0},          {"enquote", 0},
    {"thanks", 0},        {"frametitle", 0},
    {"framesubtitle", 0}, {"textcolor", 1},
    {"colorbox", 1},      {"foreignlanguage", 1},
    {"href", 1},          {"parbox", 1},
}};

// How many braced arguments of a command are blanked: all of them for a command not known
// to typeset prose.
int CodeArgumentsOf(std::string_view name) {
  for (const ProseCommand& command : kLatexProseCommands)
    if (command.name == name) return command.leadingCodeArguments;
  return 1 << 20;
}

// One past the "}" or "]" that closes the group opened at open; npos when it is not closed.
std::size_t GroupEnd(std::string_view text, std::size_t open) {
  const char opening = text[open], closing = opening == '{' ? '}' : ']';
  std::size_t depth = 0;
  for (std::size_t k = open; k < text.size(); ++k) {
    if (text[k] == '\\') {
      ++k;
      continue;
    }
    if (text[k] == '%') {
      while (k < text.size() && text[k] != '\n') ++k;
      continue;
    }
    if (text[k] == opening) ++depth;
    if (text[k] == closing && --depth == 0) return k + 1;
  }
  return std::string_view::npos;
}

// The position after the math that opens at at with delimiter open and closes with close.
std::size_t MathEnd(std::string_view text, std::size_t at, std::string_view open, std::string_view close) {
  for (std::size_t k = at + open.size(); k < text.size(); ++k) {
    if (StartsWith(text, k, close)) return k + close.size();
    if (text[k] == '\\') ++k;
  }
  return std::string_view::npos;
}

class LatexBlanker {
 public:
  explicit LatexBlanker(std::string_view text) : text_(text), out_(text) {}

  std::string Run() {
    for (std::size_t i = 0; i < text_.size();) i = Step(i);
    return std::move(out_);
  }

 private:
  std::size_t Step(std::size_t i) {
    const char c = text_[i];
    if (c == '%') return BlankTo(i, LineEnd(i));
    if (c == '$') {
      const std::string_view delimiter = StartsWith(text_, i, "$$") ? "$$" : "$";
      return BlankSpan(i, MathEnd(text_, i, delimiter, delimiter), delimiter.size());
    }
    if (c != '\\' || i + 1 >= text_.size()) return i + 1;
    const char next = text_[i + 1];
    if (next == '(') return BlankSpan(i, MathEnd(text_, i, "\\(", "\\)"), 2);
    if (next == '[') return BlankSpan(i, MathEnd(text_, i, "\\[", "\\]"), 2);
    if (!IsAsciiLetter(next) && next != '@')
      return BlankTo(i, i + 1 + SequenceLength(static_cast<unsigned char>(next)));
    return Command(i);
  }

  std::size_t Command(std::size_t i) {
    std::size_t end = i + 1;
    while (end < text_.size() && (IsAsciiLetter(text_[end]) || text_[end] == '@')) ++end;
    const std::string_view name = text_.substr(i + 1, end - i - 1);
    if (end < text_.size() && text_[end] == '*') ++end;
    Blank(out_, i, end);
    if (name == "verb" && end < text_.size()) {
      const std::size_t close = text_.find(text_[end], end + 1);
      return close != std::string_view::npos && close < LineEnd(end) ? BlankTo(end, close + 1) : end;
    }
    if (name == "begin" && end < text_.size() && text_[end] == '{') {
      const std::size_t groupEnd = GroupEnd(text_, end);
      if (groupEnd != std::string_view::npos) {
        const std::string_view environment = text_.substr(end + 1, groupEnd - end - 2);
        if (std::find(kLatexCodeEnvironments.begin(), kLatexCodeEnvironments.end(), environment) !=
            kLatexCodeEnvironments.end()) {
          const std::string close = "\\end{" + std::string(environment) + "}";
          const std::size_t found = text_.find(close, groupEnd);
          return BlankTo(i, found == std::string_view::npos ? text_.size() : found + close.size());
        }
      }
    }
    // The arguments that follow at once: options always, braced ones as far as not prose.
    int codeArguments = CodeArgumentsOf(name);
    while (end < text_.size() && (text_[end] == '[' || (text_[end] == '{' && codeArguments > 0))) {
      const std::size_t groupEnd = GroupEnd(text_, end);
      if (groupEnd == std::string_view::npos) break;
      if (text_[end] == '{') --codeArguments;
      Blank(out_, end, groupEnd);
      end = groupEnd;
    }
    return end;
  }

  std::size_t LineEnd(std::size_t i) const {
    const std::size_t end = text_.find_first_of("\r\n", i);
    return end == std::string_view::npos ? text_.size() : end;
  }
  std::size_t BlankTo(std::size_t begin, std::size_t end) {
    Blank(out_, begin, end);
    return std::max(end, begin + 1);
  }
  // Math that is not closed is not math: only its delimiter goes.
  std::size_t BlankSpan(std::size_t begin, std::size_t end, std::size_t delimiter) {
    return BlankTo(begin, end == std::string_view::npos ? begin + delimiter : end);
  }

  std::string_view text_;
  std::string out_;
};

// ---------------------------------------------------------------- HTML

constexpr std::array<std::string_view, 6> kHtmlCodeElements = {"script", "style", "pre", "code", "kbd", "samp"};

// One past the ">" that ends the tag opened at open, quoted attribute values passed over.
std::size_t TagEnd(std::string_view text, std::size_t open) {
  char quote = 0;
  for (std::size_t k = open + 1; k < text.size(); ++k) {
    const char c = text[k];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return k + 1;
    }
  }
  return std::string_view::npos;
}

// The length of the character reference at at ("&amp;", "&#1105;", "&#x451;"), 0 if none.
std::size_t ReferenceLength(std::string_view text, std::size_t at) {
  std::size_t k = at + 1;
  if (k < text.size() && text[k] == '#') {
    ++k;
    const bool hex = k < text.size() && (text[k] == 'x' || text[k] == 'X');
    if (hex) ++k;
    const std::size_t digits = k;
    while (k < text.size() && k - digits < 8 &&
           (hex ? std::isxdigit(static_cast<unsigned char>(text[k])) != 0 : (text[k] >= '0' && text[k] <= '9')))
      ++k;
    if (k == digits) return 0;
  } else {
    const std::size_t name = k;
    while (k < text.size() && k - name < 32 && IsAsciiAlnum(text[k])) ++k;
    if (k == name || !IsAsciiLetter(text[name])) return 0;
  }
  return k < text.size() && text[k] == ';' ? k + 1 - at : 0;
}

std::string HtmlProse(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    std::size_t end = std::string_view::npos;
    if (StartsWith(text, i, "<!--")) {
      const std::size_t close = text.find("-->", i + 4);
      end = close == std::string_view::npos ? text.size() : close + 3;
    } else if (StartsWith(text, i, "<![CDATA[")) {
      const std::size_t close = text.find("]]>", i + 9);
      end = close == std::string_view::npos ? text.size() : close + 3;
    } else if (c == '<' && i + 1 < text.size() &&
               (IsAsciiLetter(text[i + 1]) || text[i + 1] == '/' || text[i + 1] == '!' || text[i + 1] == '?')) {
      end = TagEnd(text, i);
      if (end != std::string_view::npos && IsAsciiLetter(text[i + 1])) {
        std::size_t nameEnd = i + 1;
        while (nameEnd < end && IsAsciiAlnum(text[nameEnd])) ++nameEnd;
        const std::string name = Lower(text.substr(i + 1, nameEnd - i - 1));
        const bool selfClosing = end >= 2 && text[end - 2] == '/';
        if (!selfClosing &&
            std::find(kHtmlCodeElements.begin(), kHtmlCodeElements.end(), name) != kHtmlCodeElements.end()) {
          // The element's content up to its own end tag, which goes too.
          const std::string close = "</" + name;
          std::size_t at = end;
          while (at < text.size() && !StartsWithNoCase(text, at, close)) at = text.find('<', at + 1);
          const std::size_t closeEnd = at < text.size() ? TagEnd(text, at) : std::string_view::npos;
          end = closeEnd == std::string_view::npos ? text.size() : closeEnd;
        }
      }
    } else if (c == '&') {
      const std::size_t length = ReferenceLength(text, i);
      if (length > 0) end = i + length;
    }
    if (end == std::string_view::npos) {
      ++i;
      continue;
    }
    Blank(out, i, end);
    i = end;
  }
  return out;
}

}  // namespace

DocumentKind KindOfDocument(const std::string& languageId, const std::string& path) {
  const std::string language = Lower(languageId);
  if (language == "markdown" || language == "rmd" || language == "quarto") return DocumentKind::kMarkdown;
  if (language == "tex" || language == "latex" || language == "plaintex" || language == "context")
    return DocumentKind::kLatex;
  if (language == "html" || language == "xhtml" || language == "htmldjango") return DocumentKind::kHtml;
  const std::string extension = ExtensionOf(path);
  if (extension == "md" || extension == "markdown" || extension == "mdown" || extension == "mkd")
    return DocumentKind::kMarkdown;
  if (extension == "tex" || extension == "ltx" || extension == "sty" || extension == "cls") return DocumentKind::kLatex;
  if (extension == "html" || extension == "htm" || extension == "xhtml") return DocumentKind::kHtml;
  return DocumentKind::kPlain;
}

std::string ProseOf(std::string_view text, DocumentKind kind) {
  switch (kind) {
    case DocumentKind::kMarkdown: return MarkdownProse(text);
    case DocumentKind::kLatex: return LatexBlanker(text).Run();
    case DocumentKind::kHtml: return HtmlProse(text);
    case DocumentKind::kPlain: break;
  }
  return std::string(text);
}

}  // namespace lsp
