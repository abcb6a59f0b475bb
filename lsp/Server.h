#pragma once
// The language server: the protocol's lifecycle, the open documents and their checks,
// diagnostics, code actions and hover. Every message is handled on the caller's thread
// while the checks run on the worker's; whatever a message holds, the server answers it as
// the protocol says (an error for a request it cannot serve, nothing for a notification it
// does not know) and goes on.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "lsp/CheckWorker.h"
#include "lsp/Findings.h"
#include "lsp/Positions.h"
#include "lsp/Prose.h"
#include "lsp/Settings.h"
#include "lsp/Transport.h"

namespace yo {
class YoList;
}

namespace lsp {

// JSON-RPC's and the protocol's error codes.
enum ErrorCode : int {
  kParseError = -32700,
  kInvalidRequest = -32600,
  kMethodNotFound = -32601,
  kInvalidParams = -32602,
  kInternalError = -32603,
  kServerNotInitialized = -32002,
  kRequestFailed = -32803,
};

struct ServerSetup {
  // An empty folder of the server's own, where the checks keep their work.
  std::string workFolder;
  // The installed ё-form list (yo::InstalledYoListPath()).
  std::optional<std::string> installedList;
};

class Server {
 public:
  Server(MessageWriter& out, ServerSetup setup);
  ~Server();  // Stop()
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Handles one message body; false once the client has sent "exit".
  bool Handle(const std::string& body);
  // The transport passed over input that was no message it could read.
  void Skipped(const std::string& problem);
  // A message that came from no check (the collation service's), for the log.
  void LogLibraryMessage(const std::string& text);
  // Cancels the checks and waits for the worker; no message is sent after it returns.
  void Stop();
  // The process's exit status: 0 when "shutdown" came before the end, else 1.
  int ExitStatus() const;

 private:
  struct Document {
    std::string languageId;
    int64_t version = 0;
    std::string path;
    DocumentKind kind = DocumentKind::kPlain;
    std::shared_ptr<const std::string> text;
    std::shared_ptr<const LineIndex> lines;
    // The findings of the last check, of the version checkedVersion (-1: none yet).
    std::vector<Finding> findings;
    int64_t checkedVersion = -1;
  };
  struct ClientSupport {
    PositionEncoding encoding = PositionEncoding::kUtf16;
    bool offsetEncodingExtension = false;  // answer in clangd's "offsetEncoding"
    bool documentChanges = false;
    bool markdownHover = false;
  };

  void HandleRequest(const nlohmann::json& id, const std::string& method, const nlohmann::json& params);
  void HandleNotification(const std::string& method, const nlohmann::json& params);

  nlohmann::json Initialize(const nlohmann::json& params);
  void DidOpen(const nlohmann::json& params);
  void DidChange(const nlohmann::json& params);
  void DidClose(const nlohmann::json& params);
  void DidChangeConfiguration(const nlohmann::json& params);
  nlohmann::json CodeActions(const nlohmann::json& params) const;
  nlohmann::json Hover(const nlohmann::json& params) const;

  void ApplySettings(const nlohmann::json& options);
  void LoadList();
  void ScheduleCheck(const std::string& uri, const Document& document, int delayMs);
  void CheckAll();
  void OnChecked(CheckOutcome outcome);
  void Publish(const std::string& uri, const Document& document);

  bool Shown(const Finding& finding) const;
  // The document's findings when they are of its current text, else null.
  const Document* CheckedDocument(const nlohmann::json& params) const;
  nlohmann::json DiagnosticOf(const Finding& finding, PositionCursor& cursor) const;
  nlohmann::json EditOf(const std::string& uri, const Document& document,
                        const std::vector<const Finding*>& findings) const;
  nlohmann::json RangeOf(PositionCursor& cursor, std::size_t begin, std::size_t end) const;

  void Send(const nlohmann::json& message);
  void Respond(const nlohmann::json& id, const nlohmann::json& result);
  void RespondError(const nlohmann::json& id, int code, const std::string& message);
  void Notify(const std::string& method, const nlohmann::json& params);
  // window/logMessage (type 1 error ... 4 log) once the client may be told; standard error before.
  void Log(int type, const std::string& text);
  // window/showMessage, for what the user must see.
  void Show(int type, const std::string& text);
  // Shows a failure of the checks once, not at every keystroke that meets it again.
  void ShowFailure(const std::string& text);

  MessageWriter& out_;
  ServerSetup setup_;
  mutable std::mutex mutex_;
  std::atomic<bool> initializeReceived_{false};  // read by the worker's log lines too
  bool initialized_ = false;
  bool shutdown_ = false;
  bool exit_ = false;
  ClientSupport client_;
  Settings settings_;
  std::string rootPath_;
  std::shared_ptr<const yo::YoList> list_;
  std::string listPath_;
  std::string lastFailure_;
  std::map<std::string, Document> documents_;
  std::unique_ptr<CheckWorker> worker_;
};

}  // namespace lsp
