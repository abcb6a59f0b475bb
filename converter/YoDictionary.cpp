/*
 * Turns ё-dictionary text into a table that answers what the dictionaries say of a spelling. The
 * reader passes each line through the expander, which yields plain words or a fault, and the words
 * are then added to the table under the certainty given for the whole file. The table gathers bits
 * per word, so several dictionaries may speak for one spelling, and a lookup combines the bits of
 * the exact spelling with those of its lowered form. The list of words holds views into the
 * table's keys. The spelling helpers at the end work on bytes and expect UTF-8.
 */
#include "converter/YoDictionary.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/LineReader.h"
#include "yo/Translate.h"
#include "platform/Utf.h"

namespace converter {
namespace {

// What a word's entries say of it, as bits of YoWords' marks.
constexpr std::uint8_t kSure = 1;
constexpr std::uint8_t kUnsure = 2;
constexpr std::uint8_t kSureBothCases = 4;  // an entry that also speaks for the capitalised word
constexpr std::uint8_t kUnsureBothCases = 8;
constexpr std::uint8_t kRare = 16;
constexpr std::uint8_t kRareBothCases = 32;

constexpr std::string_view kSmallYo = "\u0451";
constexpr std::string_view kCapitalYo = "\u0401";

// The cast matters where char is signed: the bytes of Cyrillic letters would be negative there and
// pass for blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The first code point of text (valid UTF-8), and the byte after it.
UChar32 FirstCodePoint(std::string_view text, int32_t& after) {
  after = 0;
  // Empty text leaves this negative value, which StartsWithCapital tests for.
  UChar32 c = U_SENTINEL;
  if (!text.empty()) U8_NEXT(text.data(), after, static_cast<int32_t>(text.size()), c);
  return c;
}

bool StartsWithCapital(std::string_view word) {
  int32_t after = 0;
  const UChar32 c = FirstCodePoint(word, after);
  return c >= 0 && (u_isupper(c) || u_istitle(c));
}

// word with its first letter in lower case.
std::string WithFirstLetterLowered(std::string_view word) {
  int32_t after = 0;
  const UChar32 c = FirstCodePoint(word, after);
  char bytes[U8_MAX_LENGTH];
  int32_t length = 0;
  U8_APPEND_UNSAFE(bytes, length, u_tolower(c));  // a code point read from valid UTF-8
  std::string lowered(bytes, static_cast<std::size_t>(length));
  lowered += word.substr(static_cast<std::size_t>(after));
  return lowered;
}

// The fault of a word an entry gives, or empty when it has none.
std::string FaultOfWord(std::string_view word) {
  // Testing single bytes is enough, since no byte of a multi-byte UTF-8 character is below 0x80.
  for (const char c : word)
    if (IsBlank(c) || c == ',' || c == '_')
      return yo::Format(yo::Tr(
                            "the word \"{1}\" holds \"{2}\": a word of a ё-dictionary holds no blank, \",\" or \"_\""),
                        word, std::string(1, c));
  if (!HasYoLetter(word)) return yo::Format(yo::Tr("the word \"{1}\" has no \"ё\""), word);
  return std::string();
}

// Returns false in every case, so that ExpandYoEntry can set the fault and leave in one statement.
bool ShapeFault(std::string_view entry, std::string& fault) {
  fault = yo::Format(yo::Tr("the entry \"{1}\" is neither a word nor a stem followed by its endings in one pair of "
                            "brackets that ends the entry"),
                     entry);
  return false;
}

}  // namespace

bool ExpandYoEntry(std::string_view line, YoEntry& entry, std::string& fault) {
  entry.words.clear();
  entry.ownSpellingOnly = false;
  // This comes before any word is taken, because the code point reading behind YoWords relies on
  // valid UTF-8.
  if (!platform::IsValidUtf8(line)) {
    fault = yo::Tr("the line is not valid UTF-8");
    return false;
  }
  std::string_view text = TrimBlanks(line.substr(0, line.find('#')));
  if (text.empty()) return true;
  // Kept with its "_" so that a fault quotes the entry as written.
  const std::string_view whole = text;
  if (text.front() == '_') {
    entry.ownSpellingOnly = true;
    text.remove_prefix(1);
  }
  const std::size_t open = text.find('(');
  // Without a bracket, open is npos and the stem is the whole text.
  const std::string_view stem = text.substr(0, open);
  if (stem.find_first_of(")|") != std::string_view::npos) return ShapeFault(whole, fault);
  if (open == std::string_view::npos) {
    entry.words.emplace_back(stem);
  } else {
    // One group, closing the entry: "(" ... ")" with no bracket between.
    const std::string_view endings = text.substr(open + 1);
    if (endings.empty() || endings.back() != ')') return ShapeFault(whole, fault);
    std::string_view rest = endings.substr(0, endings.size() - 1);
    if (rest.find_first_of("()") != std::string_view::npos) return ShapeFault(whole, fault);
    // For "берёз(|а)" rest is "|а": the bar at 0 gives "берёз" with an empty ending, then "а" has
    // no bar, gives "берёза" and ends the loop. Empty brackets give the stem alone.
    for (;;) {
      const std::size_t bar = rest.find('|');
      entry.words.emplace_back(stem);
      entry.words.back() += rest.substr(0, bar);
      if (bar == std::string_view::npos) break;
      rest.remove_prefix(bar + 1);
    }
  }
  // Words are tested after expansion, so the ё may come from the stem or from an ending. After a
  // fault, entry still holds the expanded words, so the caller must not use them.
  for (const std::string& word : entry.words) {
    fault = FaultOfWord(word);
    if (!fault.empty()) return false;
  }
  return true;
}

void YoWords::Add(const YoEntry& entry, yo::YoCertainty certainty) {
  std::uint8_t own = kSure;
  std::uint8_t bothCases = kSureBothCases;
  if (certainty == yo::YoCertainty::kUnsure) {
    own = kUnsure;
    bothCases = kUnsureBothCases;
  } else if (certainty == yo::YoCertainty::kRare) {
    own = kRare;
    bothCases = kRareBothCases;
  }
  for (const std::string& word : entry.words) {
    std::uint8_t marks = own;
    // A sure "ёж" gets 1 | 4 = 5, while "_ёж" or "Алёна" gets 1 alone.
    if (!entry.ownSpellingOnly && !StartsWithCapital(word)) marks |= bothCases;
    const auto at = marks_.try_emplace(word, 0).first;
    // A rare word joins no list: it only leaves its ё form out.
    const bool joins = (at->second & (kSure | kUnsure)) == 0 && own != kRare;
    // Decided before the new marks are stored; afterwards each word would seem to be listed
    // already. A word first met as rare still joins when a sure or unsure entry gives it later.
    if (joins) words_.emplace_back(at->first);
    at->second |= marks;
  }
}

// With "ёж" stored as 5, "Ёж" finds no entry of its own, is lowered to "ёж", and bit 4 there makes
// it sure. Had the entry been "_ёж", the stored 1 would say nothing of "Ёж".
YoVerdict YoWords::Of(std::string_view form) const {
  std::uint8_t marks = 0;
  if (const auto own = marks_.find(form); own != marks_.end()) marks = own->second;
  if (StartsWithCapital(form)) {
    const std::string lowered = WithFirstLetterLowered(form);
    if (lowered != form)
      if (const auto lower = marks_.find(lowered); lower != marks_.end()) {
        if (lower->second & kSureBothCases) marks |= kSure;
        if (lower->second & kUnsureBothCases) marks |= kUnsure;
        if (lower->second & kRareBothCases) marks |= kRare;
      }
  }
  return YoVerdict{(marks & kSure) != 0, (marks & kUnsure) != 0, (marks & kRare) != 0};
}

std::string_view YoWords::Find(std::string_view word) const {
  const auto at = marks_.find(word);
  return at == marks_.end() ? std::string_view() : std::string_view(at->first);
}

void ReadYoDictionary(const std::string& path, yo::YoCertainty certainty, YoWords& words, yo::Reporter& reporter) {
  if (!platform::FileExists(path)) throw platform::FileSubjectError(path, yo::Tr("File does not exist."));
  platform::ByteLineReader reader(path, platform::LineRules::Text);
  std::string_view line;
  std::size_t number = 0;
  YoEntry entry;
  std::string fault;
  // One entry serves all lines, as ExpandYoEntry clears it first. When a faulty line throws, the
  // words of the lines before it remain in words.
  while (reader.ReadLineView(line)) {
    ++number;
    reporter.CheckCancel();
    if (!ExpandYoEntry(line, entry, fault))
      throw platform::RunError(yo::Format(yo::Tr("{1}, line {2}: {3}"), path, std::to_string(number), fault));
    words.Add(entry, certainty);
  }
  reader.Close();
}

std::string ESpelling(std::string_view form) {
  std::string spelling;
  // The exact size needed: ё, Ё, е and Е take two bytes each in UTF-8.
  spelling.reserve(form.size());
  for (std::size_t i = 0; i < form.size();) {
    if (form.substr(i, 2) == kSmallYo) {
      spelling += "\u0435";
      i += 2;
    } else if (form.substr(i, 2) == kCapitalYo) {
      spelling += "\u0415";
      i += 2;
    } else {
      spelling += form[i++];
    }
  }
  return spelling;
}

std::size_t YoLetters(std::string_view form) {
  std::size_t letters = 0;
  // Written as i + 1 < size because size - 1 would wrap round for an empty form. Stepping by one
  // byte counts no letter twice, since a match can't begin at a letter's second byte.
  for (std::size_t i = 0; i + 1 < form.size(); ++i)
    if (form.substr(i, 2) == kSmallYo || form.substr(i, 2) == kCapitalYo) ++letters;
  return letters;
}

}  // namespace converter
