#include "checker/WordRules.h"

#include <unicode/ustring.h>

#include <algorithm>
#include <string>

#include "collation/Collation.h"
#include "platform/Errors.h"
#include "platform/Utf.h"
#include "textlib/Chars.h"
#include "yo/Translate.h"

namespace checker {
namespace {

constexpr char16_t kSmallIe = u'\u0435';    // е
constexpr char16_t kCapitalIe = u'\u0415';  // Е
constexpr char16_t kLongWordMark = u'*';
constexpr char16_t kNonLexicalMark = textlib::kNonLexMark;

void AppendLowerCase(std::u16string_view piece, std::u16string& out) {
  const auto length = static_cast<int32_t>(piece.size());
  const std::size_t start = out.size();
  int32_t room = length + 16;  // lower case seldom grows; else ICU says how much it needs
  for (;;) {
    out.resize(start + static_cast<std::size_t>(room));
    UErrorCode status = U_ZERO_ERROR;
    const int32_t need = u_strToLower(out.data() + start, room, piece.data(), length, "", &status);
    if (status == U_BUFFER_OVERFLOW_ERROR && need > room) {
      room = need;
      continue;
    }
    if (U_FAILURE(status))
      throw platform::RunError(yo::Format(yo::Tr("Lower-casing failed: {1}"), u_errorName(status)));

    out.resize(start + static_cast<std::size_t>(need));
    return;
  }
}

}  // namespace

// U+0415 is the only code point besides U+0435 itself whose full lower case contains
// U+0435 (the tests check this against ICU over every code point), so under the default
// mask a word without either letter can be dropped without asking ICU.
bool HasIe(std::u16string_view word) {
  for (const char16_t c : word)
    if (c == kSmallIe || c == kCapitalIe) return true;
  return false;
}

// Under the default mask a token retains a word only if it has "е" or "Е" (the word and
// its pieces are parts of the token, and "∔" becomes "+"), and SplitToken shows its one
// message only for a token with "«". Most tokens have none of them and are done with here.
bool MayGiveWordOrMessage(std::u16string_view token) {
  for (const char16_t c : token)
    if (c == kSmallIe || c == kCapitalIe || c == textlib::kLemmaOpen) return true;
  return false;
}

std::u16string LowerCase(std::u16string_view text) {
  // ICU takes int32_t lengths; a huge token is lower-cased in slices that keep every
  // surrogate pair together.
  constexpr std::size_t kSlice = std::size_t{1} << 28;
  std::u16string out;
  out.reserve(text.size());
  while (!text.empty()) {
    std::size_t take = std::min(text.size(), kSlice);
    if (take < text.size() && (text[take - 1] & 0xFC00) == 0xD800) --take;
    AppendLowerCase(text.substr(0, take), out);
    text.remove_prefix(take);
  }
  return out;
}

bool MaskMatches(std::u16string_view subject, std::u16string_view mask) {
  if (mask == u"*") return true;
  if (!subject.empty() && subject.front() == kNonLexicalMark) subject.remove_prefix(1);
  const std::size_t star = mask.find(u'*');
  if (star == std::u16string_view::npos) return mask == subject;
  // The characters before the first "*" must match the subject's first ones exactly.
  if (subject.substr(0, star) != mask.substr(0, star)) return false;
  const std::u16string_view rest = mask.substr(star + 1);
  if (rest.empty() || rest.front() == u'*') {
    for (std::size_t from = star; from <= subject.size(); ++from)
      if (MaskMatches(subject.substr(from), rest)) return true;
    return false;
  }
  // The rest of the mask starts with a literal c, so a piece can match only if it starts
  // with c, or with a "~" (passed over) and then c, which is the piece from that c on.
  // So it is enough to try the pieces that start at each c.
  const char16_t c = rest.front();
  for (std::size_t at = subject.find(c, star); at != std::u16string_view::npos; at = subject.find(c, at + 1))
    if (MaskMatches(subject.substr(at), rest)) return true;
  return false;
}

bool IsRetained(std::u16string_view word, std::u16string_view mask) {
  // The mask decides which words of the text are listed: the default "*е*" keeps every
  // word with "е" in its lower-case form, since only such a word can be a ё form written
  // with "е".
  // Under the default mask the lower-case form is not needed: "е" and "Е" lower-case to
  // "е" whatever stands around them, and no other code point gives an "е" (the tests
  // check both against ICU), so the mask matches exactly when the word has one of them.
  if (mask == kDefaultWordMask) return HasIe(word);
  return MaskMatches(LowerCase(word), mask);
}

std::u16string ShortenedWord(std::u16string_view word) {
  std::u16string shortened(word.substr(0, kWordColumns - 1));
  shortened += kLongWordMark;
  return shortened;
}

std::u16string LongWordWarning(std::u16string_view shortened) {
  return yo::Format(yo::Tr(u"Rabhadh! Gearradh goirid foirm a b'fhaide n\u00e1 {1} litir: {2}"),
                    platform::U16(std::to_string(kWordColumns)), shortened);
}

std::u16string_view WithoutTrailingBlanks(std::u16string_view word) { return collation::TrimOperand(word); }

std::u16string_view ListedWord(std::u16string_view word, std::u16string& storage) {
  if (word.size() <= static_cast<std::size_t>(kWordColumns)) return WithoutTrailingBlanks(word);
  storage = ShortenedWord(word);
  return storage;
}

std::u16string_view WordOfTempWordLine(std::u16string_view line) {
  return collation::TrimOperand(line.substr(0, kWordColumns));
}

}  // namespace checker
