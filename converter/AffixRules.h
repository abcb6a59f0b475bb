#pragma once
// The affix grammar of a hunspell dictionary (its ".aff" file): the flag type, the flag
// aliases and the prefix and suffix classes, enough to list every form a stem's flags
// generate. Text is handled as Unicode code points, decoded from the file's SET encoding.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "yo/Translate.h"

namespace converter {

// Decodes lines of one character encoding, named as hunspell's SET line names it, to code
// points. Uses ICU's converters; a byte sequence the encoding does not define is an error.
class CharsetDecoder {
 public:
  // Throws platform::RunError naming where (the file and line of the SET, or the option
  // that named it) when ICU does not know the encoding.
  CharsetDecoder(const std::string& encoding, const std::string& where);
  ~CharsetDecoder();
  CharsetDecoder(const CharsetDecoder&) = delete;
  CharsetDecoder& operator=(const CharsetDecoder&) = delete;

  // False when bytes are not valid in the encoding.
  bool Decode(std::string_view bytes, std::u32string& out);
  const std::string& Name() const { return name_; }

 private:
  struct Converter;
  std::unique_ptr<Converter> converter_;
  std::string name_;
  std::u16string utf16_;
};

// Splits decoded text into lines at every line boundary hunspell's Python tooling knows:
// LF, CR, CR LF, VT, FF, FS, GS, RS, NEL, LINE and PARAGRAPH SEPARATOR.
void SplitTextLines(std::u32string_view text, std::vector<std::u32string_view>& lines);
bool IsBlank(char32_t c);  // white space, as the grammar splits fields
std::u32string_view TrimBlanks(std::u32string_view text);
bool IsAllDigits(std::u32string_view text);  // non-empty, every character a digit

// Appends text as UTF-8 (platform/Utf.h); a lone surrogate or a value above U+10FFFF gives U+FFFD.
void AppendUtf8(std::u32string_view text, std::string& out);
std::u32string Utf8ToUtf32(std::string_view bytes);  // for ASCII and valid UTF-8 literals

// A condition of an affix rule: a sequence of character sets ("[аб]", "[^аб]", a letter,
// "." for any letter) matched at the end (suffixes) or the start (prefixes) of a stem.
class AffixCondition {
 public:
  // text: the condition as written; "." alone matches every stem. Returns false for a
  // "[" without its "]".
  bool Parse(std::u32string_view text);
  bool MatchesEnd(std::u32string_view word) const;
  bool MatchesStart(std::u32string_view word) const;

 private:
  struct CharSet {
    bool any = false;
    bool negated = false;
    std::u32string chars;
  };
  bool MatchesAt(std::u32string_view word, std::size_t start) const;
  std::vector<CharSet> sets_;
};

class AffixRules {
 public:
  // Reads the affix file at path. Throws platform::IoError when it cannot be read, and
  // platform::RunError naming the file and line of a SET that ICU does not know, of a
  // condition or rule count that cannot be read, and of flags that do not fit FLAG.
  // encoding, when not empty, is used in place of the SET line's.
  static AffixRules Read(const std::string& path, const std::string& encoding = {});

  // The encoding of both files: the one given, else the SET line's (ISO8859-1 without one).
  const std::string& Encoding() const { return encoding_; }
  // Where it was named, for messages: the file and line of the SET line, or the option.
  const std::string& EncodingWhere() const { return encodingWhere_; }
  // What it is, for messages: "the encoding of the affix file's SET line" or "--encoding".
  const std::string& EncodingSource() const { return encodingSource_; }

  // The flags of a stem's flag text: an alias number when the file has AF lines, else the
  // flags as FLAG splits them. False, with a reason, for flags that do not fit.
  bool StemFlags(std::u32string_view text, std::vector<std::u32string>& flags, std::string& reason) const;

  // forms: the word, then the forms its suffix classes make, then its prefixed forms and
  // the prefixed forms of its cross-product suffixed forms, each distinct form once, in
  // that order. Both conditions are judged on the stem.
  void Expand(std::u32string_view word, const std::vector<std::u32string>& flags,
              std::vector<std::u32string>& forms) const;

 private:
  struct Rule {
    std::u32string strip;
    std::u32string affix;
    AffixCondition condition;
  };
  struct AffixClass {
    bool suffix = true;
    bool cross = false;
    std::vector<Rule> rules;
  };
  enum class FlagKind { Char, Long, Num };

  bool SplitFlags(std::u32string_view text, std::vector<std::u32string>& flags, std::string& reason) const;
  bool RuleFits(const Rule& rule, bool suffix, std::u32string_view word) const;

  std::string encoding_ = "ISO8859-1";
  std::string encodingWhere_;
  std::string encodingSource_ = yo::Tr("the encoding of the affix file's SET line");

  FlagKind flagKind_ = FlagKind::Char;
  bool fullStrip_ = false;
  std::vector<std::vector<std::u32string>> aliases_;
  std::unordered_map<std::u32string, AffixClass> classes_;
};

}  // namespace converter
