#include "yo/Translate.h"

#include <libintl.h>

#include <clocale>
#include <filesystem>

#include "platform/Files.h"
#include "platform/Utf.h"

namespace yo {
namespace {

constexpr char kDomain[] = "yotools";

template <class Char>
std::basic_string<Char> Placed(std::basic_string_view<Char> pattern,
                               std::initializer_list<std::basic_string_view<Char>> values) {
  std::basic_string<Char> out;
  out.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const bool mark = pattern[i] == Char('{') && i + 2 < pattern.size() && pattern[i + 1] >= Char('1') &&
                      pattern[i + 1] <= Char('9') && pattern[i + 2] == Char('}');
    const std::size_t index = mark ? static_cast<std::size_t>(pattern[i + 1] - Char('1')) : 0;
    if (mark && index < values.size()) {
      out += *(values.begin() + index);
      i += 2;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

}  // namespace

void StartTranslations(const std::string& localeFolder) {
  std::setlocale(LC_MESSAGES, "");
  // A UTF-8 LC_CTYPE of its own, whatever the user's: the programs write UTF-8 everywhere.
  std::setlocale(LC_CTYPE, "C.UTF-8");
  ::bindtextdomain(kDomain, localeFolder.c_str());
  ::bind_textdomain_codeset(kDomain, "UTF-8");
}

void StartTranslations() {
  const std::string folder = platform::ProgramFolder();
  // YO_LOCALE_FROM_BIN: the locale folder relative to the programs' folder, from the install layout.
  StartTranslations(folder.empty()
                        ? std::string(YO_LOCALE_DIR)
                        : std::filesystem::path(folder + "/" YO_LOCALE_FROM_BIN).lexically_normal().string());
}

// The empty text is the catalogue's key of its header: never looked up.
const char* Tr(const char* text) { return *text == '\0' ? text : ::dgettext(kDomain, text); }

const char* TrIn(const char* context, const char* text) {
  if (*text == '\0') return text;
  // gettext's key of a text in a context: the context, EOT, the text.
  const std::string key = std::string(context) + '\004' + text;
  const char* found = ::dgettext(kDomain, key.c_str());
  return found == key.c_str() ? text : found;
}

std::u16string Tr(std::u16string_view text) {
  if (text.empty()) return {};
  const std::string key = platform::Utf16ToUtf8(text);
  const char* found = ::dgettext(kDomain, key.c_str());
  if (found == key.c_str()) return std::u16string(text);
  return platform::Utf8ToUtf16(found);
}

std::u16string FormatList(std::u16string_view pattern, std::initializer_list<std::u16string_view> values) {
  return Placed(pattern, values);
}

std::string FormatList(std::string_view pattern, std::initializer_list<std::string_view> values) {
  return Placed(pattern, values);
}

}  // namespace yo
