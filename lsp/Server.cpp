#include "lsp/Server.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <stdexcept>

#include "lsp/Uri.h"
#include "platform/Version.h"
#include "yo/Check.h"
#include "yo/DefaultYoList.h"

namespace lsp {

using nlohmann::json;

namespace {

constexpr const char* kSource = "yofind";
constexpr const char* kFixAllKind = "source.fixAll.yofind";
constexpr const char* kFixAllTitle = "Put ё in every sure word of the document";
// A menu of more quick fixes than this helps no one; the fix of the whole document remains.
constexpr std::size_t kMostQuickFixes = 100;

// Params a request cannot be served with (answered with kInvalidParams).
class InvalidParams : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum MessageType : int { kError = 1, kWarning = 2, kInfo = 3, kLog = 4 };

// The member at the end of the path of keys, if every step is an object that has it.
const json* Find(const json& value, std::initializer_list<const char*> keys) {
  const json* at = &value;
  for (const char* key : keys) {
    if (!at->is_object()) return nullptr;
    const auto found = at->find(key);
    if (found == at->end()) return nullptr;
    at = &*found;
  }
  return at;
}

Position PositionOfJson(const json& position) {
  return Position{position.at("line").get<int64_t>(), position.at("character").get<int64_t>()};
}

// The first encoding of the client's list, in its order of preference, that the server has.
std::optional<PositionEncoding> ChosenEncoding(const json* offered) {
  if (offered == nullptr || !offered->is_array()) return std::nullopt;
  for (const json& name : *offered) {
    PositionEncoding encoding;
    if (name.is_string() && EncodingOfName(name.get<std::string>(), encoding)) return encoding;
  }
  return std::nullopt;
}

int SeverityOf(FindingKind kind) {
  switch (kind) {
    case FindingKind::kSure: return 2;          // Warning
    case FindingKind::kHomograph: return 3;     // Information
    case FindingKind::kAbbreviation: return 4;  // Hint
  }
  return 3;
}

// Whether an action of kind is asked for: the client's "only" lists it or a kind above it.
bool Wanted(const json* only, const std::string& kind) {
  if (only == nullptr || !only->is_array()) return true;
  for (const json& asked : *only) {
    if (!asked.is_string()) continue;
    const std::string prefix = asked.get<std::string>();
    if (kind == prefix ||
        (kind.size() > prefix.size() && kind.compare(0, prefix.size(), prefix) == 0 && kind[prefix.size()] == '.'))
      return true;
  }
  return false;
}

std::string EscapedMarkdown(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (std::string_view("\\`*_[]<>#|~").find(c) != std::string_view::npos) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

std::string Dumped(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

std::string PositionText(const Position& position) {
  return "{\"line\":" + std::to_string(position.line) + ",\"character\":" + std::to_string(position.character) + "}";
}

std::string WithHome(const std::string& path) {
  if (path.size() < 2 || path.compare(0, 2, "~/") != 0) return path;
  const char* home = std::getenv("HOME");
  return home != nullptr && *home != '\0' ? std::string(home) + path.substr(1) : path;
}

}  // namespace

Server::Server(MessageWriter& out, ServerSetup setup) : out_(out), setup_(std::move(setup)) {
  worker_ = std::make_unique<CheckWorker>([this](CheckOutcome outcome) { OnChecked(std::move(outcome)); },
                                          [this](const std::string& uri, const std::string& text) {
                                            Log(kInfo, PathOfUri(uri) + ": " + text);
                                          });
}

Server::~Server() { Stop(); }

void Server::Stop() { worker_->Stop(); }

int Server::ExitStatus() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return shutdown_ ? 0 : 1;
}

// ---------------------------------------------------------------- sending

void Server::Send(const json& message) { out_.Write(Dumped(message)); }

void Server::Respond(const json& id, const json& result) { Send({{"jsonrpc", "2.0"}, {"id", id}, {"result", result}}); }

void Server::RespondError(const json& id, int code, const std::string& message) {
  Send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

void Server::Notify(const std::string& method, const json& params) {
  Send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
}

void Server::Log(int type, const std::string& text) {
  if (initializeReceived_.load())
    Notify("window/logMessage", {{"type", type}, {"message", text}});
  else
    std::fprintf(stderr, "yofind-lsp: %s\n", text.c_str());
}

void Server::Show(int type, const std::string& text) {
  if (initializeReceived_.load())
    Notify("window/showMessage", {{"type", type}, {"message", text}});
  else
    std::fprintf(stderr, "yofind-lsp: %s\n", text.c_str());
}

void Server::ShowFailure(const std::string& text) {
  Log(kError, text);
  if (text == lastFailure_) return;
  lastFailure_ = text;
  Show(kError, text);
}

void Server::Skipped(const std::string& problem) { Log(kError, "skipped " + problem); }

void Server::LogLibraryMessage(const std::string& text) { Log(kInfo, text); }

// ---------------------------------------------------------------- dispatch

bool Server::Handle(const std::string& body) {
  bool stopChecks = false;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    const json message = json::parse(body, nullptr, false);
    if (message.is_discarded()) {
      RespondError(nullptr, kParseError, "Parse error: the message is not JSON");
      return true;
    }
    if (!message.is_object()) {
      RespondError(nullptr, kInvalidRequest, "Invalid request: a message is a JSON object");
      return true;
    }
    const json* id = Find(message, {"id"});
    const bool validId = id != nullptr && (id->is_number_integer() || id->is_string());
    const json* method = Find(message, {"method"});
    if (method == nullptr) {
      // A response to a request of the server's (it sends none that wait for one).
      if (id == nullptr || (!message.contains("result") && !message.contains("error")))
        RespondError(nullptr, kInvalidRequest, "Invalid request: a message without a method");
      return true;
    }
    if (!method->is_string() || (id != nullptr && !validId)) {
      RespondError(validId ? *id : json(nullptr), kInvalidRequest,
                   "Invalid request: a method is a string, an id a number or a string");
      return true;
    }
    const json* params = Find(message, {"params"});
    const json noParams;
    const bool wasShutdown = shutdown_;
    if (id != nullptr)
      HandleRequest(*id, method->get<std::string>(), params != nullptr ? *params : noParams);
    else
      HandleNotification(method->get<std::string>(), params != nullptr ? *params : noParams);
    stopChecks = shutdown_ && !wasShutdown;
    if (exit_) stopChecks = true;
  }
  // Not under the lock: a check that is finishing waits for it.
  if (stopChecks) Stop();
  const std::lock_guard<std::mutex> lock(mutex_);
  return !exit_;
}

void Server::HandleRequest(const json& id, const std::string& method, const json& params) {
  if (!initialized_ && method != "initialize") {
    RespondError(id, kServerNotInitialized, "Server not initialized: " + method + " before initialize");
    return;
  }
  if (shutdown_) {
    RespondError(id, kInvalidRequest, "Invalid request: " + method + " after shutdown");
    return;
  }
  try {
    if (method == "initialize") {
      if (initialized_) {
        RespondError(id, kInvalidRequest, "Invalid request: initialize was sent before");
        return;
      }
      const json result = Initialize(params);
      Respond(id, result);
      initialized_ = true;
    } else if (method == "shutdown") {
      shutdown_ = true;
      Respond(id, nullptr);
    } else if (method == "textDocument/codeAction") {
      Respond(id, CodeActions(params));
    } else if (method == "textDocument/hover") {
      Respond(id, Hover(params));
    } else {
      RespondError(id, kMethodNotFound, "Method not found: " + method);
    }
  } catch (const json::exception& e) {
    RespondError(id, kInvalidParams, "Invalid params of " + method + ": " + e.what());
  } catch (const InvalidParams& e) {
    RespondError(id, kInvalidParams, "Invalid params of " + method + ": " + e.what());
  } catch (const std::exception& e) {
    RespondError(id, kInternalError, "Internal error in " + method + ": " + e.what());
  }
}

void Server::HandleNotification(const std::string& method, const json& params) {
  if (method == "exit") {
    exit_ = true;
    return;
  }
  // Before initialize and after shutdown, notifications are dropped.
  if (!initialized_ || shutdown_) return;
  try {
    if (method == "textDocument/didOpen")
      DidOpen(params);
    else if (method == "textDocument/didChange")
      DidChange(params);
    else if (method == "textDocument/didClose")
      DidClose(params);
    else if (method == "workspace/didChangeConfiguration")
      DidChangeConfiguration(params);
    // Any other ("initialized", "textDocument/didSave", "$/cancelRequest", ...) needs nothing.
  } catch (const json::exception& e) {
    Log(kWarning, "ignored " + method + ": " + e.what());
  } catch (const std::exception& e) {
    Log(kError, "ignored " + method + ": " + e.what());
  }
}

// ---------------------------------------------------------------- lifecycle and settings

json Server::Initialize(const json& params) {
  if (!params.is_object()) throw InvalidParams("its params are not an object");
  initializeReceived_ = true;
  const json& capabilities = params.contains("capabilities") ? params["capabilities"] : json::object();
  if (const auto chosen = ChosenEncoding(Find(capabilities, {"general", "positionEncodings"}))) {
    client_.encoding = *chosen;
  } else if (const auto extension = ChosenEncoding(Find(capabilities, {"offsetEncoding"}))) {
    client_.encoding = *extension;
    client_.offsetEncodingExtension = true;
  }
  const json* documentChanges = Find(capabilities, {"workspace", "workspaceEdit", "documentChanges"});
  client_.documentChanges = documentChanges != nullptr && *documentChanges == true;
  if (const json* formats = Find(capabilities, {"textDocument", "hover", "contentFormat"});
      formats && formats->is_array())
    client_.markdownHover = std::find(formats->begin(), formats->end(), json("markdown")) != formats->end();
  if (const json* root = Find(params, {"rootUri"}); root && root->is_string())
    rootPath_ = PathOfUri(root->get<std::string>());
  else if (const json* path = Find(params, {"rootPath"}); path && path->is_string())
    rootPath_ = path->get<std::string>();
  if (const json* options = Find(params, {"initializationOptions"})) {
    std::vector<std::string> problems;
    settings_ = UpdatedSettings(settings_, *options, problems);
    for (const std::string& problem : problems) Show(kWarning, problem);
  }
  LoadList();

  json capabilitiesOut = {
      {"positionEncoding", EncodingName(client_.encoding)},
      {"textDocumentSync", {{"openClose", true}, {"change", 2}}},  // incremental
      {"hoverProvider", true},
      {"codeActionProvider", {{"codeActionKinds", {"quickfix", kFixAllKind}}}},
  };
  json result = {{"capabilities", capabilitiesOut},
                 {"serverInfo", {{"name", "yofind-lsp"}, {"version", platform::kVersion}}}};
  if (client_.offsetEncodingExtension) result["offsetEncoding"] = EncodingName(client_.encoding);
  return result;
}

void Server::LoadList() {
  std::string path;
  if (!settings_.yoList.empty()) {
    path = WithHome(settings_.yoList);
    if (path[0] != '/' && !rootPath_.empty()) path = rootPath_ + "/" + path;
  } else {
    const yo::DefaultYoListChoice choice = yo::ChooseDefaultYoList(setup_.installedList);
    path = choice.path;
  }
  listPath_ = path;
  list_.reset();
  try {
    list_ = std::make_shared<const yo::YoList>(path);
    Log(kInfo, "the ё-form list: " + path);
  } catch (const std::exception& e) {
    // Each check reports it again, from the path.
    ShowFailure(e.what());
  }
}

void Server::DidChangeConfiguration(const json& params) {
  std::vector<std::string> problems;
  const json* settings = Find(params, {"settings"});
  const Settings updated = UpdatedSettings(settings_, settings != nullptr ? *settings : json(), problems);
  for (const std::string& problem : problems) Show(kWarning, problem);
  const bool newList = updated.yoList != settings_.yoList;
  settings_ = updated;
  if (newList) {
    lastFailure_.clear();
    LoadList();
  }
  CheckAll();
}

// ---------------------------------------------------------------- documents

void Server::DidOpen(const json& params) {
  const json& item = params.at("textDocument");
  const std::string uri = item.at("uri").get<std::string>();
  Document document;
  document.text = std::make_shared<const std::string>(item.at("text").get<std::string>());
  document.lines = std::make_shared<const LineIndex>(*document.text);
  document.version = item.contains("version") ? item["version"].get<int64_t>() : 0;
  document.languageId = item.contains("languageId") ? item["languageId"].get<std::string>() : "";
  document.path = PathOfUri(uri);
  document.kind = KindOfDocument(document.languageId, document.path);
  const Document& opened = documents_.insert_or_assign(uri, std::move(document)).first->second;
  ScheduleCheck(uri, opened, 0);
}

void Server::DidChange(const json& params) {
  const json& item = params.at("textDocument");
  const std::string uri = item.at("uri").get<std::string>();
  const auto found = documents_.find(uri);
  if (found == documents_.end()) {
    Log(kWarning, "ignored a change of a document that is not open: " + uri);
    return;
  }
  Document& document = found->second;
  std::string text = *document.text;
  std::optional<LineIndex> lines(*document.lines);
  for (const json& change : params.at("contentChanges")) {
    std::string replacement = change.at("text").get<std::string>();
    if (const json* range = Find(change, {"range"})) {
      std::size_t begin = OffsetOf(text, *lines, PositionOfJson(range->at("start")), client_.encoding);
      std::size_t end = OffsetOf(text, *lines, PositionOfJson(range->at("end")), client_.encoding);
      if (end < begin) std::swap(begin, end);
      text.replace(begin, end - begin, replacement);
    } else {
      text = std::move(replacement);
    }
    lines.emplace(text);
  }
  const json* version = Find(item, {"version"});
  document.version = version != nullptr && version->is_number_integer() ? version->get<int64_t>()
                                                                        : document.version + 1;
  document.text = std::make_shared<const std::string>(std::move(text));
  document.lines = std::make_shared<const LineIndex>(std::move(*lines));
  ScheduleCheck(uri, document, settings_.debounceMs);
}

void Server::DidClose(const json& params) {
  const std::string uri = params.at("textDocument").at("uri").get<std::string>();
  if (documents_.erase(uri) == 0) {
    Log(kWarning, "ignored the closing of a document that is not open: " + uri);
    return;
  }
  worker_->Forget(uri);
  Notify("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", json::array()}});
}

