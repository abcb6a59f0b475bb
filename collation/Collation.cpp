#include "collation/Collation.h"

#include <unicode/uclean.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>
#include <unicode/uversion.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "collation/IcuHeap.h"
#include "platform/Errors.h"
#include "platform/Messages.h"
#include "platform/Utf.h"
#include "yo/Reporter.h"
#include "yo/Translate.h"

namespace collation {
namespace {

// The tailoring, over ICU's root collation; no locale is named, so that both programs
// order alike wherever they run. The rules are written with \u escapes (58 ASCII
// characters); unescaped they read "&'9'<'&' &ss=ß &'₵'<' '" (₵ is U+20B5 CEDI SIGN):
//
//   &'9'<'&'  The ampersand gets a primary weight of its own, one step after the digit 9:
//             it sorts after every digit and before every letter, and it is no longer
//             punctuation, so it counts at every sensitivity ("дом&" never equals "дом").
//   &ss=ß     ß is identical to ss at every level, the finest included: the two
//             spellings are one word to both programs.
//   &'₵'<' '  The space leaves the head of the spaces and punctuation and comes one step
//             after ₵. It is still ignored wherever punctuation is (see the variable top
//             below); where punctuation counts, at kFull, a blank sorts after every
//             punctuation mark and symbol up to ₵: "кто-то" comes before "кто то".
//
// The collators then shift the variable characters (alternate handling "shifted"), with
// the variable top at ₵. ICU moves the top to the end of ₵'s group, so the variable
// characters are the spaces, the punctuation, the symbols and the currency signs, the
// space that the rules moved among them included; digits, "&" and letters never are.
// Variable characters are ignored at kCase, kAccents and kLetters and count only at kFull
// (the quaternary level), where at a place otherwise equal a variable character sorts
// before any other. So, except in the finest order, "кто-то" equals "ктото" and a stress
// mark (the dictionary's apostrophe after the stressed vowel, "е'лка") takes no part: the
// homographs of a word are found by its letters alone.
//
// Everything else is the root order: the Cyrillic alphabet in its order, "ё" as "е" with
// a secondary (accent) difference, a capital as its small letter with a tertiary (case)
// one. That is why "е" equals "ё" at kLetters but not from kAccents on: the ё-form list
// is built, and matched against a text's words, on exactly that difference.
constexpr char kRules[] = "&'\\u0039'<'\\u0026' \\u0026ss\\u003d\\u00df &'\\u20b5'<'\\u0020'";
constexpr int kRuleBufferSize = 100;
const UChar kVariableTop[] = {0x20B5};

// The collators of levels 1 to 4, one per sensitivity, built once by StartCollation and
// closed by StopCollation. Level 1 (ICU's primary strength) serves kLetters, ..., level 4
// (quaternary) serves kFull.
UCollator* Collators[4] = {nullptr, nullptr, nullptr, nullptr};

// Where the messages go for a caller that passes no reporter.
class OutletReporter final : public yo::Reporter {
 public:
  void Message(const std::u16string& text, std::string_view kind) override { platform::ShowMessage(text, kind); }
  using yo::Reporter::Message;
};

void Show(yo::Reporter& reporter, const std::string& text) { reporter.Message(platform::U16(text)); }

int LevelFor(Sensitivity s) { return 4 - static_cast<int32_t>(s); }

bool IsValid(Sensitivity s) {
  const auto value = static_cast<int32_t>(s);
  return value >= 0 && value <= 3;
}

Sensitivity CheckedSensitivity(Sensitivity s, yo::Reporter& reporter) {
  if (!IsValid(s)) {
    Show(reporter, yo::Format(yo::Tr("Out of range comparison sensitivity {1} being reset to 0"),
                              std::to_string(static_cast<int32_t>(s))));
    return Sensitivity::kFull;
  }
  return s;
}

// The tailored collator as the rules open it, with the status of the opening.
UCollator* OpenTailoring(UErrorCode& status) {
  UChar rules[kRuleBufferSize];
  u_unescape(kRules, rules, kRuleBufferSize);
  return ucol_openRules(rules, -1, UCOL_OFF, UCOL_TERTIARY, nullptr, &status);
}

// Fills an empty slot with the tailored collator of level 1 to 4; a filled slot is left
// alone. Failures are reported and leave the slot as ICU left it. With a base (a collator
// of another level that opened with openStatus) the slot gets a clone of it, and the
// messages the opening gave: the rules are compiled once, not once a level.
void CreateCollator(UCollator*& slot, int level, yo::Reporter& reporter, const UCollator* base = nullptr,
                    UErrorCode openStatus = U_ZERO_ERROR) {
  if (slot != nullptr) return;
  UErrorCode status = U_ZERO_ERROR;
  if (base != nullptr) {
    slot = ucol_clone(base, &status);
    if (status <= U_ZERO_ERROR) status = openStatus;
  } else {
    slot = OpenTailoring(status);
  }
  if (status > U_ZERO_ERROR) {
    Show(reporter, yo::Format(yo::Tr("Collator creation failed: {1}"), std::to_string(static_cast<int>(status))));
    return;
  }
  if (status == U_USING_DEFAULT_WARNING) Show(reporter, yo::Tr("Warning, U_USING_DEFAULT_WARNING for "));
  if (status == U_USING_FALLBACK_WARNING) Show(reporter, yo::Tr("Warning, U_USING_FALLBACK_ERROR for "));
  ucol_setAttribute(slot, UCOL_ALTERNATE_HANDLING, UCOL_SHIFTED, &status);
  static const UColAttributeValue kStrengths[] = {UCOL_PRIMARY, UCOL_SECONDARY, UCOL_TERTIARY, UCOL_QUATERNARY};
  ucol_setAttribute(slot, UCOL_STRENGTH, kStrengths[level - 1], &status);
  if (status > U_ZERO_ERROR)
    Show(reporter,
         yo::Format(yo::Tr("Collator attribute setting failed.: {1}"), std::to_string(static_cast<int>(status))));
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  ucol_setVariableTop(slot, kVariableTop, 1, &status);
#pragma GCC diagnostic pop
}

// The collator that serves sensitivity s; throws if it was not created.
const UCollator* CollatorFor(Sensitivity s) {
  const UCollator* collator = IsValid(s) ? Collators[LevelFor(s) - 1] : nullptr;
  if (collator == nullptr)
    throw platform::RunError(
        yo::Format(yo::Tr("No collator for comparison sensitivity {1}: the collation service did not start"),
                   std::to_string(static_cast<int32_t>(s))));
  return collator;
}

// A collator of its own for a key builder; s is valid.
UCollator* CloneCollator(Sensitivity s) {
  UErrorCode status = U_ZERO_ERROR;
  UCollator* clone = ucol_clone(CollatorFor(s), &status);
  if (U_FAILURE(status) || clone == nullptr)
    throw platform::RunError(yo::Format(yo::Tr("Collator clone failed: {1}"), u_errorName(status)));

  return clone;
}

// A trimmed operand as ICU reads it: up to its first U+0000, where ICU's strings end.
std::u16string_view OperandForIcu(std::u16string_view trimmed) {
  const auto nul = trimmed.find(u'\0');
  return nul == std::u16string_view::npos ? trimmed : trimmed.substr(0, nul);
}

// The collator's sort key of text into small (a buffer on the caller's stack) or, for a
// long text, into large; returns the key's length including its 0x00 terminator.
int32_t KeyOf(const UCollator* collator, std::u16string_view text, uint8_t* small, int32_t room, std::string& large,
              const uint8_t*& key) {
  const auto length = static_cast<int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
  int32_t need = ucol_getSortKey(collator, text.data(), length, small, room);
  key = small;
  if (need > room) {
    large.resize(static_cast<std::size_t>(need));
    need = ucol_getSortKey(collator, text.data(), length, reinterpret_cast<uint8_t*>(large.data()), need);
    key = reinterpret_cast<const uint8_t*>(large.data());
  }
  return need;
}

// ICU 72's ucol_strcoll disagrees with the collator's own sort keys for a mark that follows
// a shifted (variable) character: for "(" + U+0A02 against "(" it starts comparing at the
// first differing unit, without the "(" before it, and finds a secondary difference, while
// the keys treat the mark as ignorable after a variable, as the collation algorithm says.
// The sorts order by keys, so comparisons use keys too: every merge and walk then agrees
// with the order the sorts made.
int CompareByKeys(const UCollator* collator, std::u16string_view a, std::u16string_view b) {
  uint8_t smallA[256], smallB[256];
  std::string largeA, largeB;
  const uint8_t* keyA = nullptr;
  const uint8_t* keyB = nullptr;
  const int32_t lengthA = KeyOf(collator, a, smallA, sizeof smallA, largeA, keyA);
  const int32_t lengthB = KeyOf(collator, b, smallB, sizeof smallB, largeB, keyB);
  if (lengthA <= 0 || lengthB <= 0) throw platform::RunError(yo::Tr("Sort key failed"));
  const int c = std::memcmp(keyA, keyB, static_cast<std::size_t>(std::min(lengthA, lengthB)));
  if (c != 0) return c < 0 ? -1 : 1;
  return lengthA < lengthB ? -1 : lengthA > lengthB ? 1 : 0;
}

}  // namespace

void StartCollation(yo::Reporter& reporter) {
  // The statuses of these two steps are not looked at: an ICU that did not start shows
  // up as a collator that could not be created.
  UErrorCode status = U_ZERO_ERROR;
  u_setMemoryFunctions(nullptr, IcuAlloc, IcuRealloc, IcuFree, &status);
  status = U_ZERO_ERROR;
  u_init(&status);
  // The first level opens the tailoring; the others clone it when it opened.
  UErrorCode openStatus = U_ZERO_ERROR;
  UCollator* base = Collators[0] == nullptr ? OpenTailoring(openStatus) : nullptr;
  if (base == nullptr || openStatus > U_ZERO_ERROR) {
    if (base != nullptr) ucol_close(base);
    for (int level = 1; level <= 4; ++level) CreateCollator(Collators[level - 1], level, reporter);
    return;
  }
  for (int level = 1; level <= 4; ++level) CreateCollator(Collators[level - 1], level, reporter, base, openStatus);
  ucol_close(base);
}

void StartCollation() {
  OutletReporter outlet;
  StartCollation(outlet);
}

void StopCollation() {
  // u_cleanup frees ICU's own data but not the objects the program opened, and those must
  // not outlive it: the collators are closed here, just before it.
  for (auto& slot : Collators) {
    if (slot != nullptr) ucol_close(slot);
    slot = nullptr;
  }
  u_cleanup();
}

std::u16string_view TrimOperand(std::u16string_view text) {
  std::size_t n = text.size();
  while (n > 0 && text[n - 1] <= u'\x20') --n;
  return text.substr(0, n);
}

int Compare(std::u16string_view a, std::u16string_view b, Sensitivity s) {
  OutletReporter outlet;
  return Compare(a, b, s, outlet);
}

int Compare(std::u16string_view a, std::u16string_view b, Sensitivity s, yo::Reporter& reporter) {
  s = CheckedSensitivity(s, reporter);
  const std::u16string_view ta = TrimOperand(a);
  const std::u16string_view tb = TrimOperand(b);
  if (ta == tb) return 0;
  const std::u16string_view ia = OperandForIcu(ta);
  const std::u16string_view ib = OperandForIcu(tb);
  return CompareByKeys(CollatorFor(s), ia, ib);
}

KeyBuilder::KeyBuilder(Sensitivity s) {
  OutletReporter outlet;
  collator_ = CloneCollator(CheckedSensitivity(s, outlet));
}

KeyBuilder::KeyBuilder(Sensitivity s, yo::Reporter& reporter)
    : collator_(CloneCollator(CheckedSensitivity(s, reporter))) {}

KeyBuilder::~KeyBuilder() { ucol_close(collator_); }

std::string KeyBuilder::Version() const {
  UVersionInfo icu, collator;
  u_getVersion(icu);
  ucol_getVersion(collator_, collator);
  return std::string(reinterpret_cast<const char*>(icu), U_MAX_VERSION_LENGTH) +
         std::string(reinterpret_cast<const char*>(collator), U_MAX_VERSION_LENGTH);
}

void KeyBuilder::AppendKey(std::u16string_view text, std::string& out) {
  const std::u16string_view operand = OperandForIcu(TrimOperand(text));
  const auto length = static_cast<int32_t>(std::min<std::size_t>(operand.size(), INT32_MAX));
  const std::size_t start = out.size();
  // Most keys fit a guess of a few bytes per unit; otherwise ask again with the exact size.
  std::size_t room = operand.size() * 4 + 16;
  for (;;) {
    out.resize(start + room);
    const int32_t need = ucol_getSortKey(collator_, operand.data(), length,
                                         reinterpret_cast<uint8_t*>(out.data() + start),
                                         static_cast<int32_t>(std::min<std::size_t>(room, INT32_MAX)));
    if (need <= 0) throw platform::RunError(yo::Tr("Sort key failed"));
    if (static_cast<std::size_t>(need) <= room) {
      out.resize(start + static_cast<std::size_t>(need));  // need counts the 0x00 terminator
      return;
    }
    room = static_cast<std::size_t>(need);
  }
}

}  // namespace collation
