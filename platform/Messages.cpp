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
}  // namespace

void WriteMessageToStderr(const std::u16string& text) {
  std::string line = Utf16ToUtf8(text);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

void ShowMessage(const std::u16string& text) { ShowMessage(text, std::string_view()); }

void ShowMessage(const std::u16string& text, std::string_view kind) {
  if (Installed().kinded)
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

yo::Reporter& OutletReporter() {
  // Stateless: every run that uses it shares nothing but the outlet itself.
  class Outlet final : public yo::Reporter {
   public:
    void Message(const std::u16string& text, std::string_view kind) override { ShowMessage(text, kind); }
  };
  static Outlet outlet;
  return outlet;
}

}  // namespace platform
