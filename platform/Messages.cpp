#include "platform/Messages.h"

#include <cstdio>
#include <utility>

#include "platform/Utf.h"

namespace platform {
namespace {
// The installed backend: at most one of the two is set. Each is kept as it was given, so
// that a caller that saves the one it replaces and puts it back, again and again, leaves
// the same backend and no wrapper around it.
struct Backends {
  MessageBackend plain;
  KindMessageBackend kinded;
};
Backends& Installed() {
  static Backends backends;
  return backends;
}
// The sink of the run on this thread, if one is installed.
MessageSink*& ThreadSink() {
  thread_local MessageSink* sink = nullptr;
  return sink;
}
std::function<void()>& Pump() {
  static std::function<void()> pump;
  return pump;
}
}  // namespace

void WriteMessageToStderr(const std::u16string& text) {
  std::string line = Utf16ToUtf8(text);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

void ShowMessage(const std::u16string& text) { ShowMessage(text, std::string_view()); }

void ShowMessage(const std::u16string& text, std::string_view kind) {
  // A check run beside others gathers its messages itself (ScopedMessageSink); the kind
  // matters only to a window, which runs one check at a time.
  if (ThreadSink() != nullptr)
    ThreadSink()->Show(text);
  else if (Installed().kinded)
    Installed().kinded(text, kind);
  else if (Installed().plain)
    Installed().plain(text);
  else
    WriteMessageToStderr(text);
}

MessageBackend SetMessageBackend(MessageBackend backend) {
  Backends& installed = Installed();
  MessageBackend previous = std::move(installed.plain);
  if (installed.kinded)
    previous = [kinded = std::move(installed.kinded)](const std::u16string& text) { kinded(text, std::string_view()); };
  installed = Backends{std::move(backend), nullptr};
  return previous;
}

KindMessageBackend SetKindMessageBackend(KindMessageBackend backend) {
  Backends& installed = Installed();
  KindMessageBackend previous = std::move(installed.kinded);
  if (installed.plain)
    previous = [plain = std::move(installed.plain)](const std::u16string& text, std::string_view) { plain(text); };
  installed = Backends{nullptr, std::move(backend)};
  return previous;
}

ScopedMessageSink::ScopedMessageSink(MessageSink& sink) : previous_(std::exchange(ThreadSink(), &sink)) {}

ScopedMessageSink::~ScopedMessageSink() { ThreadSink() = previous_; }

yo::Reporter& OutletReporter() {
  class Outlet final : public yo::Reporter {
   public:
    void Message(const std::u16string& text, std::string_view kind) override { ShowMessage(text, kind); }
  };
  static Outlet outlet;
  return outlet;
}

void ProcessPendingEvents() {
  if (Pump()) Pump()();
}

std::function<void()> SetEventPump(std::function<void()> pump) {
  return std::exchange(Pump(), std::move(pump));
}

}  // namespace platform
