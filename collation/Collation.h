#pragma once
// The collation service shared by both programs: the one comparison of words, and the sort
// keys that agree with it. Both programs must order words alike, since yofind merges its
// word list with the ё-form list that lexpand sorted.
#include <cstdint>
#include <string>
#include <string_view>

struct UCollator;

namespace yo {
class Reporter;
}

namespace collation {

// How fine a comparison is: which differences between two words count. Each level counts
// what the level above it counts and one kind of difference more.
enum class Sensitivity : int32_t {
  kFull = 0,     // also punctuation and symbols: the order of every sort
  kCase = 1,     // also letter case ("ёж" before "Ёж")
  kAccents = 2,  // also accents: "е" sorts before "ё"
  kLetters = 3,  // base letters only: "е" equals "ё"; case and punctuation are ignored
};
inline constexpr Sensitivity kEverySensitivity[] = {Sensitivity::kFull, Sensitivity::kCase, Sensitivity::kAccents,
                                                    Sensitivity::kLetters};

// Hands ICU the program's heap functions, initialises ICU and builds the collators, once
// per process, before the first comparison. A collator that cannot be built, and a warning
// of ICU's while one is built, is a message to reporter ("Collator creation failed: N"); the
// comparisons then fail with platform::RunError. Starting again changes nothing.
void StartCollation(yo::Reporter& reporter);
// The same, its messages to the installed message outlet (platform/Messages.h).
void StartCollation();
// ICU's clean-up at exit; no comparison may follow.
void StopCollation();

// -1, 0 or 1: a sorts before, equal to, after b at sensitivity s. Trailing code units
// up to U+0020 are ignored. An out-of-range s is a message to reporter ("Out of range
// comparison sensitivity N being reset to 0") and is taken as kFull.
int Compare(std::u16string_view a, std::u16string_view b, Sensitivity s, yo::Reporter& reporter);
// The same, the message to the installed message outlet (platform/Messages.h).
int Compare(std::u16string_view a, std::u16string_view b, Sensitivity s);

// text without its trailing code units up to U+0020: an operand as Compare and the sort
// keys take it (ICU then reads it only up to its first U+0000, if it holds one).
std::u16string_view TrimOperand(std::u16string_view text);

// Builds ICU sort keys whose byte order gives the same sign as Compare at one
// sensitivity. Each builder owns its own clone of the collator, so one builder per thread
// may run in parallel.
class KeyBuilder {
 public:
  // An out-of-range s is reported as Compare reports it, and taken as kFull.
  KeyBuilder(Sensitivity s, yo::Reporter& reporter);
  explicit KeyBuilder(Sensitivity s);
  ~KeyBuilder();
  KeyBuilder(const KeyBuilder&) = delete;
  KeyBuilder& operator=(const KeyBuilder&) = delete;

  // Appends the key of text, prepared as Compare prepares an operand, ending in its
  // 0x00 terminator (a key has no other 0x00 byte).
  void AppendKey(std::u16string_view text, std::string& out);

  // What the keys depend on: the ICU version and the collator's own (its tailoring and
  // root order), eight bytes. Keys kept from a builder of the same version are the same.
  std::string Version() const;

 private:
  UCollator* collator_ = nullptr;
};

}  // namespace collation
