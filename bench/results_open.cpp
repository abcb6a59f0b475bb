// The results window's opening on a large text, as the window makes it: the check first
// (not timed), then the rows of its model (yo::Results) from the check alone, which is what
// the window shows at once, then the places, which the window finds on a thread of its own
// while the rows are shown. Prints key=value lines for bench/run:
//
//   results_open [--plain] YO_LIST TEXT
//
// check_s: the check; rows_s: the model's rows, from the end of the check to the first
// rows read; places_s: the second reading and the places attached; rows, places: counts.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "yo/Check.h"
#include "yo/Collation.h"
#include "yo/Reporter.h"
#include "yo/Results.h"

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What a window's first screen reads of the model: the first rows, every column.
std::size_t ReadFirstRows(const yo::Results& results) {
  std::size_t characters = 0;
  for (std::size_t row = 0; row < results.RowCount() && row < 40; ++row) {
    const yo::ResultRow& shown = results.Row(row);
    characters += shown.word.size() + shown.yoWord.size() + shown.homographs.size() + shown.why.size();
  }
  return characters;
}

int Run(int argc, char** argv) {
  int arg = 1;
  const bool plain = argc > arg && std::strcmp(argv[arg], "--plain") == 0;
  if (plain) ++arg;
  if (argc - arg != 2) {
    std::fputs("usage: results_open [--plain] YO_LIST TEXT\n", stderr);
    return 2;
  }
  yo::CheckRequest request;
  request.yoListPath = argv[arg];
  request.textPath = argv[arg + 1];
  request.reading = plain ? yo::Reading::kPlain : yo::Reading::kCorpus;
  request.hitsFile = false;
  request.wordsInMemory = true;
  request.findMisplacedYo = true;  // as the window asks
  yo::SilentReporter silent;

  auto start = std::chrono::steady_clock::now();
  yo::CheckResult checked = yo::CheckText(request, silent);
  const double check = SecondsSince(start);

  start = std::chrono::steady_clock::now();
  yo::Results results(checked);
  const std::size_t read = ReadFirstRows(results);
  const double rows = SecondsSince(start);

  start = std::chrono::steady_clock::now();
  yo::FindPlaces(request, checked, silent);
  results.AttachPlaces(std::move(checked));
  const double places = SecondsSince(start);

  std::printf("check_s=%.3f\nrows_s=%.4f\nplaces_s=%.3f\nrows=%zu\nplaces=%zu\nread=%zu\n", check, rows, places,
              results.RowCount(), results.PlaceCount(), read);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  yo::StartCollation();
  int status = 1;
  try {
    status = Run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "results_open: %s\n", error.what());
  }
  yo::StopCollation();
  return status;
}
