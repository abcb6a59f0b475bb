// Throughput of the text reading library on a large generated Russian text with
// punctuation and mark-up: the reader alone, the tokenizer over the reader, the tokenizer
// with SplitToken as the word-list builder calls them, the same tokens read in pieces on
// four threads, and the plain reading of the text's bytes. Lines are read and decoded in a
// second thread ahead of the reader, so the rates are of wall time, not of CPU time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "textlib/PieceTokenizer.h"
#include "textlib/PlainReader.h"
#include "textlib/TextReader.h"
#include "textlib/Tokenizer.h"
#include "yo/Reporter.h"

namespace {

constexpr std::size_t kTextBytes = std::size_t{48} << 20;

// A deterministic pseudo-random sequence, so every run measures the same text.
struct Lcg {
  uint64_t state = 0x2545F4914F6CDD1DULL;
  uint32_t Next(uint32_t bound) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>((state >> 33) % bound);
  }
};

std::string GenerateText() {
  const std::vector<std::string> words = {"и",
                                          "в",
                                          "не",
                                          "на",
                                          "он",
                                          "что",
                                          "сказал",
                                          "человек",
                                          "время",
                                          "дело",
                                          "жизнь",
                                          "день",
                                          "рука",
                                          "работа",
                                          "слово",
                                          "место",
                                          "лицо",
                                          "друг",
                                          "глаз",
                                          "вопрос",
                                          "дом",
                                          "сторона",
                                          "страна",
                                          "мир",
                                          "случай",
                                          "голова",
                                          "ребенок",
                                          "сила",
                                          "конец",
                                          "вид",
                                          "система",
                                          "часть",
                                          "город",
                                          "отношение",
                                          "женщина",
                                          "деньги",
                                          "земля",
                                          "машина",
                                          "вода",
                                          "отец",
                                          "проблема",
                                          "перевертывание",
                                          "переосмысление",
                                          "еще",
                                          "ее",
                                          "все",
                                          "елка",
                                          "кто-то",
                                          "наконец",
                                          "теперь",
                                          "Москва",
                                          "Россия",
                                          "1917",
                                          "XX",
                                          "т.е.",
                                          "т.д.",
                                          "ее-то"};
  const std::vector<std::string> after = {",", ".", ":", ";", "!", "?", "…", ")", "»", "”"};
  Lcg rng;
  std::string text;
  text.reserve(kTextBytes + 4096);
  text += "\xEF\xBB\xBF";
  int lineNo = 0;
  while (text.size() < kTextBytes) {
    ++lineNo;
    if (lineNo % 500 == 1) text += "<N " + std::to_string(lineNo) + ">\n";
    if (lineNo % 97 == 0) text += "\n";
    const uint32_t wordsOnLine = 6 + rng.Next(10);
    for (uint32_t w = 0; w < wordsOnLine; ++w) {
      if (w > 0) text += rng.Next(20) == 0 ? " — " : " ";
      const uint32_t markup = rng.Next(60);
      if (markup == 0) text += "[удалено ";
      if (markup == 1) text += "{";
      if (markup == 2) text += "(";
      if (markup == 3) text += "„";
      if (markup == 4) text += "© ";
      text += words[rng.Next(static_cast<uint32_t>(words.size()))];
      if (markup == 5) text += "«лемма»";
      if (markup == 6) text += "^1";
      if (markup == 0) text += "]";
      if (markup == 1) text += "}";
      if (markup == 2) text += ")";
      if (markup == 3) text += "“";
      if (markup == 4) text += " ®";
      if (rng.Next(6) == 0) text += after[rng.Next(static_cast<uint32_t>(after.size()))];
    }
    if (rng.Next(25) == 0) text += " пере-";  // hyphenated word running on into the next line
    if (rng.Next(40) == 0) text += " | примечание";
    text += rng.Next(3) == 0 ? "\r\n" : "\n";
  }
  return text;
}

// The generated text, written once to a temporary file that is removed at exit.
class TextFile {
 public:
  TextFile() {
    path_ =
        (std::filesystem::temp_directory_path() / ("textlib_bench_" + std::to_string(::getpid()) + ".txt")).string();
    const std::string text = GenerateText();
    bytes_ = text.size();
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  ~TextFile() { std::remove(path_.c_str()); }
  const std::string& Path() const { return path_; }
  std::size_t Bytes() const { return bytes_; }

 private:
  std::string path_;
  std::size_t bytes_ = 0;
};

const TextFile& Text() {
  static const TextFile file;
  return file;
}

// Progress notices would otherwise go to standard error during the timing.
yo::SilentReporter& Silent() {
  static yo::SilentReporter silent;
  return silent;
}

void BM_ReadLines(benchmark::State& state) {
  const TextFile& file = Text();
  std::u16string line;
  int64_t lines = 0;
  for (auto _ : state) {
    textlib::TextReader reader(file.Path(), Silent());
    int32_t bracketDepth = 0;
    while (reader.NextTextLine(line, bracketDepth)) ++lines;
    reader.Close();
  }
  benchmark::DoNotOptimize(lines);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.Bytes()));
}
BENCHMARK(BM_ReadLines)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_Tokenize(benchmark::State& state) {
  const TextFile& file = Text();
  std::u16string token;
  int64_t tokens = 0;
  for (auto _ : state) {
    textlib::Tokenizer tokenizer(file.Path(), Silent());
    for (tokenizer.NextToken(token); !token.empty(); tokenizer.NextToken(token)) ++tokens;
    tokenizer.Close();
  }
  state.counters["tokens/run"] = static_cast<double>(tokens) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.Bytes()));
}
BENCHMARK(BM_Tokenize)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_TokenizeAndSplit(benchmark::State& state) {
  const TextFile& file = Text();
  std::u16string token, lemma, extra;
  int64_t words = 0;
  for (auto _ : state) {
    textlib::Tokenizer tokenizer(file.Path(), Silent());
    for (tokenizer.NextToken(token); !token.empty(); tokenizer.NextToken(token)) {
      textlib::SplitToken(token, lemma, extra, Silent());
      words += !token.empty();
    }
    tokenizer.Close();
  }
  benchmark::DoNotOptimize(words);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.Bytes()));
}
BENCHMARK(BM_TokenizeAndSplit)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_TokenizeInPieces(benchmark::State& state) {
  const TextFile& file = Text();
  std::u16string token;
  int64_t tokens = 0;
  for (auto _ : state) {
    textlib::PieceSettings settings;
    settings.threads = 4;
    textlib::PieceTokenizer tokenizer(file.Path(), settings, Silent());
    while (tokenizer.NextToken(token)) ++tokens;
    tokenizer.Close();
  }
  state.counters["tokens/run"] = static_cast<double>(tokens) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.Bytes()));
}
BENCHMARK(BM_TokenizeInPieces)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The plain reading of the text's bytes, held in memory, on one thread.
void BM_PlainWords(benchmark::State& state) {
  const TextFile& file = Text();
  const std::string bytes = platform::ReadWholeFile(file.Path());
  int64_t words = 0;
  for (auto _ : state) {
    textlib::PlainWordReader reader(bytes, textlib::WordPlace{});
    textlib::PlainWord word;
    while (reader.Next(word)) ++words;
  }
  state.counters["words/run"] = static_cast<double>(words) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_PlainWords)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