void Server::ScheduleCheck(const std::string& uri, const Document& document, int delayMs) {
  CheckJob job;
  job.uri = uri;
  job.version = document.version;
  job.path = document.path;
  job.text = document.text;
  job.lines = document.lines;
  job.kind = document.kind;
  job.corpusReading = settings_.corpusReading && document.kind == DocumentKind::kPlain &&
                      ExtensionOf(document.path) == "txt";
  job.splitAtHyphen = settings_.splitAtHyphen;
  job.list = list_;
  job.listPath = listPath_;
  job.workFolder = setup_.workFolder;
  job.due = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
  worker_->Schedule(std::move(job));
}

void Server::CheckAll() {
  for (const auto& [uri, document] : documents_) ScheduleCheck(uri, document, 0);
}

void Server::OnChecked(CheckOutcome outcome) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (shutdown_) return;
  const auto found = documents_.find(outcome.uri);
  if (found == documents_.end() || found->second.version != outcome.version) return;
  Document& document = found->second;
  if (!outcome.hint.empty()) Log(kWarning, document.path + ": " + outcome.hint);
  char took[160];
  std::snprintf(took, sizeof took, ": version %lld checked in %.1f ms, %zu of %zu pieces read",
                static_cast<long long>(outcome.version), outcome.milliseconds, outcome.piecesRead, outcome.pieces);
  Log(kLog, document.path + took);
  if (outcome.error) {
    ShowFailure(document.path + ": " + *outcome.error);
    outcome.findings.clear();
  } else {
    lastFailure_.clear();
  }
  document.findings = std::move(outcome.findings);
  document.checkedVersion = outcome.version;
  Publish(outcome.uri, document);
}

