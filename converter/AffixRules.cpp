#include "converter/AffixRules.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/LineReader.h"
#include "yo/Translate.h"
#include "platform/Utf.h"

namespace converter {

// ---- Encodings

struct CharsetDecoder::Converter {
  UConverter* handle = nullptr;
  ~Converter() {
    if (handle) ucnv_close(handle);
  }
};

namespace {

// SET names that hunspell dictionaries use and ICU spells differently.
std::string IcuEncodingName(const std::string& name) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower == "microsoft-cp1251") return "windows-1251";
  if (lower == "microsoft-cp1250") return "windows-1250";
  if (lower == "microsoft-cp1252") return "windows-1252";
  if (lower == "iscii-devanagari") return "x-iscii-de";
  if (lower == "tis620-2533") return "TIS-620";
  return name;
}

}  // namespace

CharsetDecoder::CharsetDecoder(const std::string& encoding, const std::string& where)
    : converter_(std::make_unique<Converter>()), name_(encoding) {
  UErrorCode status = U_ZERO_ERROR;
  converter_->handle = ucnv_open(IcuEncodingName(encoding).c_str(), &status);
  if (U_FAILURE(status) || !converter_->handle)
    throw platform::RunError(yo::Format(yo::Tr("{1}: unknown encoding \"{2}\""), where, encoding));
  status = U_ZERO_ERROR;
  ucnv_setToUCallBack(converter_->handle, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
}

CharsetDecoder::~CharsetDecoder() = default;

bool CharsetDecoder::Decode(std::string_view bytes, std::u32string& out) {
  out.clear();
  if (bytes.empty()) return true;
  if (bytes.size() > INT32_MAX / 2) return false;
  UErrorCode status = U_ZERO_ERROR;
  utf16_.resize(bytes.size() * 2 + 2);
  ucnv_resetToUnicode(converter_->handle);
  const int32_t length = ucnv_toUChars(converter_->handle, utf16_.data(), static_cast<int32_t>(utf16_.size()),
                                       bytes.data(), static_cast<int32_t>(bytes.size()), &status);
  if (U_FAILURE(status)) return false;
  out.reserve(static_cast<std::size_t>(length));
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U16_NEXT(utf16_.data(), i, length, c);
    out += static_cast<char32_t>(c);
  }
  return true;
}

// ---- Text helpers

namespace {

bool IsLineBreak(char32_t c) {
  return c == U'\n' || c == U'\r' || c == 0x0B || c == 0x0C || c == 0x1C || c == 0x1D || c == 0x1E || c == 0x85 ||
         c == 0x2028 || c == 0x2029;
}

}  // namespace

void SplitTextLines(std::u32string_view text, std::vector<std::u32string_view>& lines) {
  lines.clear();
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!IsLineBreak(text[i])) {
      ++i;
      continue;
    }
    lines.push_back(text.substr(start, i - start));
    if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
    start = ++i;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
}

