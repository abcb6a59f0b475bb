// MESSAGES.md, the table of every text the programs show or print, against the code: each
// text listed there is in the string literals of the sources, and each literal that a
// message call shows is listed there. The sources are read at test time and found by
// searching the folders, so that files can be renamed and moved freely. The catalogues
// (po/ru.po, po/en.po) against the code: every text the code translates has its Russian
// and its English entry, with the placeholders of the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

const char* const kSourceFolders[] = {"collation", "textlib", "converter", "checker", "platform", "cli", "windows"};

// ---- The string literals of a C++ source, as the compiler sees them.

void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Reads the escape sequence at src[i] (just after the backslash) into out; returns the index
// after it.
std::size_t DecodeEscape(const std::string& src, std::size_t i, std::string& out) {
  const char e = src[i];
  const auto hexDigits = [&](std::size_t from, std::size_t most) {
    std::size_t end = from;
    while (end < src.size() && end - from < most && std::isxdigit(static_cast<unsigned char>(src[end]))) ++end;
    return end;
  };
  switch (e) {
    case 'n': out += '\n'; return i + 1;
    case 'r': out += '\r'; return i + 1;
    case 't': out += '\t'; return i + 1;
    case 'a': out += '\a'; return i + 1;
    case 'b': out += '\b'; return i + 1;
    case 'f': out += '\f'; return i + 1;
    case 'v': out += '\v'; return i + 1;
    case 'x':
    case 'u':
    case 'U': {
      const std::size_t end = hexDigits(i + 1, e == 'x' ? 8 : e == 'u' ? 4 : 8);
      AppendUtf8(static_cast<char32_t>(std::stoul(src.substr(i + 1, end - i - 1), nullptr, 16)), out);
      return end;
    }
    default:
      if (e >= '0' && e <= '7') {
        std::size_t end = i;
        while (end < src.size() && end - i < 3 && src[end] >= '0' && src[end] <= '7') ++end;
        AppendUtf8(static_cast<char32_t>(std::stoul(src.substr(i, end - i), nullptr, 8)), out);
        return end;
      }
      out += e;  // \" \' \\ \?
      return i + 1;
  }
}

// The string literals of src, adjacent ones joined as the compiler joins them, each under
// the offset where it starts (its prefix included). Comments and character literals are
// passed over.
std::map<std::size_t, std::string> StringLiterals(const std::string& src) {
  std::map<std::size_t, std::string> runs;
  std::size_t runStart = std::string::npos;
  std::string run;
  const auto endRun = [&] {
    if (runStart != std::string::npos) runs[runStart] = run;
    runStart = std::string::npos;
    run.clear();
  };
  std::size_t i = 0;
  const std::size_t n = src.size();
  while (i < n) {
    const char c = src[i];
    if (src.compare(i, 2, "//") == 0) {
      i = src.find('\n', i);
      if (i == std::string::npos) i = n;
      continue;
    }
    if (src.compare(i, 2, "/*") == 0) {
      const std::size_t end = src.find("*/", i + 2);
      i = end == std::string::npos ? n : end + 2;
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    std::size_t start = i;
    std::string prefix;
    if ((std::isalpha(static_cast<unsigned char>(c)) || c == '_') && (i == 0 || !IsIdentifierChar(src[i - 1]))) {
      std::size_t end = i;
      while (end < n && IsIdentifierChar(src[end])) ++end;
      prefix = src.substr(i, end - i);
      const bool stringPrefix = prefix == "u8" || prefix == "u" || prefix == "U" || prefix == "L" || prefix == "R" ||
                                prefix == "u8R" || prefix == "uR" || prefix == "UR" || prefix == "LR";
      if (!stringPrefix || end >= n || (src[end] != '"' && src[end] != '\'')) {
        endRun();
        i = end;
        continue;
      }
      i = end;
    }
    if (src[i] == '"' && !prefix.empty() && prefix.back() == 'R') {
      const std::size_t open = src.find('(', i);
      const std::string close = ")" + src.substr(i + 1, open - i - 1) + "\"";
      const std::size_t end = src.find(close, open);
      if (runStart == std::string::npos) runStart = start;
      run += src.substr(open + 1, end - open - 1);
      i = end + close.size();
      continue;
    }
    if (src[i] == '"') {
      if (runStart == std::string::npos) runStart = start;
      ++i;
      while (i < n && src[i] != '"') {
        if (src[i] == '\\') {
          i = DecodeEscape(src, i + 1, run);
        } else {
          run += src[i++];
        }
      }
      ++i;
      continue;
    }
    endRun();
    if (src[i] == '\'' && (!prefix.empty() || i == 0 || !std::isxdigit(static_cast<unsigned char>(src[i - 1])))) {
      // A character literal; after a digit, "'" only separates digits.
      ++i;
      while (i < n && src[i] != '\'') i += src[i] == '\\' ? 2 : 1;
    }
    ++i;
  }
  endRun();
  return runs;
}

struct SourceFile {
  std::string path;  // relative to the project's root
  std::string text;
  std::map<std::size_t, std::string> literals;
};

std::vector<SourceFile> ReadSources() {
  std::vector<SourceFile> files;
  for (const char* folder : kSourceFolders) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(YO_SOURCE_DIR) / folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      SourceFile file;
      file.path = fs::relative(entry.path(), YO_SOURCE_DIR).string();
      file.text = test_support::ReadBytes(entry.path().string());
      file.literals = StringLiterals(file.text);
      files.push_back(std::move(file));
    }
  }
  return files;
}