bool Server::Shown(const Finding& finding) const {
  switch (finding.kind) {
    case FindingKind::kSure: return settings_.showSure;
    case FindingKind::kHomograph: return settings_.showHomographs;
    case FindingKind::kAbbreviation: return settings_.showAbbreviations;
  }
  return true;
}

// ---------------------------------------------------------------- what the client is given

json Server::RangeOf(PositionCursor& cursor, std::size_t begin, std::size_t end) const {
  const Position start = cursor.At(begin);
  const Position stop = cursor.At(end);
  return {{"start", {{"line", start.line}, {"character", start.character}}},
          {"end", {{"line", stop.line}, {"character", stop.character}}}};
}

json Server::DiagnosticOf(const Finding& finding, PositionCursor& cursor) const {
  return {{"range", RangeOf(cursor, finding.begin, finding.end)},
          {"severity", SeverityOf(finding.kind)},
          {"code", CodeOf(finding.kind)},
          {"source", kSource},
          {"message", finding.message},
          {"data", {{"yo", finding.yoWord}}}};
}

// A long document has thousands of diagnostics: they are written out one by one, each as
// DiagnosticOf has it, without a tree of them all.
void Server::Publish(const std::string& uri, const Document& document) {
  std::string message = "{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/publishDiagnostics\",\"params\":{\"uri\":" +
                        Dumped(uri) + ",\"version\":" + std::to_string(document.version) + ",\"diagnostics\":[";
  PositionCursor cursor(*document.text, *document.lines, client_.encoding);
  bool first = true;
  for (const Finding& finding : document.findings) {
    if (!Shown(finding)) continue;
    const Position start = cursor.At(finding.begin), end = cursor.At(finding.end);
    message += first ? "{" : ",{";
    first = false;
    message += "\"range\":{\"start\":" + PositionText(start) + ",\"end\":" + PositionText(end) + "}";
    message += ",\"severity\":" + std::to_string(SeverityOf(finding.kind));
    message += ",\"code\":" + Dumped(CodeOf(finding.kind)) + ",\"source\":" + Dumped(kSource);
    message += ",\"message\":" + Dumped(finding.message) + ",\"data\":{\"yo\":" + Dumped(finding.yoWord) + "}}";
  }
  message += "]}}";
  out_.Write(message);
}

