#pragma once
// The word list builder: turns a text into the word list file, every distinct written form
// of a word with "е" (U+0435) in its lower-case form, once, with its number of occurrences,
// in the collation order of sensitivity 0. Four passes, the first three over the temporary
// word file "TEMPWORK.TMP": collect (one line per retained occurrence, in text order),
// sort, count (runs of identical words), write.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace yofind {

// Whether a word containing "-" is cut into its pieces. The window keeps it equal to its
// check box; false until the window is first activated. Read afresh at every token.
extern bool SplitAtHyphen;

// The folder of the temporary word file, ending with "/": this user's private folder
// inside the system's temporary folder. Fetched again by every BuildWordList.
extern std::string TempFolder;

// The entries of the count pass, in sorted order: the count right-aligned in 8 columns,
// then the word. Made by BuildWordList; kept until the program ends.
extern std::vector<std::u16string> CountedWords;

// The retention mask of the collect pass, "*е*".
extern std::u16string WordMask;

inline constexpr int kWordColumns = 32;
inline constexpr int kCountColumns = 8;
inline constexpr char kTempWordFileName[] = "TEMPWORK.TMP";

// Builds the word list file wordListName (relative to the working folder) from the text at
// textPath. Returns true when the file was written; false when no word was retained (the
// "Liosta Focal" message has then been shown and no word list file was written).
// Raises the refusals (platform::EndProgramError) and every input/output error.
bool BuildWordList(const std::string& textPath, const std::string& wordListName);

// The collect pass: writes TempFolder + tempName, one line per retained occurrence;
// count is the number of lines written.
void CollectWords(const std::string& textPath, const std::string& tempName, int64_t& count);

// Whether KeepWord retains word: its lower-case form matches WordMask.
bool IsRetained(std::u16string_view word);

// Retains word (writes its line to the open temporary word file) when its lower-case form
// matches WordMask. A word over 32 characters is shortened to 31 and "*", with a warning.
void KeepWord(std::u16string_view word);

// Wildcard test: "*" in mask stands for any run of characters; a leading "~" of the
// subject (the tokenizer's mark of a non-lexical word) is passed over.
bool MaskMatches(std::u16string_view subject, std::u16string_view mask);

// The sort pass over TempFolder + tempName, in the order of sensitivity 0.
void SortTempFile(const std::string& tempName);

// Compare at sensitivity 0 of lines i and j: the order SortTempFile establishes.
int CompareTempLines(const std::vector<std::u16string>& list, std::size_t i, std::size_t j);

// The count pass: fills CountedWords from the first count lines of the sorted temporary
// word file, then deletes the file.
void CountWords(const std::string& tempName, int64_t count);

// Writes CountedWords as word-list lines to wordListName; refuses if it exists.
void WriteWordList(const std::string& wordListName);

// The collect pass's output, opened by CollectWords around its token loop (and by tests
// that drive KeepWord directly): KeepWord writes there while it is open.
void StartTempWordFile(const std::string& path);
int64_t FinishTempWordFile();  // closes the file; the number of lines written

// The path of a temporary work file: TempFolder + name.
std::string TempFilePath(const std::string& name);

// Lower case by ICU's full-text lower-casing (root locale).
std::u16string LowerCase(std::u16string_view text);

// A count-pass entry: run in decimal right-aligned to 8 columns (last 8 digits only), then word.
std::u16string CountEntry(int64_t run, std::u16string_view word);

// The word-list line of an entry: the word filled to 32 columns, then the 8-column count.
std::u16string WordListLine(std::u16string_view entry);

// The word of a temporary word file line: its first 32 characters without the trailing
// characters U+0020 and below.
std::u16string_view WordOfTempLine(std::u16string_view line);

}  // namespace yofind