// ---- The texts of MESSAGES.md.

struct Listed {
  std::string text;  // "<...>" marks what is filled in at run time
  int line;          // in MESSAGES.md
  std::string gloss;
  std::string cell;  // the whole first cell, which may list more texts in backquotes
};

// The first cell of every table row that starts with a text in backquotes, and every line
// of the fenced ```text blocks.
std::vector<Listed> ReadTable(const std::string& markdown) {
  std::vector<Listed> listed;
  bool inBlock = false;
  int number = 0;
  std::size_t at = 0;
  while (at < markdown.size()) {
    std::size_t end = markdown.find('\n', at);
    if (end == std::string::npos) end = markdown.size();
    const std::string line = markdown.substr(at, end - at);
    at = end + 1;
    ++number;
    if (line.rfind("```", 0) == 0) {
      inBlock = line == "```text";
      continue;
    }
    if (inBlock) {
      if (line.find_first_not_of(' ') != std::string::npos) listed.push_back({line, number, "(block)", ""});
      continue;
    }
    if (line.rfind("| `", 0) != 0) continue;
    const std::size_t close = line.find('`', 3);
    const std::size_t glossStart = line.find(" | ", close);
    const std::size_t glossEnd = glossStart == std::string::npos ? std::string::npos : line.find(" | ", glossStart + 3);
    if (close == std::string::npos || glossEnd == std::string::npos) {
      ADD_FAILURE() << "MESSAGES.md line " << number << " is not a row of text | English | program | source";
      continue;
    }
    listed.push_back({line.substr(3, close - 3), number, line.substr(glossStart + 3, glossEnd - glossStart - 3),
                      line.substr(2, glossStart - 2)});
  }
  return listed;
}

std::vector<Listed> ReadListed() {
  const std::string markdown = test_support::ReadBytes(std::string(YO_SOURCE_DIR) + "/MESSAGES.md");
  EXPECT_FALSE(markdown.empty()) << "no MESSAGES.md at the project's root";
  return ReadTable(markdown);
}

// The parts of a listed text between its "<...>" marks.
std::vector<std::string> FixedParts(const std::string& text) {
  std::vector<std::string> parts;
  const std::regex mark("<[^<>]+>");
  std::sregex_token_iterator it(text.begin(), text.end(), mark, -1), end;
  for (; it != end; ++it)
    if (!it->str().empty()) parts.push_back(it->str());
  return parts;
}