bool IsBlank(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::u32string_view TrimBlanks(std::u32string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsAllDigits(std::u32string_view text) {
  if (text.empty()) return false;
  for (char32_t c : text) {
    const int type = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE);
    if (type != U_NT_DECIMAL && type != U_NT_DIGIT) return false;
  }
  return true;
}

void AppendUtf8(std::u32string_view text, std::string& out) {
  // By way of UTF-16, in a buffer kept for the many short forms of a dictionary.
  thread_local std::u16string utf16;
  utf16.clear();
  for (const char32_t c : text) {
    if (c <= 0xFFFF) {
      utf16 += static_cast<char16_t>(c);
    } else if (c > 0x10FFFF) {
      utf16 += u'\uFFFD';
    } else {
      utf16 += static_cast<char16_t>(U16_LEAD(c));
      utf16 += static_cast<char16_t>(U16_TRAIL(c));
    }
  }
  platform::AppendUtf16AsUtf8(utf16, out);
}

std::u32string Utf8ToUtf32(std::string_view bytes) {
  std::u32string out;
  for (std::size_t i = 0; i < bytes.size();) {
    UChar32 c;
    int32_t at = static_cast<int32_t>(i);
    U8_NEXT_OR_FFFD(reinterpret_cast<const uint8_t*>(bytes.data()), at, static_cast<int32_t>(bytes.size()), c);
    out += static_cast<char32_t>(c);
    i = static_cast<std::size_t>(at);
  }
  return out;
}

namespace {

// The whitespace-separated fields of a line.
std::vector<std::u32string_view> Fields(std::u32string_view line) {
  std::vector<std::u32string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

std::string Utf8(std::u32string_view text) {
  std::string out;
  AppendUtf8(text, out);
  return out;
}

std::string LineWhere(const std::string& path, std::size_t number) {
  return yo::Format(yo::Tr("{1}, line {2}"), path, std::to_string(number));
}

// The SET line is ASCII in every encoding hunspell supports: it is looked for in the
// bytes, the first line that starts with "SET" and a blank.
std::string FindEncoding(const std::string& bytes, std::size_t& lineNumber) {
  std::size_t start = 0;
  lineNumber = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    ++lineNumber;
    std::string_view line(bytes.data() + start, end - start);
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; };
    while (!line.empty() && isSpace(line.front())) line.remove_prefix(1);
    while (!line.empty() && isSpace(line.back())) line.remove_suffix(1);
    if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    if (line.size() >= 4 && line.substr(0, 3) == "SET" && (line[3] == ' ' || line[3] == '\t')) {
      line.remove_prefix(4);
      while (!line.empty() && isSpace(line.front())) line.remove_prefix(1);
      return std::string(line);
    }
    start = end;
    if (start < bytes.size() && bytes[start] == '\r' && start + 1 < bytes.size() && bytes[start + 1] == '\n') ++start;
    if (start < bytes.size()) ++start;
  }
  return std::string();
}

bool ParseCount(std::u32string_view text) {
  if (!text.empty() && (text.front() == U'+' || text.front() == U'-')) text.remove_prefix(1);
  if (text.empty()) return false;
  return std::all_of(text.begin(), text.end(), [](char32_t c) {
    return u_charDigitValue(static_cast<UChar32>(c)) >= 0 &&
           u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER;
  });
}

}  // namespace

// ---- Conditions

bool AffixCondition::Parse(std::u32string_view text) {
  sets_.clear();
  if (text == U".") return true;
  for (std::size_t i = 0; i < text.size();) {
    CharSet set;
    if (text[i] == U'[') {
      const std::size_t end = text.find(U']', i + 1);
      if (end == std::u32string_view::npos) return false;
      std::u32string_view body = text.substr(i + 1, end - i - 1);
      set.negated = !body.empty() && body.front() == U'^';
      if (set.negated) body.remove_prefix(1);
      set.chars.assign(body);
      i = end + 1;
    } else if (text[i] == U'.') {
      set.any = true;
      ++i;
    } else {
      set.chars.assign(1, text[i]);
      ++i;
    }
    sets_.push_back(std::move(set));
  }
  return true;
}

bool AffixCondition::MatchesAt(std::u32string_view word, std::size_t start) const {
  for (std::size_t k = 0; k < sets_.size(); ++k) {
    const CharSet& set = sets_[k];
    if (set.any) continue;
    const bool inSet = set.chars.find(word[start + k]) != std::u32string::npos;
    if (inSet == set.negated) return false;
  }
  return true;
}

bool AffixCondition::MatchesEnd(std::u32string_view word) const {
  return sets_.size() <= word.size() && MatchesAt(word, word.size() - sets_.size());
}

bool AffixCondition::MatchesStart(std::u32string_view word) const {
  return sets_.size() <= word.size() && MatchesAt(word, 0);
}

// ---- The affix file

