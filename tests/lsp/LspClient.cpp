#include "tests/lsp/LspClient.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lsp_test {

LspClient::LspClient(const std::string& program, const std::string& folder) : folder_(folder) {
  int toServer[2], fromServer[2];
  if (::pipe2(toServer, O_CLOEXEC) != 0 || ::pipe2(fromServer, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  ::mkdir((folder + "/tmp").c_str(), 0700);
  const std::string errPath = folder + "/server.stderr.txt";
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (err < 0 || ::chdir(folder.c_str()) != 0) ::_exit(126);
    ::dup2(toServer[0], 0);
    ::dup2(fromServer[1], 1);
    ::dup2(err, 2);
    ::setenv("TMPDIR", (folder + "/tmp").c_str(), 1);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(sig, SIG_DFL);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(toServer[0]);
  ::close(fromServer[1]);
  in_ = toServer[1];
  out_ = fromServer[0];
  // A write into a server that has ended fails instead of ending the test.
  ::signal(SIGPIPE, SIG_IGN);
}

LspClient::~LspClient() {
  try {
    CloseInput();
    if (!WaitForExit(5s)) {
      ::kill(pid_, SIGKILL);
      WaitForExit(5s);
    }
  } catch (...) {
    ::kill(pid_, SIGKILL);  // a test never leaves its server behind
  }
  if (out_ >= 0) ::close(out_);
}

void LspClient::SendRaw(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(in_, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;  // the server has ended: what it said tells the test
    done += static_cast<std::size_t>(wrote);
  }
}

void LspClient::Send(const json& message) {
  const std::string body = message.dump();
  SendRaw("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

int LspClient::Request(const std::string& method, const json& params) {
  const int id = nextId_++;
  Send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
  return id;
}

void LspClient::Notify(const std::string& method, const json& params) {
  Send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
}

bool LspClient::ReadSome(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (out_ < 0) return false;
  pollfd poll{out_, POLLIN, 0};
  const int ready = ::poll(&poll, 1, static_cast<int>(std::max<int64_t>(0, left.count())));
  if (ready <= 0) return false;
  char chunk[1 << 16];
  const ssize_t got = ::read(out_, chunk, sizeof chunk);
  if (got <= 0) {
    ::close(out_);
    out_ = -1;
    return false;
  }
  buffer_.append(chunk, static_cast<std::size_t>(got));
  for (;;) {
    const std::size_t headerEnd = buffer_.find("\r\n\r\n");
    if (headerEnd == std::string::npos) break;
    const std::string header = buffer_.substr(0, headerEnd);
    const std::string name = "Content-Length: ";
    if (header.compare(0, name.size(), name) != 0) throw std::runtime_error("the server wrote a bad header: " + header);
    const std::size_t length = std::stoul(header.substr(name.size()));
    if (buffer_.size() < headerEnd + 4 + length) break;
    json message = json::parse(buffer_.substr(headerEnd + 4, length));
    buffer_.erase(0, headerEnd + 4 + length);
    seen_.push_back(message);
    pending_.push_back(std::move(message));
  }
  return true;
}

std::optional<json> LspClient::Take(const std::function<bool(const json&)>& matches,
                                    std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto found = std::find_if(pending_.begin(), pending_.end(), matches);
    if (found != pending_.end()) {
      json message = std::move(*found);
      pending_.erase(found);
      return message;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    if (!ReadSome(deadline) && out_ < 0) return std::nullopt;
  }
}

void LspClient::ReadFor(std::chrono::milliseconds time) {
  const auto deadline = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < deadline && (ReadSome(deadline) || out_ >= 0)) {
  }
}

std::optional<json> LspClient::Response(int id, std::chrono::milliseconds timeout) {
  return Take([id](const json& m) { return !m.contains("method") && m.value("id", json()) == id; }, timeout);
}

std::optional<json> LspClient::Call(const std::string& method, const json& params, std::chrono::milliseconds timeout) {
  return Response(Request(method, params), timeout);
}

std::optional<json> LspClient::Diagnostics(const std::string& uri, int64_t version, std::chrono::milliseconds timeout) {
  return Take(
      [&](const json& m) {
        return m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["uri"] == uri &&
               m["params"].value("version", int64_t{-1}) == version;
      },
      timeout);
}

json LspClient::Initialize(const json& capabilities, const json& options) {
  const std::optional<json> response = Call("initialize", {{"processId", nullptr},
                                                           {"rootUri", nullptr},
                                                           {"capabilities", capabilities},
                                                           {"initializationOptions", options}});
  if (!response) throw std::runtime_error("no answer to initialize; stderr: " + StdErr());
  Notify("initialized", json::object());
  return *response;
}

void LspClient::Open(const std::string& uri, const std::string& text, int64_t version, const std::string& languageId) {
  Notify("textDocument/didOpen",
         {{"textDocument", {{"uri", uri}, {"languageId", languageId}, {"version", version}, {"text", text}}}});
}

void LspClient::CloseInput() {
  if (in_ >= 0) ::close(in_);
  in_ = -1;
}

std::optional<int> LspClient::WaitForExit(std::chrono::milliseconds timeout) {
  if (status_) return status_;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return status_;
    }
    if (done < 0 && errno != EINTR) return std::nullopt;
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    // Keep its output flowing, so that a server blocked writing can end.
    if (out_ >= 0)
      ReadSome(std::chrono::steady_clock::now() + 20ms);
    else
      ::usleep(10000);
  }
}

std::string LspClient::StdErr() const {
  std::ifstream file(folder_ + "/server.stderr.txt", std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

namespace {

// The byte offset of a position in text, counted in the encoding.
std::size_t OffsetIn(const std::string& text, const json& position, const std::string& encoding) {
  const int64_t line = position.at("line").get<int64_t>();
  const int64_t character = position.at("character").get<int64_t>();
  std::size_t pos = 0;
  for (int64_t k = 0; k < line; ++k) {
    const std::size_t newline = text.find('\n', pos);
    if (newline == std::string::npos) return text.size();
    pos = newline + 1;
  }
  for (int64_t units = 0; units < character && pos < text.size() && text[pos] != '\n';) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    units += encoding == "utf-8" ? static_cast<int64_t>(length) : encoding == "utf-16" && length == 4 ? 2 : 1;
    pos += length;
  }
  return pos;
}

}  // namespace

std::string AppliedEdits(const std::string& text, const json& edits, const std::string& encoding) {
  struct Edit {
    std::size_t begin, end;
    std::string text;
  };
  std::vector<Edit> ordered;
  for (const json& edit : edits)
    ordered.push_back({OffsetIn(text, edit["range"]["start"], encoding), OffsetIn(text, edit["range"]["end"], encoding),
                       edit["newText"].get<std::string>()});
  std::sort(ordered.begin(), ordered.end(), [](const Edit& a, const Edit& b) { return a.begin > b.begin; });
  std::string out = text;
  for (const Edit& edit : ordered) out.replace(edit.begin, edit.end - edit.begin, edit.text);
  return out;
}

json EditsFor(const json& workspaceEdit, const std::string& uri) {
  if (workspaceEdit.contains("changes")) return workspaceEdit["changes"].value(uri, json::array());
  json edits = json::array();
  for (const json& change : workspaceEdit.value("documentChanges", json::array()))
    if (change["textDocument"]["uri"] == uri)
      for (const json& edit : change["edits"]) edits.push_back(edit);
  return edits;
}

}  // namespace lsp_test