// Whether the code can make part by joining literals, as "Cannot use " + folder + ": " + why
// does: part is a piece of one literal, or the end of one, then whole literals, then the
// start of one.
bool MadeOfLiterals(const std::string& part, const std::vector<std::string>& literals) {
  std::vector<bool> reached(part.size() + 1, false);  // part[0, p) made of whole pieces so far
  reached[0] = true;
  for (std::size_t p = 0; p < part.size(); ++p) {
    if (!reached[p]) continue;
    const std::string rest = part.substr(p);
    for (const std::string& literal : literals) {
      if (literal.empty()) continue;
      if (p == 0 ? literal.find(rest) != std::string::npos : literal.rfind(rest, 0) == 0) return true;
      if (p == 0) {
        // A suffix of the literal that begins the part.
        for (std::size_t k = 0; k < literal.size(); ++k)
          if (rest.rfind(literal.substr(k), 0) == 0) reached[literal.size() - k] = true;
      } else if (rest.rfind(literal, 0) == 0) {
        reached[p + literal.size()] = true;
      }
    }
  }
  return false;
}

bool HasLetter(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

// ---- Texts with placeholders.

// The placeholders of a translatable text: "{1}" of yo::Format, "%1" of Qt, and printf's
// conversions ("%s", "%zu"; "%2$s" counts as "%s").
std::multiset<std::string> Placeholders(const std::string& text) {
  std::multiset<std::string> found;
  const std::regex mark(
      R"(\{[1-9]\}|%[1-9](?![0-9$])|%(?:[1-9]\$)?[-+ #0]*[0-9]*(?:\.[0-9]+)?(?:hh|h|ll|l|z|j|t)?[diouxXcsp])");
  for (std::sregex_iterator it(text.begin(), text.end(), mark), end; it != end; ++it)
    found.insert(std::regex_replace(it->str(), std::regex(R"(^%[1-9]\$)"), "%"));
  return found;
}

std::string EscapedForRegex(const std::string& text) {
  return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

const std::regex& PlaceholderPattern() {
  static const std::regex placeholder(R"(\{[1-9]\}|%[1-9]|%(?:[1-9]\$)?[a-z]+)");
  return placeholder;
}

// text (one of the pieces parted by pattern) as a regular expression in which each
// pattern's match stands for anything.
std::string WithWildcards(const std::string& text, const std::regex& pattern) {
  std::string wild;
  std::sregex_token_iterator piece(text.begin(), text.end(), pattern, {-1, 0}), stop;
  for (; piece != stop; ++piece)
    wild += std::regex_match(piece->str(), pattern) ? std::string(".+") : EscapedForRegex(piece->str());
  return wild;
}

// Whether a text with placeholders is the listed text, whose "<...>" marks stand for what
// is filled in: "Cannot open {1}: {2}" is "Cannot <verb> <file>: <reason>".
bool IsListedText(const std::string& text, const std::string& listed) {
  // Each fixed part of the listed text is in the text: a cheap test before the pattern.
  for (const std::string& part : FixedParts(listed))
    if (text.find(part) == std::string::npos) return false;
  const std::string marked = std::regex_replace(text, PlaceholderPattern(), "<value>");
  return std::regex_match(marked, std::regex(WithWildcards(listed, std::regex("<[^<>]+>"))));
}

// The same, or a text with a placeholder inside the listed text, its values standing for
// anything: "unknown option {1}" is in "yofind: unknown option <option>", "{1} of the text"
// in "<N> % of the text".
bool MatchesWithPlaceholders(const std::string& text, const std::string& listed) {
  if (IsListedText(text, listed)) return true;
  if (!std::regex_search(text, PlaceholderPattern())) return false;
  std::sregex_token_iterator piece(text.begin(), text.end(), PlaceholderPattern(), -1), stop;
  for (; piece != stop; ++piece)
    if (listed.find(piece->str()) == std::string::npos) return false;
  return std::regex_search(listed, std::regex(WithWildcards(text, PlaceholderPattern())));
}

// The pieces of text between backquotes in a row's English.
std::vector<std::string> BackquotedPieces(const std::string& gloss) {
  std::vector<std::string> pieces;
  for (std::size_t open = gloss.find('`'); open != std::string::npos; open = gloss.find('`', open)) {
    const std::size_t close = gloss.find('`', open + 1);
    if (close == std::string::npos) break;
    // A mark alone ("`<N>`") names no text.
    const std::string piece = gloss.substr(open + 1, close - open - 1);
    const std::vector<std::string> fixed = FixedParts(piece);
    if (std::any_of(fixed.begin(), fixed.end(), HasLetter)) pieces.push_back(piece);
    open = close + 1;
  }
  return pieces;
}

// ---- The catalogues.

struct CatalogueEntry {
  std::string context;
  std::string text;
  std::string translation;
  bool fuzzy = false;
};

// The C string of a .po line from its first quote: "a\"b" gives a"b.
std::string PoString(const std::string& line) {
  std::string out;
  const std::size_t open = line.find('"');
  if (open == std::string::npos) return out;
  for (std::size_t i = open + 1; i < line.size() && line[i] != '"'; ++i) {
    if (line[i] != '\\' || i + 1 >= line.size()) {
      out += line[i];
      continue;
    }
    const char e = line[++i];
    out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
  }
  return out;
}

// The entries of a .po file (its header, the empty text, left out).
std::vector<CatalogueEntry> ReadCatalogue(const std::string& path) {
  std::vector<CatalogueEntry> entries;
  std::istringstream lines(test_support::ReadBytes(path));
  CatalogueEntry entry;
  std::string* field = nullptr;
  const auto finish = [&] {
    if (!entry.text.empty()) entries.push_back(entry);
    entry = CatalogueEntry();
    field = nullptr;
  };
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) {
      finish();
    } else if (line.rfind("#,", 0) == 0) {
      entry.fuzzy = line.find("fuzzy") != std::string::npos;
    } else if (line.rfind("msgctxt ", 0) == 0) {
      field = &entry.context;
      *field = PoString(line);
    } else if (line.rfind("msgid ", 0) == 0) {
      field = &entry.text;
      *field = PoString(line);
    } else if (line.rfind("msgstr ", 0) == 0) {
      field = &entry.translation;
      *field = PoString(line);
    } else if (line[0] == '"' && field != nullptr) {
      *field += PoString(line);
    }
  }
  finish();
  return entries;
}

