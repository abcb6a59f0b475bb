// The one parallel-for: how many threads a job is worth, and running its pieces.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Parallel.h"
#include "tests/support/ScratchFolder.h"

namespace {

TEST(ThreadsFor, AsManyAsTheWorkIsWorthAndNoMoreThanGiven) {
  struct Case {
    std::size_t work, minPerThread;
    unsigned threads, expected;
  };
  const Case cases[] = {
      {0, 100, 8, 1}, {99, 100, 8, 1}, {250, 100, 8, 2}, {10000, 100, 8, 8}, {10000, 0, 8, 8}, {7, 1, 3, 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::ThreadsFor(c.work, c.minPerThread, c.threads), c.expected)
        << c.work << " / " << c.minPerThread << " on " << c.threads;
  // 0 threads: one per usable core, still no more than the work is worth.
  EXPECT_EQ(platform::ThreadsFor(1, 1), 1u);
  EXPECT_EQ(platform::ThreadsFor(1u << 30, 1), platform::UsableCores());
}

// The system's files of one case, each path below the case's root folder.
using SystemFiles = std::map<std::string, std::string>;

const char kVersion2Mount[] = "30 23 0:26 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw\n";
const char kVersion1Mounts[] =
    "32 23 0:29 / /sys/fs/cgroup tmpfs rw - tmpfs tmpfs rw,mode=755\n"
    "33 32 0:30 / /sys/fs/cgroup/cpu,cpuacct rw - cgroup cgroup rw,cpu,cpuacct\n"
    "36 32 0:33 / /sys/fs/cgroup/memory rw - cgroup cgroup rw,memory\n";

TEST(CoresOfCpuQuota, TheSmallestQuotaOfTheProcesssCgroupsRoundedUp) {
  const struct {
    const char* name;
    SystemFiles files;
    unsigned expected;
  } cases[] = {
      {"version 2, two cores",
       {{"proc/self/mountinfo", kVersion2Mount},
        {"proc/self/cgroup", "0::/app\n"},
        {"sys/fs/cgroup/app/cpu.max", "200000 100000\n"}},
       2},
      {"version 2, a core and a half is two",
       {{"proc/self/mountinfo", kVersion2Mount},
        {"proc/self/cgroup", "0::/app\n"},
        {"sys/fs/cgroup/app/cpu.max", "150000 100000\n"}},
       2},
      {"version 2, a tenth of a core is one",
       {{"proc/self/mountinfo", kVersion2Mount},
        {"proc/self/cgroup", "0::/app\n"},
        {"sys/fs/cgroup/app/cpu.max", "10000 100000\n"}},
       1},
      {"version 2, no quota",
       {{"proc/self/mountinfo", kVersion2Mount},
        {"proc/self/cgroup", "0::/app\n"},
        {"sys/fs/cgroup/app/cpu.max", "max 100000\n"}},
       0},
      {"version 2, the parent's quota over a child without",
       {{"proc/self/mountinfo", kVersion2Mount},
        {"proc/self/cgroup", "0::/user.slice/app\n"},
        {"sys/fs/cgroup/user.slice/cpu.max", "300000 100000\n"},
        {"sys/fs/cgroup/user.slice/app/cpu.max", "max 100000\n"}},
       3},
      {"version 2, the child's smaller quota",
       {{"proc/self/mountinfo", kVersion2Mount},
        {"proc/self/cgroup", "0::/user.slice/app\n"},
        {"sys/fs/cgroup/user.slice/cpu.max", "300000 100000\n"},
        {"sys/fs/cgroup/user.slice/app/cpu.max", "100000 50000\n"}},
       2},
      {"version 2, a container's own root",
       {{"proc/self/mountinfo", "30 23 0:26 /docker/abc /sys/fs/cgroup ro - cgroup2 cgroup2 rw\n"},
        {"proc/self/cgroup", "0::/docker/abc\n"},
        {"sys/fs/cgroup/cpu.max", "400000 100000\n"}},
       4},
      {"version 2, a path outside the mount's root is read at its root",
       {{"proc/self/mountinfo", "30 23 0:26 /docker/abc /sys/fs/cgroup ro - cgroup2 cgroup2 rw\n"},
        {"proc/self/cgroup", "0::/../other\n"},
        {"sys/fs/cgroup/cpu.max", "100000 100000\n"}},
       1},
      {"version 1, half a core is one",
       {{"proc/self/mountinfo", kVersion1Mounts},
        {"proc/self/cgroup", "4:memory:/app\n2:cpu,cpuacct:/app\n0::/\n"},
        {"sys/fs/cgroup/cpu,cpuacct/app/cpu.cfs_quota_us", "50000\n"},
        {"sys/fs/cgroup/cpu,cpuacct/app/cpu.cfs_period_us", "100000\n"}},
       1},
      {"version 1, three cores",
       {{"proc/self/mountinfo", kVersion1Mounts},
        {"proc/self/cgroup", "2:cpu,cpuacct:/app\n"},
        {"sys/fs/cgroup/cpu,cpuacct/app/cpu.cfs_quota_us", "300000\n"},
        {"sys/fs/cgroup/cpu,cpuacct/app/cpu.cfs_period_us", "100000\n"}},
       3},
      {"version 1, no quota",
       {{"proc/self/mountinfo", kVersion1Mounts},
        {"proc/self/cgroup", "2:cpu,cpuacct:/app\n"},
        {"sys/fs/cgroup/cpu,cpuacct/app/cpu.cfs_quota_us", "-1\n"},
        {"sys/fs/cgroup/cpu,cpuacct/app/cpu.cfs_period_us", "100000\n"}},
       0},
      {"version 1, a quota on the memory controller's folder is not the CPU's",
       {{"proc/self/mountinfo", kVersion1Mounts},
        {"proc/self/cgroup", "4:memory:/app\n2:cpu,cpuacct:/\n"},
        {"sys/fs/cgroup/memory/app/cpu.cfs_quota_us", "100000\n"},
        {"sys/fs/cgroup/memory/app/cpu.cfs_period_us", "100000\n"}},
       0},
      {"both kinds mounted: the smaller",
       {{"proc/self/mountinfo",
         std::string(kVersion1Mounts) + "42 32 0:39 / /sys/fs/cgroup/unified rw - cgroup2 cgroup2 rw\n"},
        {"proc/self/cgroup", "2:cpu,cpuacct:/app\n0::/app\n"},
        {"sys/fs/cgroup/cpu,cpuacct/app/cpu.cfs_quota_us", "500000\n"},
        {"sys/fs/cgroup/cpu,cpuacct/app/cpu.cfs_period_us", "100000\n"},
        {"sys/fs/cgroup/unified/app/cpu.max", "200000 100000\n"}},
       2},
      {"malformed: one field",
       {{"proc/self/mountinfo", kVersion2Mount}, {"proc/self/cgroup", "0::/\n"}, {"sys/fs/cgroup/cpu.max", "200000\n"}},
       0},
      {"malformed: not a number",
       {{"proc/self/mountinfo", kVersion2Mount},
        {"proc/self/cgroup", "0::/\n"},
        {"sys/fs/cgroup/cpu.max", "2e5 100000\n"}},
       0},
      {"malformed: a period of 0",
       {{"proc/self/mountinfo", kVersion2Mount},
        {"proc/self/cgroup", "0::/\n"},
        {"sys/fs/cgroup/cpu.max", "200000 0\n"}},
       0},
      {"malformed: a negative quota",
       {{"proc/self/mountinfo", kVersion2Mount},
        {"proc/self/cgroup", "0::/\n"},
        {"sys/fs/cgroup/cpu.max", "-200000 100000\n"}},
       0},
      {"malformed: version 1 without its period",
       {{"proc/self/mountinfo", kVersion1Mounts},
        {"proc/self/cgroup", "2:cpu,cpuacct:/\n"},
        {"sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "100000\n"}},
       0},
      {"no cgroup mounted", {{"proc/self/mountinfo", ""}, {"proc/self/cgroup", "0::/\n"}}, 0},
      {"nothing to read", {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const test_support::ScratchFolder root;
    for (const auto& [path, bytes] : c.files) {
      std::filesystem::create_directories(std::filesystem::path(root.Path(path)).parent_path());
      root.Write(path, bytes);
    }
    EXPECT_EQ(platform::CoresOfCpuQuota(root.Root()), c.expected);
    EXPECT_EQ(platform::CoresOfCpuQuota(root.Root() + "/"), c.expected);
  }
}

// Calls one after the other reuse the pool's threads: a run makes about as many threads
// as it runs at once, not one per piece.
TEST(RunInParallel, CallsOneAfterTheOtherReuseTheSameThreads) {
  std::mutex mutex;
  std::vector<std::thread::id> seen;
  for (int call = 0; call < 100; ++call) {
    platform::RunInParallel(4, [&](unsigned k) {
      if (k == 0) return;
      const std::lock_guard<std::mutex> lock(mutex);
      if (std::find(seen.begin(), seen.end(), std::this_thread::get_id()) == seen.end())
        seen.push_back(std::this_thread::get_id());
    });
  }
  EXPECT_LE(seen.size(), 3u);
  EXPECT_EQ(std::find(seen.begin(), seen.end(), std::this_thread::get_id()), seen.end());
}

TEST(UsableCores, TheMaskWhenKnownElseTheSystemElseOne) {
  struct Case {
    int inMask;
    unsigned online, expected;
  };
  const Case cases[] = {
      {4, 16, 4}, {16, 16, 16}, {1, 64, 1}, {0, 8, 8}, {-1, 8, 8}, {0, 0, 1}, {-1, 0, 1}, {3, 0, 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::CoresFrom(c.inMask, c.online), c.expected) << c.inMask << " in the mask, " << c.online;
  const unsigned online = std::thread::hardware_concurrency();
  EXPECT_GE(platform::UsableCores(), 1u);
  if (online > 0) {
    EXPECT_LE(platform::UsableCores(), online);
  }
}

// On a thread of its own, so that the test's other threads keep their mask: narrowed to
// one core, then two, then given back, UsableCores and ThreadsFor follow, and so do the
// threads started meanwhile, which inherit the mask.
TEST(UsableCores, FollowsTheAffinityMask) {
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
  std::vector<int> cores;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &all)) cores.push_back(cpu);
  ASSERT_FALSE(cores.empty());
  std::vector<std::pair<cpu_set_t, unsigned>> masks;
  for (const std::size_t count : {std::size_t{1}, std::size_t{2}}) {
    if (count > cores.size()) break;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (std::size_t k = 0; k < count; ++k) CPU_SET(cores[k], &set);
    masks.emplace_back(set, static_cast<unsigned>(count));
  }
  masks.emplace_back(all, static_cast<unsigned>(cores.size()));
  std::thread([&] {
    for (const auto& [set, expected] : masks) {
      ASSERT_EQ(::sched_setaffinity(0, sizeof set, &set), 0) << expected;
      EXPECT_EQ(platform::UsableCores(), expected);
      EXPECT_EQ(platform::ThreadsFor(1u << 30, 1), expected);
      unsigned seenByChild = 0;
      std::thread([&] { seenByChild = platform::UsableCores(); }).join();
      EXPECT_EQ(seenByChild, expected);
    }
  }).join();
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
