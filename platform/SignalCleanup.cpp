#include "platform/SignalCleanup.h"

#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace platform {
namespace {

constexpr int kSlots = 64;
enum SlotState : int { kFree, kFilling, kListed };

// The one list the handler reads. It must be reachable from a signal handler, which
// gets no argument, so it is the program's; it holds only names of files being written.
struct Slot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
};
Slot g_slots[kSlots];

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// While a step that must not be cut in two runs, a signal is only noted; the step's end
// delivers it. The handler may run on any thread, so this is a flag, not a signal mask.
std::atomic<bool> g_holdingBack{false};
std::atomic<int> g_heldSignal{0};

// Only async-signal-safe calls: unlink, sigaction, pthread_sigmask, raise.
extern "C" void RemoveListedAndDie(int sig) {
  if (g_holdingBack.load()) {
    g_heldSignal.store(sig);
    return;
  }
  for (Slot& slot : g_slots)
    if (slot.state.load(std::memory_order_acquire) == kListed) ::unlink(slot.path);
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(sig, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(sig);
}

sigset_t HeldSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int sig : kSignals) sigaddset(&set, sig);
  return set;
}

}  // namespace

void RemoveListedFilesOnSignals() {
  for (const int sig : kSignals) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction handler {};
    handler.sa_handler = RemoveListedAndDie;
    handler.sa_mask = HeldSignals();  // one cleanup at a time
    ::sigaction(sig, &handler, nullptr);
  }
}

ListedForRemoval::ListedForRemoval(const std::string& path) {
  if (path.empty() || path.size() >= PATH_MAX) return;
  for (int k = 0; k < kSlots; ++k) {
    int expected = kFree;
    if (!g_slots[k].state.compare_exchange_strong(expected, kFilling, std::memory_order_acq_rel)) continue;
    std::memcpy(g_slots[k].path, path.c_str(), path.size() + 1);
    g_slots[k].state.store(kListed, std::memory_order_release);
    slot_ = k;
    return;
  }
}

ListedForRemoval::~ListedForRemoval() { Drop(); }

void ListedForRemoval::Drop() {
  if (slot_ < 0) return;
  g_slots[slot_].state.store(kFree, std::memory_order_release);
  slot_ = -1;
}

SignalsHeldBack::SignalsHeldBack() { g_holdingBack.store(true); }

SignalsHeldBack::~SignalsHeldBack() {
  g_holdingBack.store(false);
  if (const int sig = g_heldSignal.exchange(0)) ::raise(sig);
}

}  // namespace platform
