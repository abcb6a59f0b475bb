// The homograph decider on texts that write "ё" consistently: every occurrence of a known
// homograph's "е" spelling in the text with its "ё" taken out (case-insensitive, whole
// words, and each part of a hyphenated word, as the checker splits them) is decided and
// compared with the original at the same place.
//
//   context_eval score [--errors N] NAME:PART=TRUTH...
//       a Markdown table per homograph and part: occurrences, the share decided, the
//       precision of the decisions, and the "ё" letters a --restore would gain from them
//       (right and wrong); --errors lists up to N wrong decisions of each TUNE text (never
//       of another part)
//   context_eval features OUT NAME=TRUTH...
//       the feature dump the model builder learns from: one line per occurrence,
//       NAME, the "е" spelling, the truth ("ё" or "е"), what the rules say ("ё", "е",
//       "?" for undecided, "-" for left to the list), then each pattern as
//       PATTERN \x1f FIRST \x1f SECOND, all split by tabs
//
// Each occurrence is given its line with the lines before and after it as context.
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "context/Decide.h"
#include "context/Features.h"
#include "context/Homographs.h"
#include "context/Place.h"
#include "platform/Files.h"
#include "platform/Utf.h"

namespace {

struct Occurrence {
  const context::Homograph* homograph;
  std::size_t begin;  // in the context text
  std::size_t end;
  bool truthYo;
};

std::u16string Blanked(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& ch : out) {
    if (ch == u'ё') ch = u'е';
    if (ch == u'Ё') ch = u'Е';
  }
  return out;
}

