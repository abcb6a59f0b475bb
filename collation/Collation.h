#pragma once
// The collation service shared by both programs: four ICU collators built from one set
// of tailoring rules, differing only in strength, and the one comparison of words.
#include <unicode/ucol.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace collation {

// How fine a comparison is: which differences between two words count. Each level counts
// what the level above it counts and one kind of difference more.
enum class Sensitivity : int32_t {
  kFull = 0,     // also punctuation and symbols: the order of every sort
  kCase = 1,     // also letter case ("ёж" before "Ёж")
  kAccents = 2,  // also accents: "е" sorts before "ё"
  kLetters = 3,  // base letters only: "е" equals "ё"; case and punctuation are ignored
};
inline constexpr Sensitivity kEverySensitivity[] = {Sensitivity::kFull, Sensitivity::kCase,
                                                    Sensitivity::kAccents, Sensitivity::kLetters};

// The tailoring rules as written, with \u escapes (58 ASCII characters).
extern const char CollationRules[];

// Hands ICU the program's heap functions, initialises ICU and builds the four collators.
void StartCollation();
// ICU's clean-up at exit; no comparison may follow.
void StopCollation();

// -1, 0 or 1: a sorts before, equal to, after b at sensitivity s. Trailing code units
// up to U+0020 are ignored. An out-of-range s is reported and taken as 0.
int Compare(std::u16string_view a, std::u16string_view b, Sensitivity s);

// Fills an empty slot with a collator of level 1 to 4 (ICU strength level - 1).
void CreateCollator(UCollator*& slot, int level);

// The heap functions given to ICU (u_setMemoryFunctions).
void* U_CALLCONV IcuAlloc(const void* context, size_t size);
void* U_CALLCONV IcuRealloc(const void* context, void* block, size_t size);
void U_CALLCONV IcuFree(const void* context, void* block);

// The collator that serves sensitivity s; throws if it was not created.
const UCollator* CollatorFor(Sensitivity s);

// Builds ICU sort keys whose byte order gives the same sign as Compare at one
// sensitivity. Each builder owns its own clone of the collator, so one builder per thread
// may run in parallel.
class KeyBuilder {
 public:
  explicit KeyBuilder(Sensitivity s);
  ~KeyBuilder();
  KeyBuilder(const KeyBuilder&) = delete;
  KeyBuilder& operator=(const KeyBuilder&) = delete;

  // Appends the key of text, prepared as Compare prepares an operand, ending in its
  // 0x00 terminator (a key has no other 0x00 byte).
  void AppendKey(std::u16string_view text, std::string& out);

 private:
  UCollator* collator_ = nullptr;
};

// What Compare hands to ICU: the operand without its trailing code units up to U+0020,
// and cut at its first U+0000 (ICU reads an operand up to its terminating zero).
std::u16string_view TrimOperand(std::u16string_view text);
std::u16string_view OperandForIcu(std::u16string_view trimmed);

}  // namespace collation
