#pragma once
// The lines of the ё-form list, which the converter writes and the checker reads. One line
// for each form of the forms list that is written with "ё":
//
//   ёлка, ёлка — елка, елка
//
// the form's own forms-list line (the form, then ", " and each of its lemmas), then, for
// each of its homographs (the forms beside it in the forms list with the same letters once
// "ё" is read as "е"), " — " and that form's forms-list line. A homograph that no dictionary
// gives as a form (the е-spelling of a word an unsure ё-dictionary lists) is its form alone:
//
//   тёмно, тёмно — темно An editor may mark a line by
// hand with U+2013 EN DASH anywhere in it: every word that matches its form is then a hit,
// one written with "ё" too.
//
// The text is the list's, UTF-8 as the converter writes it or UTF-16 as the checker reads
// it; both give the same pieces. A form never holds ",": the forms list cuts its fields
// there. A lemma that holds " — " or "," cannot be told from the separators, here as in the
// checker's matching.
#include <string>
#include <string_view>
#include <vector>

namespace yolist {

// What stands between a ё line's own forms-list line and each homograph's.
inline constexpr std::string_view kHomographSeparator = " \u2014 ";
inline constexpr std::u16string_view kHomographSeparator16 = u" \u2014 ";
// The hand-set mark of a homograph.
inline constexpr std::string_view kHomographMark = "\u2013";
inline constexpr char16_t kHomographMark16 = u'\u2013';

// Writing: a ё line starts as the ё form's forms-list line; each homograph's forms-list
// line is appended in the order it is to be read.
void AppendHomograph(std::string& yoLine, std::string_view homographFormsLine);

// The ё form of a line: the text before its first ","; empty when it has none (no ё line).
std::string_view FormOfYoLine(std::string_view line);
std::u16string_view FormOfYoLine(std::u16string_view line);

// The lemmas of the ё form: between the "," after the form and the first " — " (or the
// line's end), the ","-separated fields, each without the one blank that follows its ",".
// None for a line without ",".
std::vector<std::string_view> LemmasOfYoLine(std::string_view line);
std::vector<std::u16string_view> LemmasOfYoLine(std::u16string_view line);

// The homographs' forms, one for each " — " of the line, in order: the text after it up to
// the next "," (or the line's end). Empty pieces and repeats are kept, so the count is that
// of the separators.
std::vector<std::string_view> HomographFormsOf(std::string_view line);
std::vector<std::u16string_view> HomographFormsOf(std::u16string_view line);

// Whether an editor marked the line as a homograph (U+2013 anywhere in it).
bool HasHomographMark(std::string_view line);
bool HasHomographMark(std::u16string_view line);

}  // namespace yolist
