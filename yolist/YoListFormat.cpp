#include "yolist/YoListFormat.h"

namespace yolist {
namespace {

// The separator in both spellings, for the parsing written once for both.
template <typename Char>
struct Marks;
template <>
struct Marks<char> {
  static constexpr std::string_view kSeparator = kHomographSeparator;
};
template <>
struct Marks<char16_t> {
  static constexpr std::u16string_view kSeparator = kHomographSeparator16;
};

template <typename Char>
using View = std::basic_string_view<Char>;

template <typename Char>
View<Char> FormOf(View<Char> line) {
  const std::size_t comma = line.find(Char(','));
  return comma == View<Char>::npos ? View<Char>() : line.substr(0, comma);
}

template <typename Char>
std::vector<View<Char>> LemmasOf(View<Char> line) {
  std::vector<View<Char>> lemmas;
  const std::size_t comma = line.find(Char(','));
  if (comma == View<Char>::npos) return lemmas;
  View<Char> rest = line.substr(0, line.find(Marks<Char>::kSeparator)).substr(comma + 1);
  for (;;) {
    const std::size_t next = rest.find(Char(','));
    View<Char> lemma = rest.substr(0, next);
    if (!lemma.empty() && lemma.front() == Char(' ')) lemma.remove_prefix(1);
    lemmas.push_back(lemma);
    if (next == View<Char>::npos) return lemmas;
    rest.remove_prefix(next + 1);
  }
}

template <typename Char>
std::vector<View<Char>> HomographFormsIn(View<Char> line) {
  constexpr View<Char> separator = Marks<Char>::kSeparator;
  std::vector<View<Char>> forms;
  // A separator cannot begin inside another, so each is found once.
  for (std::size_t at = line.find(separator); at != View<Char>::npos; at = line.find(separator, at + 1)) {
    const View<Char> rest = line.substr(at + separator.size());
    forms.push_back(rest.substr(0, rest.find(Char(','))));
  }
  return forms;
}

}  // namespace

void AppendHomograph(std::string& yoLine, std::string_view homographFormsLine) {
  yoLine += kHomographSeparator;
  yoLine += homographFormsLine;
}

std::string_view FormOfYoLine(std::string_view line) { return FormOf(line); }
std::u16string_view FormOfYoLine(std::u16string_view line) { return FormOf(line); }

std::vector<std::string_view> LemmasOfYoLine(std::string_view line) { return LemmasOf(line); }
std::vector<std::u16string_view> LemmasOfYoLine(std::u16string_view line) { return LemmasOf(line); }

std::vector<std::string_view> HomographFormsOf(std::string_view line) { return HomographFormsIn(line); }
std::vector<std::u16string_view> HomographFormsOf(std::u16string_view line) { return HomographFormsIn(line); }

bool HasHomographMark(std::string_view line) { return line.find(kHomographMark) != std::string_view::npos; }
bool HasHomographMark(std::u16string_view line) { return line.find(kHomographMark16) != std::u16string_view::npos; }

}  // namespace yolist
