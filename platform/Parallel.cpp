#include "platform/Parallel.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace platform {
namespace {

// The number of cores in this thread's affinity mask, or 0 when it cannot be read. A
// machine with more cores than a cpu_set_t holds needs a bigger set: sched_getaffinity
// refuses a set smaller than the kernel's (EINVAL), so the set grows until it fits.
int CoresInAffinityMask() {
  for (int cores = CPU_SETSIZE; cores <= (1 << 20); cores *= 2) {
    const std::unique_ptr<cpu_set_t, void (*)(cpu_set_t*)> set(CPU_ALLOC(cores), [](cpu_set_t* s) { CPU_FREE(s); });
    if (!set) return 0;
    const std::size_t size = CPU_ALLOC_SIZE(cores);
    CPU_ZERO_S(size, set.get());
    if (::sched_getaffinity(0, size, set.get()) == 0) return CPU_COUNT_S(size, set.get());
    if (errno != EINVAL) return 0;
  }
  return 0;
}

// A whole number of the text, all of it: nothing before or after it.
bool ParseNumber(std::string_view text, int64_t& number) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size();
}

// The first line of a small system file, without its line end; empty when unreadable.
std::string FirstLineOf(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t at = 0;;) {
    const std::size_t next = text.find(separator, at);
    parts.push_back(text.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
    if (next == std::string_view::npos) return parts;
    at = next + 1;
  }
}

bool Contains(const std::vector<std::string_view>& parts, std::string_view part) {
  return std::find(parts.begin(), parts.end(), part) != parts.end();
}

// Cores for quota microseconds of CPU time in every period, rounded up; 0 for no quota.
unsigned CoresOfQuota(int64_t quota, int64_t period) {
  if (quota <= 0 || period <= 0) return 0;
  const int64_t cores = quota / period + (quota % period != 0 ? 1 : 0);
  return static_cast<unsigned>(std::min<int64_t>(cores, 1 << 20));
}

// The quota in one cgroup folder, of either kind; 0 for none.
unsigned QuotaInFolder(const std::string& folder, bool version2) {
  int64_t quota = 0;
  int64_t period = 0;
  if (version2) {
    const std::string line = FirstLineOf(folder + "/cpu.max");
    const std::vector<std::string_view> fields = Split(line, ' ');
    if (fields.size() != 2 || !ParseNumber(fields[0], quota) || !ParseNumber(fields[1], period)) return 0;
  } else if (!ParseNumber(FirstLineOf(folder + "/cpu.cfs_quota_us"), quota) ||
             !ParseNumber(FirstLineOf(folder + "/cpu.cfs_period_us"), period)) {
    return 0;
  }
  return CoresOfQuota(quota, period);
}

// Where a cgroup hierarchy is mounted: its root inside the hierarchy and the mount point.
struct CgroupMount {
  std::string root;
  std::string point;
};

// The smallest quota of the cgroup at path in the hierarchy mounted at mount, and of those
// above it up to the mount's root; 0 for none. A path outside the mount's root (a cgroup
// namespace's view) is read as the mount's root.
unsigned QuotaOnTheWayUp(const std::string& root, const CgroupMount& mount, std::string_view path, bool version2) {
  std::string below;
  if (mount.root == "/") {
    below = path;
  } else if (path.substr(0, mount.root.size()) == mount.root &&
             (path.size() == mount.root.size() || path[mount.root.size()] == '/')) {
    below = path.substr(mount.root.size());
  }
  while (!below.empty() && below.back() == '/') below.pop_back();
  unsigned smallest = 0;
  for (;;) {
    const unsigned cores = QuotaInFolder(root + mount.point + below, version2);
    if (cores != 0 && (smallest == 0 || cores < smallest)) smallest = cores;
    if (below.empty()) return smallest;
    below.erase(below.rfind('/'));
  }
}

// An affinity mask as sched_getaffinity gives it; known is false for a machine with more
// cores than a cpu_set_t holds, whose threads then keep the mask they were made with.
struct AffinityMask {
  cpu_set_t cores;
  bool known = false;
  bool operator==(const AffinityMask& other) const {
    return known == other.known && (!known || CPU_EQUAL(&cores, &other.cores));
  }
};

AffinityMask MaskOfThisThread() {
  AffinityMask mask;
  CPU_ZERO(&mask.cores);
  mask.known = ::sched_getaffinity(0, sizeof mask.cores, &mask.cores) == 0;
  return mask;
}

