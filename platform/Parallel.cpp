#include "platform/Parallel.h"

#include <sched.h>

#include <cerrno>
#include <memory>
#include <thread>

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

}  // namespace

unsigned CoresFrom(int coresInMask, unsigned coresOnline) {
  if (coresInMask > 0) return static_cast<unsigned>(coresInMask);
  return coresOnline > 0 ? coresOnline : 1;
}

unsigned UsableCores() { return CoresFrom(CoresInAffinityMask(), std::thread::hardware_concurrency()); }

}  // namespace platform
