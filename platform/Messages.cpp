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
  if (Backend())
    Backend()(text);
  else
    WriteMessageToStderr(text);
}

MessageBackend SetMessageBackend(MessageBackend backend) {
  return std::exchange(Backend(), std::move(backend));
}

void ProcessPendingEvents() {
  if (Pump()) Pump()();
}

std::function<void()> SetEventPump(std::function<void()> pump) {
  return std::exchange(Pump(), std::move(pump));
}

}  // namespace platform