// How many jobs of one RunOnPool call are still running, and a way to wait for none.
class JobsRunning {
 public:
  void Add() {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++running_;
  }
  void Done() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (--running_ == 0) none_.notify_all();
  }
  void AwaitNone() {
    std::unique_lock<std::mutex> lock(mutex_);
    none_.wait(lock, [this] { return running_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable none_;
  unsigned running_ = 0;
};

// The threads of RunOnPool. Made once and never destroyed: idle threads wait for work until
// the process ends.
class ThreadPool {
 public:
  static ThreadPool& Shared() {
    static ThreadPool* const pool = new ThreadPool;
    return *pool;
  }

  // Starts job on an idle thread or a new one, with mask, and tells jobs once it has ended
  // and its thread is idle again; false when no thread can be had.
  bool Start(std::function<void()> job, const AffinityMask& mask, JobsRunning& jobs) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!idle_.empty()) {
      Worker* worker = idle_.back();
      idle_.pop_back();
      worker->job = std::move(job);
      worker->mask = mask;
      worker->jobs = &jobs;
      lock.unlock();
      worker->wake.notify_one();
      return true;
    }
    lock.unlock();
    auto worker = std::make_unique<Worker>();
    worker->job = std::move(job);
    worker->mask = mask;
    worker->applied = mask;  // a new thread has the mask of the thread that makes it
    worker->jobs = &jobs;
    try {
      // The thread owns its worker from now on; one that cannot be started drops it.
      std::thread(&ThreadPool::Serve, this, std::move(worker)).detach();
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }

 private:
  struct Worker {
    std::condition_variable wake;
    std::function<void()> job;  // empty while idle
    AffinityMask mask;          // the job's
    AffinityMask applied;       // the thread's
    JobsRunning* jobs = nullptr;
  };

  void Serve(const std::unique_ptr<Worker> owned) {
    Worker* const worker = owned.get();
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    for (;;) {
      if (worker->mask.known && !(worker->mask == worker->applied)) {
        (void)::sched_setaffinity(0, sizeof worker->mask.cores, &worker->mask.cores);
        worker->applied = worker->mask;
      }
      std::function<void()> job = std::exchange(worker->job, nullptr);
      JobsRunning* const jobs = worker->jobs;
      job();
      job = nullptr;
      // Idle before the job is told done: the next call finds the thread waiting.
      lock.lock();
      idle_.push_back(worker);
      lock.unlock();
      jobs->Done();
      lock.lock();
      worker->wake.wait(lock, [worker] { return worker->job != nullptr; });
      lock.unlock();
    }
  }

  std::mutex mutex_;
  std::vector<Worker*> idle_;
};

}  // namespace

void RunOnPool(unsigned count, const std::function<void(unsigned)>& job) {
  if (count == 0) return;
  JobsRunning jobs;
  const AffinityMask mask = MaskOfThisThread();
  for (unsigned k = 1; k < count; ++k) {
    jobs.Add();
    if (!ThreadPool::Shared().Start([&job, k] { job(k); }, mask, jobs)) {
      job(k);
      jobs.Done();
    }
  }
  job(0);
  jobs.AwaitNone();
}

unsigned CoresOfCpuQuota(const std::string& root) {
  std::string base = root;
  while (!base.empty() && base.back() == '/') base.pop_back();
  // The mounts of both kinds: "ID PARENT MAJOR:MINOR ROOT POINT OPTIONS... - TYPE SOURCE SUPER".
  std::vector<CgroupMount> version2Mounts, cpuMounts;
  std::ifstream mountInfo(base + "/proc/self/mountinfo");
  for (std::string line; std::getline(mountInfo, line);) {
    const std::size_t dash = line.find(" - ");
    if (dash == std::string::npos) continue;
    const std::vector<std::string_view> fields = Split(std::string_view(line).substr(0, dash), ' ');
    const std::vector<std::string_view> after = Split(std::string_view(line).substr(dash + 3), ' ');
    if (fields.size() < 5 || after.size() < 3) continue;
    CgroupMount mount{std::string(fields[3]), std::string(fields[4])};
    if (after[0] == "cgroup2")
      version2Mounts.push_back(std::move(mount));
    else if (after[0] == "cgroup" && Contains(Split(after[2], ','), "cpu"))
      cpuMounts.push_back(std::move(mount));
  }
  // The process's cgroups: "0::PATH" (version 2), "ID:CONTROLLERS:PATH" (version 1).
  unsigned smallest = 0;
  const auto take = [&smallest](unsigned cores) {
    if (cores != 0 && (smallest == 0 || cores < smallest)) smallest = cores;
  };
  std::ifstream cgroups(base + "/proc/self/cgroup");
  for (std::string line; std::getline(cgroups, line);) {
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string_view controllers = std::string_view(line).substr(first + 1, second - first - 1);
    const std::string_view path = std::string_view(line).substr(second + 1);
    if (path.empty() || path.front() != '/') continue;
    const bool version2 = line.compare(0, first, "0") == 0 && controllers.empty();
    if (!version2 && !Contains(Split(controllers, ','), "cpu")) continue;
    for (const CgroupMount& mount : version2 ? version2Mounts : cpuMounts)
      take(QuotaOnTheWayUp(base, mount, path, version2));
  }
  return smallest;
}

unsigned CoresFrom(int coresInMask, unsigned coresOnline) {
  if (coresInMask > 0) return static_cast<unsigned>(coresInMask);
  return coresOnline > 0 ? coresOnline : 1;
}

unsigned UsableCores() {
  // The quota is read once: a few files each time would cost a run of many small texts.
  static const unsigned quota = CoresOfCpuQuota("/");
  // The system's count only when the mask is not known: it is read from a file each time.
  const int inMask = CoresInAffinityMask();
  const unsigned cores = CoresFrom(inMask, inMask > 0 ? 0 : std::thread::hardware_concurrency());
  return quota != 0 ? std::min(cores, quota) : cores;
}

}  // namespace platform