AffixRules AffixRules::Read(const std::string& path, const std::string& givenEncoding) {
  const std::string bytes = platform::ReadWholeFile(path);
  AffixRules rules;
  std::size_t setLine = 0;
  const std::string encoding = FindEncoding(bytes, setLine);
  if (!givenEncoding.empty()) {
    rules.encoding_ = givenEncoding;
    rules.encodingWhere_ = "--encoding";
    rules.encodingSource_ = "--encoding";
  } else if (!encoding.empty()) {
    rules.encoding_ = encoding;
    rules.encodingWhere_ = LineWhere(path, setLine);
  } else {
    rules.encodingWhere_ = path;
  }
  CharsetDecoder decoder(rules.encoding_, rules.encodingWhere_);
  std::u32string text;
  if (!decoder.Decode(bytes, text))
    throw platform::RunError(
        yo::Format(yo::Tr("{1}: the text is not valid {2} ({3})"), path, rules.encoding_, rules.encodingSource_));
  std::vector<std::u32string_view> lines;
  SplitTextLines(text, lines);

  // FLAG must be known before rules and AF lines are read; the last one counts.
  for (const auto line : lines) {
    const auto f = Fields(line);
    if (f.size() >= 2 && f[0] == U"FLAG") {
      if (f[1] == U"long")
        rules.flagKind_ = FlagKind::Long;
      else if (f[1] == U"num")
        rules.flagKind_ = FlagKind::Num;
      else
        rules.flagKind_ = FlagKind::Char;
    }
  }

  std::u32string ignore;
  bool afCounted = false;
  std::unordered_set<std::u32string> headed;  // classes whose header line has been read
  std::string reason;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const auto f = Fields(lines[n]);
    if (f.empty() || f[0].front() == U'#') continue;
    const std::u32string_view key = f[0];
    if (key == U"FULLSTRIP") {
      rules.fullStrip_ = true;
    } else if (key == U"IGNORE" && f.size() >= 2) {
      ignore.assign(f[1]);
    } else if (key == U"AF" && f.size() >= 2) {
      // The first AF line counts the aliases that follow; a single numeric flag after it
      // is an alias like any other.
      const bool countLine = !afCounted && IsAllDigits(f[1]);
      afCounted = true;
      if (countLine) continue;
      std::vector<std::u32string> flags;
      if (!rules.SplitFlags(f[1], flags, reason)) throw platform::RunError(LineWhere(path, n + 1) + ": " + reason);

      rules.aliases_.push_back(std::move(flags));
    } else if ((key == U"SFX" || key == U"PFX") && f.size() >= 4) {
      const std::u32string flag(f[1]);
      if (headed.insert(flag).second) {
        // The header: SFX flag Y|N count.
        if (!ParseCount(f[3]))
          throw platform::RunError(yo::Format(yo::Tr("{1}: the affix class header has no rule count, but \"{2}\""),
                                              LineWhere(path, n + 1), Utf8(f[3])));
        AffixClass& affixClass = rules.classes_[flag];
        affixClass = AffixClass();
        affixClass.suffix = key == U"SFX";
        affixClass.cross = f[2] == U"Y";
        continue;
      }
      Rule rule;
      if (f[2] != U"0") rule.strip.assign(f[2]);
      std::u32string_view affix = f[3].substr(0, f[3].find(U'/'));  // continuation flags are not expanded
      if (affix != U"0") rule.affix.assign(affix);
      if (!ignore.empty())
        std::erase_if(rule.affix, [&](char32_t c) { return ignore.find(c) != std::u32string::npos; });
      const std::u32string_view condition = f.size() >= 5 ? f[4] : U".";
      if (!rule.condition.Parse(condition))
        throw platform::RunError(yo::Format(yo::Tr("{1}: the condition \"{2}\" has a \"[\" without its \"]\""),
                                            LineWhere(path, n + 1), Utf8(condition)));
      rules.classes_[flag].rules.push_back(std::move(rule));
    }
  }
  return rules;
}

