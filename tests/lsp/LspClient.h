#pragma once
// A scripted client of the real server process: it starts yofind-lsp with pipes for its
// standard input and output, frames and sends messages (or any bytes), and reads the
// server's messages with bounded waits. Its own small framing reader, so that a fault of
// the server's reader does not hide itself.
#include <sys/types.h>

#include <chrono>
#include <deque>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace lsp_test {

using nlohmann::json;
using namespace std::chrono_literals;

class LspClient {
 public:
  // Starts program in folder (its current folder; TMPDIR is folder/tmp, made if missing),
  // standard error to folder/server.stderr.txt.
  LspClient(const std::string& program, const std::string& folder);
  ~LspClient();  // closes the input, waits a little, then kills the server if it still runs
  LspClient(const LspClient&) = delete;
  LspClient& operator=(const LspClient&) = delete;

  void SendRaw(const std::string& bytes);
  void Send(const json& message);  // framed with its Content-Length
  // A request with the next id, which is returned.
  int Request(const std::string& method, const json& params);
  void Notify(const std::string& method, const json& params);

  // The next message not taken yet that matches, waiting up to timeout; nullopt when none
  // comes. The messages passed over stay for later calls.
  std::optional<json> Take(const std::function<bool(const json&)>& matches, std::chrono::milliseconds timeout = 10s);
  // The response to the request id (nullopt after the timeout).
  std::optional<json> Response(int id, std::chrono::milliseconds timeout = 10s);
  // A request and its response.
  std::optional<json> Call(const std::string& method, const json& params, std::chrono::milliseconds timeout = 10s);
  // The diagnostics published for uri and version.
  std::optional<json> Diagnostics(const std::string& uri, int64_t version, std::chrono::milliseconds timeout = 10s);
  // Every message read so far, taken or not, in order.
  const std::vector<json>& Seen() const { return seen_; }
  // Reads what comes within the time, keeping it.
  void ReadFor(std::chrono::milliseconds time);

  // initialize (with these capabilities and options) and initialized; the response.
  json Initialize(const json& capabilities, const json& options = json::object());
  void Open(const std::string& uri, const std::string& text, int64_t version = 1,
            const std::string& languageId = "plaintext");

  void CloseInput();
  // The exit status once the server has ended (-1: killed by a signal); nullopt when it has
  // not ended within the timeout.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = 10s);
  // The server's standard error so far.
  std::string StdErr() const;

 private:
  // Reads one chunk of output into the buffer and parses whole messages; false when no
  // output came before the deadline or the output ended.
  bool ReadSome(std::chrono::steady_clock::time_point deadline);

  std::string folder_;
  pid_t pid_ = -1;
  int in_ = -1;   // the server's standard input
  int out_ = -1;  // the server's standard output
  int nextId_ = 1;
  std::string buffer_;
  std::deque<json> pending_;
  std::vector<json> seen_;
  std::optional<int> status_;
};

// Text edits (LSP TextEdit objects, ranges in encoding "utf-8", "utf-16" or "utf-32")
// applied to text as a client applies them, last first.
std::string AppliedEdits(const std::string& text, const json& edits, const std::string& encoding);

// The text edits of a WorkspaceEdit for uri, in "changes" or in "documentChanges".
json EditsFor(const json& workspaceEdit, const std::string& uri);

// A position as the protocol writes it.
inline json At(int64_t line, int64_t character) { return {{"line", line}, {"character", character}}; }
inline json Span(int64_t line, int64_t start, int64_t endLine, int64_t end) {
  return {{"start", At(line, start)}, {"end", At(endLine, end)}};
}

}  // namespace lsp_test
