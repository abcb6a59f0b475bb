#pragma once
// The user's language for the texts the programs show: gettext's catalogue "yotools"
// (po/ru.po, po/en.po, built to share/locale/<language>/LC_MESSAGES/yotools.mo). Under the
// C or POSIX locale, and for a text the catalogue lacks, the text stays as written in the
// code. Without StartTranslations every text stays so: the library's tests and any caller
// that does not ask for the user's language see the designed texts.
#include <initializer_list>
#include <string>
#include <string_view>

namespace yo {

// Takes the message language from the environment as gettext reads it (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG) and looks for the catalogue in share/locale beside the programs'
// folder, where an install and the build tree both have it. Only LC_MESSAGES follows the
// environment; LC_CTYPE becomes C.UTF-8, so that the catalogue's and the system's reasons
// come as UTF-8. Collation and numbers keep the C locale. Call once, before any thread.
void StartTranslations();

// The same with the catalogue's folder given (the folder that holds <language>/LC_MESSAGES).
void StartTranslations(const std::string& localeFolder);

// Marks a text for the catalogue where it is defined, as a constant that is made before the
// language is known; each place that shows it translates it with Tr.
#define YO_N(text) text

// The catalogue's text for text (UTF-8), or text itself; the pointer lives as long as the program.

const char* Tr(const char* text);

// The same for a text whose words depend on where it stands (gettext's message context), as
// the caption "Form1" of each window.
const char* TrIn(const char* context, const char* text);

// The catalogue's text for text, or text itself.
std::u16string Tr(std::u16string_view text);

// pattern with each "{N}" (N from 1 to 9) replaced by the Nth value; any other brace stays.
// The catalogue places the values, so a translation may put them in another order.
std::u16string FormatList(std::u16string_view pattern, std::initializer_list<std::u16string_view> values);
std::string FormatList(std::string_view pattern, std::initializer_list<std::string_view> values);

template <class... Values>
std::u16string Format(std::u16string_view pattern, const Values&... values) {
  return FormatList(pattern, {std::u16string_view(values)...});
}
template <class... Values>
std::string Format(std::string_view pattern, const Values&... values) {
  return FormatList(pattern, {std::string_view(values)...});
}

}  // namespace yo
