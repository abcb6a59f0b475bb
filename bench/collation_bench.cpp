// Cost of one comparison and of one sort key, on Russian words.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "collation/Collation.h"

namespace {

const std::vector<std::u16string>& Words() {
  static const std::vector<std::u16string> words = {
      u"ёлка",           u"елка",           u"всё",        u"все",     u"Все",       u"её", u"ее", u"кто-то", u"ктото",
      u"переосмысление", u"перевёртывание", u"съе'дьтесь", u"истолку", u"развесела'"};
  return words;
}

void StartOnce() {
  static const bool started = [] {
    collation::StartCollation();
    return true;
  }();
  (void)started;
}

void BM_SortCompare(benchmark::State& state) {
  StartOnce();
  const auto& words = Words();
  const auto s = static_cast<collation::Sensitivity>(state.range(0));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(collation::Compare(words[i % words.size()], words[(i + 1) % words.size()], s));
    ++i;
  }
}
BENCHMARK(BM_SortCompare)->Arg(0)->Arg(3);

void BM_SortKey(benchmark::State& state) {
  StartOnce();
  const auto& words = Words();
  collation::KeyBuilder keys(collation::Sensitivity::kFull);
  std::string key;
  std::size_t i = 0;
  for (auto _ : state) {
    key.clear();
    keys.AppendKey(words[i++ % words.size()], key);
    benchmark::DoNotOptimize(key.data());
  }
}
BENCHMARK(BM_SortKey);

}  // namespace

BENCHMARK_MAIN();