struct Translatable {
  std::string context;  // TrIn's first argument
  std::string text;
  std::string path;
};

// The texts of the calls that translate: Tr, TrQ and YO_N with a literal, TrIn and TrQIn
// with a literal context and text.
std::vector<Translatable> TranslatableTexts(const std::vector<SourceFile>& sources) {
  std::vector<Translatable> found;
  const std::regex plain(R"(\b(?:Tr|TrQ|YO_N)\s*\(\s*((?:u8|u|U|L)?"))");
  const std::regex inContext(R"re(\b(?:TrIn|TrQIn)\s*\(\s*"([^"\\]*)"\s*,\s*((?:u8|u|U|L)?"))re");
  for (const SourceFile& file : sources) {
    for (std::sregex_iterator it(file.text.begin(), file.text.end(), plain), end; it != end; ++it) {
      const auto literal = file.literals.find(static_cast<std::size_t>(it->position(1)));
      if (literal != file.literals.end()) found.push_back({"", literal->second, file.path});
    }
    for (std::sregex_iterator it(file.text.begin(), file.text.end(), inContext), end; it != end; ++it) {
      const auto literal = file.literals.find(static_cast<std::size_t>(it->position(2)));
      if (literal != file.literals.end()) found.push_back({(*it)[1].str(), literal->second, file.path});
    }
  }
  return found;
}

// ---- The tests.

class MessageTable : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sources_ = new std::vector<SourceFile>(ReadSources());
    listed_ = new std::vector<Listed>(ReadListed());
  }
  static void TearDownTestSuite() {
    delete sources_;
    delete listed_;
  }
  static std::vector<SourceFile>* sources_;
  static std::vector<Listed>* listed_;
};
std::vector<SourceFile>* MessageTable::sources_ = nullptr;
std::vector<Listed>* MessageTable::listed_ = nullptr;

