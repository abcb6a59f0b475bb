#include "platform/Messages.h"

#include <cstdio>
#include <utility>

#include "platform/Utf.h"

namespace platform {
namespace {
MessageBackend& Backend() {
  static MessageBackend backend;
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

void ShowMessage(const std::u16string& text) {
  if (ThreadSink() != nullptr)
    ThreadSink()->Show(text);
  else if (Backend())
    Backend()(text);
  else
    WriteMessageToStderr(text);
}

MessageBackend SetMessageBackend(MessageBackend backend) {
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