std::vector<std::u16string_view> Lines(std::u16string_view text) {
  std::vector<std::u16string_view> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t nl = text.find(u'\n', start);
    if (nl == std::u16string_view::npos) {
      if (start < text.size()) lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return lines;
}

// The occurrences of known "е" spellings in blank[from, to) (one line), with the truth of
// each from the same places of truth.
void FindOccurrences(std::u16string_view blank, std::u16string_view truth, std::size_t from, std::size_t to,
                     std::vector<Occurrence>& out) {
  std::size_t i = from;
  while (i < to) {
    if (!context::IsWordChar(blank[i])) {
      ++i;
      continue;
    }
    std::size_t start = i;
    while (i < to && context::IsWordChar(blank[i])) ++i;
    std::u16string key;
    for (std::size_t k = start; k < i; ++k) {
      if (char16_t ch = context::KeyChar(blank[k]); ch != 0) key += ch;
    }
    if (const context::Homograph* h = context::HomographOfYe(key); h != nullptr) {
      bool yo = false;
      for (std::size_t k = start; k < i; ++k) yo = yo || truth[k] == u'ё' || truth[k] == u'Ё';
      out.push_back({h, start, i, yo});
    }
  }
}

struct Text {
  std::string name;
  std::string part;
  std::u16string truth;
};

// Calls visit(context, occurrence) for every occurrence of the text, the context being the
// blank lines around it.
template <typename Visit>
void ForEachOccurrence(const Text& text, Visit visit) {
  std::u16string blank = Blanked(text.truth);
  std::vector<std::u16string_view> blankLines = Lines(blank);
  std::vector<std::u16string_view> truthLines = Lines(text.truth);
  std::u16string window;
  std::u16string truthWindow;
  std::vector<Occurrence> found;
  for (std::size_t n = 0; n < blankLines.size(); ++n) {
    std::size_t first = n > 0 ? n - 1 : n;
    std::size_t last = n + 1 < blankLines.size() ? n + 1 : n;
    window.clear();
    truthWindow.clear();
    std::size_t from = 0;
    std::size_t to = 0;
    for (std::size_t k = first; k <= last; ++k) {
      if (k == n) from = window.size();
      window += blankLines[k];
      truthWindow += truthLines[k];
      if (k == n) to = window.size();
      if (k != last) {
        window += u'\n';
        truthWindow += u'\n';
      }
    }
    found.clear();
    FindOccurrences(window, truthWindow, from, to, found);
    for (const Occurrence& o : found) visit(std::u16string_view(window), o);
  }
}

bool SplitArgument(const std::string& arg, bool withPart, Text& text, std::string& path) {
  std::size_t eq = arg.find('=');
  if (eq == std::string::npos) return false;
  path = arg.substr(eq + 1);
  std::string head = arg.substr(0, eq);
  if (withPart) {
    std::size_t colon = head.find(':');
    if (colon == std::string::npos) return false;
    text.part = head.substr(colon + 1);
    head = head.substr(0, colon);
  }
  text.name = head;
  return true;
}

std::string ChoiceMark(const std::optional<context::Decision>& d) {
  if (!d) return "-";
  switch (d->choice) {
    case context::Choice::kYo: return "ё";
    case context::Choice::kYe: return "е";
    case context::Choice::kUndecided: return "?";
  }
  return "?";
}

int DumpFeatures(const std::string& outPath, const std::vector<Text>& texts) {
  FILE* out = std::fopen(outPath.c_str(), "w");
  if (out == nullptr) {
    std::cerr << "context_eval: cannot write " << outPath << "\n";
    return 1;
  }
  std::string line;
  for (const Text& text : texts) {
    ForEachOccurrence(text, [&](std::u16string_view window, const Occurrence& o) {
      context::Place place;
      if (!context::PlaceOf(window, o.begin, o.end, o.homograph->yo, place)) return;
      line = text.name + "\t" + platform::Utf16ToUtf8(o.homograph->ye) + "\t" + (o.truthYo ? "ё" : "е") + "\t" +
             ChoiceMark(place.byRules);
      context::Features features = context::FeaturesOf(place.around);
      for (std::size_t i = 0; i < features.size; ++i) {
        const context::Feature& f = features.items[i];
        line += "\t";
        line += context::PatternName(f.pattern);
        line += '\x1f';
        line += platform::Utf16ToUtf8(f.first);
        line += '\x1f';
        line += platform::Utf16ToUtf8(f.second);
      }
      line += "\n";
      std::fputs(line.c_str(), out);
    });
  }
  return std::fclose(out) == 0 ? 0 : 1;
}

struct Tally {
  long occurrences = 0;
  long truthYo = 0;
  long decided = 0;
  long correct = 0;
  long yoRight = 0;  // decided "ё" where the truth has "ё": a letter --restore gains
  long yoWrong = 0;  // decided "ё" where the truth has "е": a wrong letter it adds
  long yeWrong = 0;  // decided "е" where the truth has "ё"

  void Add(const Tally& t) {
    occurrences += t.occurrences;
    truthYo += t.truthYo;
    decided += t.decided;
    correct += t.correct;
    yoRight += t.yoRight;
    yoWrong += t.yoWrong;
    yeWrong += t.yeWrong;
  }
};

std::string Share(long a, long b, int digits) {
  if (b == 0) return "—";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.*f", digits, static_cast<double>(a) / static_cast<double>(b));
  return buffer;
}

std::string Percent(long a, long b) {
  if (b == 0) return "—";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f %%", 100.0 * static_cast<double>(a) / static_cast<double>(b));
  return buffer;
}

void PrintRow(const std::string& word, const std::string& part, const Tally& t) {
  std::cout << "| " << word << " | " << part << " | " << t.occurrences << " | " << t.truthYo << " | " << t.decided
            << " (" << Percent(t.decided, t.occurrences) << ") | " << Share(t.correct, t.decided, 3) << " | "
            << t.yoRight << " | " << t.yoWrong << " | " << t.yeWrong << " |\n";
}

int Score(const std::vector<Text>& texts, long errorsPerText) {
  // homograph -> part -> tally; parts in the order first seen, "all" last.
  std::map<std::string, std::map<std::string, Tally>> tallies;
  std::vector<std::string> parts;
  for (const Text& text : texts) {
    bool known = false;
    for (const std::string& p : parts) known = known || p == text.part;
    if (!known) parts.push_back(text.part);
  }
  std::map<std::string, long> errorsShown;
  for (const Text& text : texts) {
    ForEachOccurrence(text, [&](std::u16string_view window, const Occurrence& o) {
      context::Decision d = context::Decide(window, o.begin, o.end, o.homograph->yo);
      std::string word = platform::Utf16ToUtf8(o.homograph->ye) + "/" + platform::Utf16ToUtf8(o.homograph->yo);
      Tally& t = tallies[word][text.part];
      ++t.occurrences;
      t.truthYo += o.truthYo ? 1 : 0;
      if (d.choice == context::Choice::kUndecided) return;
      ++t.decided;
      bool yo = d.choice == context::Choice::kYo;
      bool right = yo == o.truthYo;
      t.correct += right ? 1 : 0;
      t.yoRight += (yo && right) ? 1 : 0;
      t.yoWrong += (yo && !right) ? 1 : 0;
      t.yeWrong += (!yo && !right) ? 1 : 0;
      if (!right && text.part == "TUNE" && errorsShown[text.name] < errorsPerText) {
        ++errorsShown[text.name];
        std::size_t a = o.begin > 60 ? o.begin - 60 : 0;
        std::size_t b = o.end + 60 < window.size() ? o.end + 60 : window.size();
        std::u16string shown(window.substr(a, b - a));
        shown.insert(o.end - a, u"]]");
        shown.insert(o.begin - a, u"[[");
        for (char16_t& ch : shown) {
          if (ch == u'\n') ch = u'¶';
        }
        std::cerr << text.name << ": decided " << (yo ? "ё" : "е") << " (" << platform::Utf16ToUtf8(d.reason)
                  << "): " << platform::Utf16ToUtf8(shown) << "\n";
      }
    });
  }
  std::cout << "| Homograph | Part | Occurrences | ё in the truth | Decided | Precision | ё right | ё wrong |"
               " е wrong |\n|---|---|---:|---:|---:|---:|---:|---:|---:|\n";
  std::map<std::string, Tally> totals;
  for (const auto& [word, byPart] : tallies) {
    Tally all;
    for (const std::string& p : parts) {
      auto it = byPart.find(p);
      if (it == byPart.end()) continue;
      PrintRow(word, p, it->second);
      all.Add(it->second);
      totals[p].Add(it->second);
    }
    if (parts.size() > 1) PrintRow(word, "all", all);
  }
  Tally all;
  for (const std::string& p : parts) {
    PrintRow("**every homograph**", p, totals[p]);
    all.Add(totals[p]);
  }
  if (parts.size() > 1) PrintRow("**every homograph**", "all", all);
  return 0;
}

int Usage() {
  std::cerr << "usage: context_eval score [--errors N] NAME:PART=TRUTH...\n"
               "       context_eval features OUT NAME=TRUTH...\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  std::string mode = args[0];
  std::size_t next = 1;
  long errors = 0;
  std::string outPath;
  if (mode == "score" && args.size() > 2 && args[1] == "--errors") {
    errors = std::stol(args[2]);
    next = 3;
  } else if (mode == "features") {
    if (args.size() < 2) return Usage();
    outPath = args[1];
    next = 2;
  } else if (mode != "score") {
    return Usage();
  }
  std::vector<Text> texts;
  for (std::size_t i = next; i < args.size(); ++i) {
    Text text;
    std::string path;
    if (!SplitArgument(args[i], mode == "score", text, path)) return Usage();
    try {
      text.truth = platform::Utf8ToUtf16(platform::ReadWholeFile(path));
    } catch (const std::exception& e) {
      std::cerr << "context_eval: " << e.what() << "\n";
      return 1;
    }
    texts.push_back(std::move(text));
  }
  if (texts.empty()) return Usage();
  return mode == "score" ? Score(texts, errors) : DumpFeatures(outPath, texts);
}
