// yofind-lsp: the checker as a language server, speaking the protocol on standard input
// and output.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "yo/Collation.h"
#include "lsp/Server.h"
#include "lsp/Transport.h"
#include "platform/Messages.h"
#include "platform/Utf.h"
#include "platform/Version.h"
#include "yo/DefaultYoList.h"

namespace {

constexpr const char* kUsage =
    "Usage: yofind-lsp [--stdio]\n"
    "The ё checker as a language server: an editor starts it and speaks the Language Server\n"
    "Protocol with it on standard input and output. See man yofind-lsp.\n"
    "  --stdio      the protocol on standard input and output (the only way there is)\n"
    "  --help       show this help\n"
    "  --version    show the version\n";

// A folder of the server's own for the checks' work: nothing else lies in it.
std::string MakeWorkFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/yofind-lsp.XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return "";
  return pattern;
}

}  // namespace

int main(int argc, char** argv) {
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    if (arg == "--version") {
      std::printf("yofind-lsp %s\n", platform::kVersion);
      return 0;
    }
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg != "--stdio") {
      std::fprintf(stderr, "yofind-lsp: unknown argument %s\n\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }
  ::signal(SIGPIPE, SIG_IGN);
  // The protocol owns standard output: its messages go to a copy of it, and whatever else
  // would print there goes to standard error, the editor's log.
  const int protocol = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (protocol < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    std::perror("yofind-lsp: standard output");
    return 1;
  }
  const std::string workFolder = MakeWorkFolder();
  if (workFolder.empty()) {
    std::perror("yofind-lsp: cannot make a work folder in the temporary folder");
    return 1;
  }
  int status = 1;
  {
    lsp::MessageWriter out(protocol);
    lsp::Server server(out, lsp::ServerSetup{workFolder, yo::InstalledYoListPath()});
    platform::SetMessageBackend(
        [&server](const std::u16string& text) { server.LogLibraryMessage(platform::Utf16ToUtf8(text)); });
    yo::StartCollation();
    lsp::MessageReader in(STDIN_FILENO);
    for (;;) {
      const lsp::Incoming incoming = in.Next();
      if (incoming.kind == lsp::Incoming::Kind::kEnd) break;
      if (incoming.kind == lsp::Incoming::Kind::kSkipped) {
        server.Skipped(incoming.problem);
        continue;
      }
      if (!server.Handle(incoming.body)) break;
    }
    server.Stop();
    status = server.ExitStatus();
    platform::SetMessageBackend({});
  }
  yo::StopCollation();
  ::rmdir(workFolder.c_str());
  return status;
}
