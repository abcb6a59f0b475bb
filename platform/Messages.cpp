#include "platform/Messages.h"

#include <cstdio>
#include <utility>

#include "platform/Utf.h"

namespace platform {
namespace {
KindMessageBackend& Backend() {
  static KindMessageBackend backend;
  return backend;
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
  else if (Backend())
    Backend()(text, kind);
  else
    WriteMessageToStderr(text);
}

MessageBackend SetMessageBackend(MessageBackend backend) {
  KindMessageBackend kinded;
  if (backend) kinded = [plain = std::move(backend)](const std::u16string& text, std::string_view) { plain(text); };
  KindMessageBackend previous = SetKindMessageBackend(std::move(kinded));
  if (!previous) return nullptr;
  return [previous = std::move(previous)](const std::u16string& text) { previous(text, std::string_view()); };
}

KindMessageBackend SetKindMessageBackend(KindMessageBackend backend) {
  return std::exchange(Backend(), std::move(backend));
}

ScopedMessageSink::ScopedMessageSink(MessageSink& sink) : previous_(std::exchange(ThreadSink(), &sink)) {}

ScopedMessageSink::~ScopedMessageSink() { ThreadSink() = previous_; }

void ProcessPendingEvents() {
  if (Pump()) Pump()();
}

std::function<void()> SetEventPump(std::function<void()> pump) {
  return std::exchange(Pump(), std::move(pump));
}

}  // namespace platform
