// The one parallel-for: how many threads a job is worth, and running its pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/Parallel.h"

namespace {

TEST(ThreadsFor, AsManyAsTheWorkIsWorthAndNoMoreThanGiven) {
  struct Case {
    std::size_t work, minPerThread;
    unsigned threads, expected;
  };
  const Case cases[] = {
      {0, 100, 8, 1},     {99, 100, 8, 1},   {250, 100, 8, 2},
      {10000, 100, 8, 8}, {10000, 0, 8, 8},  {7, 1, 3, 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::ThreadsFor(c.work, c.minPerThread, c.threads), c.expected)
        << c.work << " / " << c.minPerThread << " on " << c.threads;
  // 0 threads: one per core, still no more than the work is worth.
  EXPECT_EQ(platform::ThreadsFor(1, 1), 1u);
  EXPECT_EQ(platform::ThreadsFor(1u << 30, 1), std::max(1u, std::thread::hardware_concurrency()));
}

TEST(RunInParallel, RunsEveryPieceOnceTheFirstOnThisThread) {
  for (const unsigned count : {0u, 1u, 6u}) {
    std::mutex mutex;
    std::vector<int> runs(count, 0);
    std::vector<std::thread::id> ranOn(count);
    platform::RunInParallel(count, [&](unsigned k) {
      std::lock_guard<std::mutex> lock(mutex);
      ++runs[k];
      ranOn[k] = std::this_thread::get_id();
    });
    EXPECT_EQ(runs, std::vector<int>(count, 1)) << count;
    if (count > 0) {
      EXPECT_EQ(ranOn[0], std::this_thread::get_id());
    }
  }
}

TEST(RunInParallel, RethrowsTheFirstFailureOnceAllPiecesHaveEnded) {
  std::atomic<int> finished{0};
  try {
    platform::RunInParallel(6, [&](unsigned k) {
      if (k == 4 || k == 2) throw std::runtime_error("piece " + std::to_string(k));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ++finished;
    });
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), "piece 2");
  }
  EXPECT_EQ(finished.load(), 4);
}

}  // namespace
