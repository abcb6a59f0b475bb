// The cost of one homograph decision, in ns per call: a fixed mix of sentences (rules,
// the model, undecided places, hyphenated words) decided one after another, each given
// with a line before and after it as a caller gives its context; and the first call, which
// builds the model from its compiled-in text.
//
// A whole-text figure: the decider runs at every occurrence of a known homograph; the
// TUNE texts of bench/eval have about 240 of them per MB, so 200 MB of such text takes
// about 48,000 decisions (bench/context/README.md).
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "context/Decide.h"
#include "context/Model.h"
#include "platform/Utf.h"

namespace {

struct Place {
  std::u16string text;
  std::size_t begin;
  std::size_t end;
  std::u16string yoWord;
};

std::vector<Place> Places() {
  const std::vector<std::pair<const char*, const char*>> marked = {
      {"[Все] равно ничего не выйдет, если не перезапустить службу.", "всё"},
      {"Удалить [все] файлы из каталога /tmp перед запуском.", "всё"},
      {"Это [все], что нужно знать о настройке.", "всё"},
      {"Программа сохраняет [все] изменения автоматически.", "всё"},
      {"Мы [все] были там, когда это случилось.", "всё"},
      {"Он [все]-таки пришёл вовремя.", "всё"},
      {"Выделить [все]", "всё"},
      {"Подробнее о [нем] см. ниже.", "нём"},
      {"Это работает лучше, [чем] раньше.", "чём"},
      {"Не забудьте, о [чем] говорилось в начале раздела.", "чём"},
      {"Доступно [всем] пользователям системы.", "всём"},
      {"Выполните команду [перед] установкой пакета.", "перёд"},
      {"[Объем] памяти указывается в килобайтах.", "объём"},
      {"Когда мы [узнаем] результат, сообщим.", "узнаём"},
  };
  const std::u16string before = platform::U16("Предыдущая строка текста с парой слов.\n");
  const std::u16string after = platform::U16("\nСледующая строка текста, ещё немного слов.");
  std::vector<Place> places;
  for (const auto& [m, yo] : marked) {
    std::u16string s = platform::U16(m);
    std::size_t b = s.find(u'[');
    s.erase(b, 1);
    std::size_t e = s.find(u']');
    s.erase(e, 1);
    places.push_back({before + s + after, before.size() + b, before.size() + e, platform::U16(yo)});
  }
  return places;
}

void BM_Decide(benchmark::State& state) {
  const std::vector<Place> places = Places();
  context::Decide(places[0].text, places[0].begin, places[0].end, places[0].yoWord);  // the model is built
  std::size_t i = 0;
  int decided = 0;
  for (auto _ : state) {
    const Place& p = places[i];
    context::Decision d = context::Decide(p.text, p.begin, p.end, p.yoWord);
    decided += d.choice != context::Choice::kUndecided ? 1 : 0;
    benchmark::DoNotOptimize(d);
    i = i + 1 == places.size() ? 0 : i + 1;
  }
  state.counters["decided_share"] =
      benchmark::Counter(static_cast<double>(decided) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Decide);

void BM_ParseShippedModel(benchmark::State& state) {
  for (auto _ : state) {
    context::Model model = context::Model::Parse(context::kShippedModel);
    benchmark::DoNotOptimize(model);
  }
}
BENCHMARK(BM_ParseShippedModel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