json Server::EditOf(const std::string& uri, const Document& document,
                    const std::vector<const Finding*>& findings) const {
  json edits = json::array();
  PositionCursor cursor(*document.text, *document.lines, client_.encoding);
  for (const Finding* finding : findings)
    for (const LetterFix& fix : finding->fixes)
      edits.push_back({{"range", RangeOf(cursor, fix.offset, fix.offset + 2)}, {"newText", fix.yo}});
  if (client_.documentChanges)
    return {{"documentChanges",
             json::array({{{"textDocument", {{"uri", uri}, {"version", document.version}}}, {"edits", edits}}})}};
  return {{"changes", {{uri, edits}}}};
}

const Server::Document* Server::CheckedDocument(const json& params) const {
  const std::string uri = params.at("textDocument").at("uri").get<std::string>();
  const auto found = documents_.find(uri);
  if (found == documents_.end() || found->second.checkedVersion != found->second.version) return nullptr;
  return &found->second;
}

json Server::CodeActions(const json& params) const {
  const Document* document = CheckedDocument(params);
  const json& range = params.at("range");
  const Position start = PositionOfJson(range.at("start")), end = PositionOfJson(range.at("end"));
  if (document == nullptr) return nullptr;
  const std::string uri = params.at("textDocument").at("uri").get<std::string>();
  const json* only = Find(params, {"context", "only"});
  std::size_t begin = OffsetOf(*document->text, *document->lines, start, client_.encoding);
  std::size_t stop = OffsetOf(*document->text, *document->lines, end, client_.encoding);
  if (stop < begin) std::swap(begin, stop);
  json actions = json::array();
  bool touched = false;
  std::size_t quickFixes = 0;
  std::vector<const Finding*> sure;
  for (const Finding& finding : document->findings) {
    if (!Shown(finding)) continue;
    // What `yofind --restore` changes: the sure words and the places read as "ё".
    if ((finding.kind == FindingKind::kSure || finding.readAsYo) && !finding.fixes.empty()) sure.push_back(&finding);
    if (finding.begin > stop || begin > finding.end) continue;
    touched = true;
    if (finding.fixes.empty() || !Wanted(only, "quickfix") || quickFixes == kMostQuickFixes) continue;
    ++quickFixes;
    PositionCursor cursor(*document->text, *document->lines, client_.encoding);
    actions.push_back({{"title", "Put ё: " + finding.yoWord},
                       {"kind", "quickfix"},
                       {"diagnostics", json::array({DiagnosticOf(finding, cursor)})},
                       {"isPreferred", finding.kind == FindingKind::kSure || finding.readAsYo},
                       {"edit", EditOf(uri, *document, {&finding})}});
  }
  if (!sure.empty()) {
    // With the quick fixes of a place; or on its own when the client asks for the fixes of a whole file.
    const char* kind = touched && Wanted(only, "quickfix")            ? "quickfix"
                       : only != nullptr && Wanted(only, kFixAllKind) ? kFixAllKind
                                                                      : nullptr;
    if (kind != nullptr)
      actions.push_back({{"title", kFixAllTitle}, {"kind", kind}, {"edit", EditOf(uri, *document, sure)}});
  }
  return actions;
}

json Server::Hover(const json& params) const {
  const Document* document = CheckedDocument(params);
  const Position position = PositionOfJson(params.at("position"));
  if (document == nullptr) return nullptr;
  const std::size_t offset = OffsetOf(*document->text, *document->lines, position, client_.encoding);
  for (const Finding& finding : document->findings) {
    if (!Shown(finding) || offset < finding.begin || offset >= finding.end) continue;
    const bool markdown = client_.markdownHover;
    // The ё line as code: its words and punctuation as the list has them.
    const std::string value = markdown ? EscapedMarkdown(finding.message) + "\n\nё line: `" + finding.yoLine + "`"
                                       : finding.message + "\n\nё line: " + finding.yoLine;
    PositionCursor cursor(*document->text, *document->lines, client_.encoding);
    return {{"contents", {{"kind", markdown ? "markdown" : "plaintext"}, {"value", value}}},
            {"range", RangeOf(cursor, finding.begin, finding.end)}};
  }
  return nullptr;
}

}  // namespace lsp
