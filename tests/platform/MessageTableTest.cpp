// MESSAGES.md, the table of every text the programs show or print, against the code: each
// text listed there is in the string literals of the sources, and each literal that a
// message call shows is listed there. The sources are read at test time and found by
// searching the folders, so that files can be renamed and moved freely.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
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
      if (line.find_first_not_of(' ') != std::string::npos) listed.push_back({line, number, "(block)"});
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
    listed.push_back({line.substr(3, close - 3), number, line.substr(glossStart + 3, glossEnd - glossStart - 3)});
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
  for (const Listed& entry : *listed_) {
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
  const std::regex call(R"(\b(ShowMessage|Report|Show|Halt|RunError|IoError|EndProgramError|UsageError|PrintLine|)"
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
          return entry.text.find(part->str()) != std::string::npos;
        });
        EXPECT_TRUE(listed) << file.path << ": the message text \"" << part->str() << "\" is not in MESSAGES.md";
      }
    }
  }
  EXPECT_GT(calls, 0u) << "no message call found in the sources";
}

}  // namespace