TEST_F(MessageTable, ListsTextsAndGlossesAndTheSourcesAreFound) {
  ASSERT_FALSE(listed_->empty());
  ASSERT_FALSE(sources_->empty());
  for (const Listed& entry : *listed_)
    EXPECT_NE(entry.gloss.find_first_not_of(' '), std::string::npos)
        << "MESSAGES.md line " << entry.line << " has no English: " << entry.text;
}

TEST_F(MessageTable, EveryListedTextIsInTheCode) {
  std::vector<std::string> literals;
  for (const SourceFile& file : *sources_)
    for (const auto& [offset, literal] : file.literals) literals.push_back(literal);
  std::sort(literals.begin(), literals.end());
  literals.erase(std::unique(literals.begin(), literals.end()), literals.end());
  const std::vector<Translatable> translatable = TranslatableTexts(*sources_);
  for (const Listed& entry : *listed_) {
    // A text the catalogue places values in is one literal with placeholders, whose values
    // may carry fixed words of the listed text ("<N> %", "--encoding").
    if (std::any_of(translatable.begin(), translatable.end(), [&](const Translatable& t) {
          return HasLetter(t.text) && t.text.find_first_of("{%") != std::string::npos &&
                 MatchesWithPlaceholders(t.text, entry.text);
        }))
      continue;
    for (const std::string& part : FixedParts(entry.text))
      EXPECT_TRUE(MadeOfLiterals(part, literals))
          << "MESSAGES.md line " << entry.line << ": \"" << part
          << "\" is not made of the string literals of the sources (the text: " << entry.text << ")";
  }
}

TEST_F(MessageTable, EveryTextThatTheCodeShowsIsListed) {
  // A call that shows, prints or throws a message whose first argument starts with a
  // literal (possibly after the stream, or inside std::string(...) or platform::U16(...)),
  // or with a name and then a literal ("path + \" has no hit lines\"").
  const std::regex call(
      R"(\b(ShowMessage|Report|Show|Halt|RunError|IoError|EndProgramError|UsageError|PrintLine|Tr|TrQ|YO_N|)"
      R"(ShowError|AskOpenFile|AskSaveFile|printf|fprintf|fputs)\s*\(\s*)"
      R"((?:(?:std::)?(?:stderr|stdout|out)\s*,\s*)?(?:(?:std::string|platform::U16)\s*\(\s*)?)"
      R"((?:[A-Za-z_]\w*\s*\+\s*)?((?:u8|u|U|L)?"))");
  const std::regex format("%[-+ #0-9.]*[a-z]+|\n");
  std::size_t calls = 0;
  for (const SourceFile& file : *sources_) {
    for (std::sregex_iterator it(file.text.begin(), file.text.end(), call), end; it != end; ++it) {
      const auto literal = file.literals.find(static_cast<std::size_t>(it->position(2)));
      if (literal == file.literals.end()) continue;  // in a comment
      ++calls;
      const std::string& text = literal->second;
      for (std::sregex_token_iterator part(text.begin(), text.end(), format, -1), stop; part != stop; ++part) {
        if (!HasLetter(part->str())) continue;
        const bool listed = std::any_of(listed_->begin(), listed_->end(), [&](const Listed& entry) {
          if (entry.text.find(part->str()) != std::string::npos || MatchesWithPlaceholders(part->str(), entry.text))
            return true;
          // A piece of a text is listed in backquotes in the English of its row ("`<doing>` says which: ...").
          for (const std::string& quoted : BackquotedPieces(entry.gloss + entry.cell))
            if (quoted == part->str() || MatchesWithPlaceholders(part->str(), quoted)) return true;
          return false;
        });
        EXPECT_TRUE(listed) << file.path << ": the message text \"" << part->str() << "\" is not in MESSAGES.md";
      }
    }
  }
  EXPECT_GT(calls, 0u) << "no message call found in the sources";
}

