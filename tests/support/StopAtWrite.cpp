// Loaded into a program under test (LD_PRELOAD), this stops the program at a known point of
// its run: the first write into a file whose path holds YO_STOP_AT_WRITE_TO. The program
// stops itself (SIGSTOP) just before that write, so that a test sees it stopped
// (WaitUntilStopped) with that file in its folder, and signals it there without any timing.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using WriteCall = ssize_t (*)(int, const void*, size_t);

std::atomic<bool> g_stopped{false};

bool IsTheFileToStopAt(int fd, const char* wanted) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char path[4096];
  const ssize_t length = ::readlink(link, path, sizeof path - 1);
  if (length <= 0) return false;
  path[length] = '\0';
  return std::strstr(path, wanted) != nullptr;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t size) {
  static const auto next = reinterpret_cast<WriteCall>(::dlsym(RTLD_NEXT, "write"));
  const char* wanted = std::getenv("YO_STOP_AT_WRITE_TO");
  if (wanted != nullptr && *wanted != '\0' && !g_stopped.load() && IsTheFileToStopAt(fd, wanted) &&
      !g_stopped.exchange(true))
    ::raise(SIGSTOP);
  return next(fd, bytes, size);
}