bool AffixRules::SplitFlags(std::u32string_view text, std::vector<std::u32string>& flags, std::string& reason) const {
  flags.clear();
  if (text.empty()) return true;
  switch (flagKind_) {
    case FlagKind::Long:
      if (text.size() % 2) {
        reason = yo::Format(yo::Tr("the flags \"{1}\" are not pairs of characters, as FLAG long has them"), Utf8(text));
        return false;
      }
      for (std::size_t i = 0; i < text.size(); i += 2) flags.emplace_back(text.substr(i, 2));
      return true;
    case FlagKind::Num:
      for (std::size_t i = 0; i <= text.size();) {
        std::size_t end = text.find(U',', i);
        if (end == std::u32string_view::npos) end = text.size();
        if (end > i) flags.emplace_back(text.substr(i, end - i));
        i = end + 1;
      }
      return true;
    case FlagKind::Char:
      for (char32_t c : text) flags.emplace_back(1, c);
      return true;
  }
  return true;
}

bool AffixRules::StemFlags(std::u32string_view text, std::vector<std::u32string>& flags, std::string& reason) const {
  if (!aliases_.empty() && IsAllDigits(text)) {
    std::size_t number = 0;
    for (char32_t c : text) {
      const int digit = u_charDigitValue(static_cast<UChar32>(c));
      if (digit < 0 || number > aliases_.size()) {
        number = 0;
        break;
      }
      number = number * 10 + static_cast<std::size_t>(digit);
    }
    if (number < 1 || number > aliases_.size()) {
      reason = yo::Format(yo::Tr("there is no flag alias (AF) number {1}"), Utf8(text));
      return false;
    }
    flags = aliases_[number - 1];
    return true;
  }
  return SplitFlags(text, flags, reason);
}

bool AffixRules::RuleFits(const Rule& rule, bool suffix, std::u32string_view word) const {
  // At least one letter of the stem is kept, unless FULLSTRIP.
  const std::size_t stripLength = rule.strip.size();
  if (stripLength > word.size() || (stripLength == word.size() && !fullStrip_)) return false;
  if (suffix) return word.ends_with(rule.strip) && rule.condition.MatchesEnd(word);
  return word.starts_with(rule.strip) && rule.condition.MatchesStart(word);
}

void AffixRules::Expand(std::u32string_view word, const std::vector<std::u32string>& flags,
                        std::vector<std::u32string>& forms) const {
  forms.clear();
  forms.emplace_back(word);
  // Most stems have a few dozen forms, searched faster in the list itself; a set takes
  // over for the stems with many.
  constexpr std::size_t kListedSearch = 64;
  std::unordered_set<std::u32string> seen;
  const auto add = [&](std::u32string form) {
    if (forms.size() < kListedSearch) {
      if (std::find(forms.begin(), forms.end(), form) == forms.end()) forms.push_back(std::move(form));
      return;
    }
    if (seen.empty()) seen.insert(forms.begin(), forms.end());
    if (seen.insert(form).second) forms.push_back(std::move(form));
  };
  std::vector<const AffixClass*> found;
  for (const auto& flag : flags) {
    const auto it = classes_.find(flag);
    if (it != classes_.end()) found.push_back(&it->second);
  }
  std::vector<std::u32string> crossSuffixed;
  for (const AffixClass* affixClass : found) {
    if (!affixClass->suffix) continue;
    for (const Rule& rule : affixClass->rules) {
      if (!RuleFits(rule, true, word)) continue;
      std::u32string form(word.substr(0, word.size() - rule.strip.size()));
      form += rule.affix;
      if (affixClass->cross) crossSuffixed.push_back(form);
      add(std::move(form));
    }
  }
  for (const AffixClass* affixClass : found) {
    if (affixClass->suffix) continue;
    for (const Rule& rule : affixClass->rules) {
      if (!RuleFits(rule, false, word)) continue;
      add(rule.affix + std::u32string(word.substr(rule.strip.size())));
      if (!affixClass->cross) continue;
      for (const auto& suffixed : crossSuffixed)
        if (suffixed.starts_with(rule.strip)) add(rule.affix + suffixed.substr(rule.strip.size()));
    }
  }
}

}  // namespace converter