TEST(PlaceholderMatch, ListedTextsMatchTheirPatterns) {
  struct Case {
    const char* text;
    const char* listed;
    bool matches;
  };
  for (const Case& c : {Case{"Cannot open {1}: {2}", "Cannot <verb> <file>: <reason>", true},
                        Case{"unknown option {1}", "yofind: unknown option <option>", true},
                        Case{"%s: there is no display", "<program>: there is no display", true},
                        Case{"Results — %1", "Results — <file>", true},
                        Case{"Cannot open {1}", "Cannot <verb> <file>: <reason>", false},
                        Case{"unknown switch {1}", "yofind: unknown option <option>", false}})
    EXPECT_EQ(MatchesWithPlaceholders(c.text, c.listed), c.matches) << c.text << " / " << c.listed;
}

TEST(PlaceholderMatch, PlaceholdersAreCountedByKind) {
  EXPECT_EQ(Placeholders("{1} of {2}, {1}"), (std::multiset<std::string>{"{1}", "{1}", "{2}"}));
  EXPECT_EQ(Placeholders("%2$s and %zu, 100 %"), (std::multiset<std::string>{"%s", "%zu"}));
  EXPECT_EQ(Placeholders("%1 — %2 bytes"), (std::multiset<std::string>{"%1", "%2"}));
  EXPECT_TRUE(Placeholders("An insertion \"{\" is never closed by \"}\".").empty());
}

TEST_F(MessageTable, EveryTranslatableTextHasItsRussianAndEnglishEntry) {
  const std::vector<Translatable> texts = TranslatableTexts(*sources_);
  ASSERT_FALSE(texts.empty()) << "no call of yo::Tr found in the sources";
  for (const char* language : {"ru", "en"}) {
    const std::string path = std::string(YO_SOURCE_DIR) + "/po/" + language + ".po";
    const std::vector<CatalogueEntry> catalogue = ReadCatalogue(path);
    ASSERT_FALSE(catalogue.empty()) << path;
    for (const Translatable& text : texts) {
      const auto entry = std::find_if(catalogue.begin(), catalogue.end(), [&](const CatalogueEntry& e) {
        return e.context == text.context && e.text == text.text;
      });
      if (entry == catalogue.end()) {
        ADD_FAILURE() << "po/" << language << ".po has no entry for \"" << text.text << "\" (" << text.path << ")";
        continue;
      }
      EXPECT_FALSE(entry->translation.empty() || entry->fuzzy)
          << "po/" << language << ".po: no translation of \"" << text.text << "\"";
      EXPECT_EQ(Placeholders(entry->translation), Placeholders(text.text))
          << "po/" << language << ".po: the translation of \"" << text.text << "\" is \"" << entry->translation
          << "\", which does not keep its placeholders";
      EXPECT_EQ(entry->translation.empty() || entry->translation.back() == '\n', text.text.back() == '\n')
          << "po/" << language << ".po: \"" << text.text << "\" and its translation end differently";
    }
    // An entry for no text of the code is a text that has gone or been reworded.
    for (const CatalogueEntry& entry : catalogue)
      EXPECT_TRUE(
          std::any_of(texts.begin(), texts.end(),
                      [&](const Translatable& t) { return t.context == entry.context && t.text == entry.text; }))
          << "po/" << language << ".po has an entry for a text that the code does not translate: \"" << entry.text
          << "\"";
  }
}

// The Irish notices are glossed in MESSAGES.md in quotes; their English entries are that
// English, not the Irish again.
TEST_F(MessageTable, TheEnglishCatalogueGivesTheIrishTextsInEnglish) {
  const std::vector<CatalogueEntry> english = ReadCatalogue(std::string(YO_SOURCE_DIR) + "/po/en.po");
  std::size_t irish = 0;
  for (const Listed& entry : *listed_) {
    if (entry.gloss.rfind("\"", 0) != 0) continue;  // glossed as a quoted English rendering
    for (const CatalogueEntry& e : english) {
      if (!IsListedText(e.text, entry.text)) continue;
      ++irish;
      EXPECT_NE(e.translation, e.text) << "po/en.po gives the Irish \"" << e.text << "\" unchanged";
    }
  }
  EXPECT_GT(irish, 0u) << "no Irish text of MESSAGES.md found in po/en.po";
}

}  // namespace
