// The converter's stages on a generated dictionary of Russian-like words (about 30,000
// lemmas and 300,000 forms, "ё" and "е" spellings among them), in MB/s of their input, so
// that a regression in one stage shows. Files are written to a temporary folder.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "collation/Collation.h"
#include "converter/Expand.h"
#include "converter/LineSort.h"
#include "converter/LineStore.h"
#include "converter/FormsList.h"
#include "converter/Run.h"
#include "converter/YoLines.h"
#include "platform/Utf.h"
#include "yo/Convert.h"
#include "yo/Reporter.h"

namespace {

// The work files of a conversion, where a run keeps them: in the (temporary) working folder.
const converter::WorkFiles kWorkFiles;

std::string MakeDictionary() {
  static const char* const kLetters[] = {"а", "б", "в", "г", "д", "е", "ё", "ж", "з", "и", "к", "л",
                                         "м", "н", "о", "п", "р", "с", "т", "у", "ф", "х", "ч", "ы"};
  static const char* const kEndings[] = {"", "а", "у", "ом", "е", "ы", "ов", "ам", "ами", "ах", "ой", "ею"};
  std::mt19937 random(42);
  std::string dictionary;
  for (int lemma = 0; lemma < 30000; ++lemma) {
    std::string stem;
    for (int k = static_cast<int>(4 + random() % 6); k > 0; --k) stem += kLetters[random() % std::size(kLetters)];
    dictionary += stem + "#";
    for (std::size_t e = 0; e < std::size(kEndings); ++e) {
      if (e > 0) dictionary += ",";
      dictionary += stem + kEndings[e];
    }
    dictionary += "\r\n";
  }
  return dictionary;
}

// The folder with the dictionary and the files of each stage, made once.
class Workshop {
 public:
  static Workshop& Get() {
    static Workshop workshop;
    return workshop;
  }
  std::size_t dictionaryBytes = 0;
  std::size_t workFileBytes = 0;
  std::size_t formsListBytes = 0;
  yo::SilentReporter silent;  // the stages' messages are not looked at

 private:
  Workshop() {
    collation::StartCollation(silent);
    const auto dir = std::filesystem::temp_directory_path() / ("lexpand_bench." + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    const std::string dictionary = MakeDictionary();
    std::ofstream("dict.txt", std::ios::binary) << dictionary;
    dictionaryBytes = dictionary.size();
    converter::ExpandDictionary("dict.txt", kWorkFiles.expanded, silent);
    converter::SortWorkFile(kWorkFiles.expanded, kWorkFiles.sorted, silent);
    auto sorted = converter::OpenSortedWorkFile(kWorkFiles.sorted);
    converter::WriteFormsList(*sorted, "forms.txt", silent);
    workFileBytes = std::filesystem::file_size(kWorkFiles.expanded);
    formsListBytes = std::filesystem::file_size("forms.txt");
  }
};

void BM_ExpandDictionary(benchmark::State& state) {
  auto& w = Workshop::Get();
  for (auto _ : state) converter::ExpandDictionary("dict.txt", kWorkFiles.expanded, w.silent);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * w.dictionaryBytes));
}
BENCHMARK(BM_ExpandDictionary)->Unit(benchmark::kMillisecond);

void BM_LoadLineStore(benchmark::State& state) {
  auto& w = Workshop::Get();
  for (auto _ : state) benchmark::DoNotOptimize(converter::LoadLineStore(kWorkFiles.expanded).size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * w.workFileBytes));
}
BENCHMARK(BM_LoadLineStore)->Unit(benchmark::kMillisecond);

void BM_IsValidUtf8(benchmark::State& state) {
  auto& w = Workshop::Get();
  const converter::LineStore lines = converter::LoadLineStore(kWorkFiles.expanded);
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) (text += lines.Utf8(i)) += "\r\n";
  for (auto _ : state) benchmark::DoNotOptimize(platform::IsValidUtf8(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  (void)w;
}
BENCHMARK(BM_IsValidUtf8)->Unit(benchmark::kMillisecond);

// Keys and the sort of the work lines, on up to state.range(0) threads (0: all cores).
void BM_SortedOrder(benchmark::State& state) {
  auto& w = Workshop::Get();
  const converter::LineStore lines = converter::LoadLineStore(kWorkFiles.expanded);
  for (auto _ : state)
    benchmark::DoNotOptimize(converter::SortedOrder(lines, static_cast<unsigned>(state.range(0))).data());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * w.workFileBytes));
}
BENCHMARK(BM_SortedOrder)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole sort stage: load, sort, write.
void BM_SortWorkFile(benchmark::State& state) {
  auto& w = Workshop::Get();
  for (auto _ : state) converter::SortWorkFile(kWorkFiles.expanded, kWorkFiles.sorted, w.silent);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * w.workFileBytes));
}
BENCHMARK(BM_SortWorkFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteFormsList(benchmark::State& state) {
  auto& w = Workshop::Get();
  for (auto _ : state) {
    auto sorted = converter::OpenSortedWorkFile(kWorkFiles.sorted);
    converter::WriteFormsList(*sorted, "forms_again.txt", w.silent);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * w.workFileBytes));
}
BENCHMARK(BM_WriteFormsList)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CollectYoLines(benchmark::State& state) {
  auto& w = Workshop::Get();
  for (auto _ : state) benchmark::DoNotOptimize(converter::CollectYoLines("forms.txt").size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * w.formsListBytes));
}
BENCHMARK(BM_CollectYoLines)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole conversion as a front end asks for it (yo/Convert.h), in MB/s of the dictionary.
void BM_ConvertDictionary(benchmark::State& state) {
  auto& w = Workshop::Get();
  yo::ConvertRequest request;
  request.dictionaryPath = "dict.txt";
  request.formsListPath = "forms_converted.txt";
  request.yoListPath = "yo_converted.txt";
  request.workFolder = "converted";
  std::filesystem::create_directories(request.workFolder);
  for (auto _ : state) benchmark::DoNotOptimize(yo::ConvertDictionary(request, w.silent).forms);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * w.dictionaryBytes));
}
BENCHMARK(BM_ConvertDictionary)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
