#pragma once
// Running a few pieces of one job on threads of their own.
#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

// How many cores this thread, and the threads it starts, may run on: the cores of its CPU
// affinity mask (sched_getaffinity; narrowed by taskset, a cgroup cpuset or a container's
// --cpuset-cpus), or when that cannot be read, every core the system has online; fewer
// when the process's cgroup has a CPU-time quota that allows fewer (a container's --cpus,
// systemd's CPUQuota=; read once per process); at least 1. Every count of threads "one per
// core" starts from this.
unsigned UsableCores();

// How many cores the CPU-time quota of this process's cgroups allows, rounded up (1.5
// cores' worth gives 2), or 0 when no quota applies or none can be read. root is the
// folder the system's files are read under: "/" for this machine, or a folder that holds
// proc/self/cgroup, proc/self/mountinfo and the cgroup folders those name (below
// sys/fs/cgroup/, say). Both kinds of cgroup are read: version 2's cpu.max ("max 100000"
// for none, "150000 100000" for 1.5 cores) and version 1's cpu.cfs_quota_us (-1 for none)
// over cpu.cfs_period_us, of the process's cgroup and of each cgroup above it up to the
// mount's root; the smallest quota applies. A file that is missing or malformed counts
// as no quota.
unsigned CoresOfCpuQuota(const std::string& root);

// The rule of UsableCores: the number of cores in the mask when it is known (above 0),
// else the system's count when known (above 0), else 1.
unsigned CoresFrom(int coresInMask, unsigned coresOnline);

// How many threads are worth starting for work items at minPerThread each, at most
// threads (0: one per usable core).
inline unsigned ThreadsFor(std::size_t work, std::size_t minPerThread, unsigned threads = 0) {
  if (threads == 0) threads = UsableCores();
  const std::size_t useful = std::max<std::size_t>(1, work / std::max<std::size_t>(1, minPerThread));
  return static_cast<unsigned>(std::min<std::size_t>(threads, useful));
}

// Runs job(1) .. job(count - 1) on threads of the process's pool and job(0) on this one,
// and returns once all have ended. The pool keeps the threads it has made: a job goes to
// one that is idle, or to a new one when none is, so a job never waits for another (jobs
// may run jobs of their own) and a run makes about as many threads as it ever runs at
// once, not one per job. A pooled thread takes on the CPU affinity mask of the thread that
// hands it a job, as a thread made for the job would. A job that no thread can be had for
// runs here. job must not throw.
void RunOnPool(unsigned count, const std::function<void(unsigned)>& job);

// Runs task(0) .. task(count - 1), each on a thread of its own (task(0) on this one, the
// others on the pool's, see RunOnPool), and rethrows the first failure once all have ended.
template <typename Task>
void RunInParallel(unsigned count, const Task& task) {
  if (count <= 1) {
    if (count == 1) task(0u);
    return;
  }
  std::vector<std::exception_ptr> failures(count);
  RunOnPool(count, [&](unsigned k) {
    try {
      task(k);
    } catch (...) {
      failures[k] = std::current_exception();
    }
  });
  for (auto& failure : failures)
    if (failure) std::rethrow_exception(failure);
}

}  // namespace platform
