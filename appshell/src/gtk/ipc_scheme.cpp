// The bridge's request scheme (appshell-ipc://localhost/<command>). A page posts the command's
// arguments with the per-launch key in a header; the engine sets the Origin header of the
// calling frame, by which the core judges the caller. The answer is a JSON envelope:
// {"ok":true,"value":<reply>} or {"ok":false,"error":"<text>"}. A call with a wrong key is
// never answered; it stays pending until its window goes or the application ends.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core_events.h"
#include "native.h"
#include "scheme_response.h"

namespace appshell::backend {
namespace {

constexpr const char* kKeyHeader = "Appshell-Invoke-Key";
constexpr const char* kJsonType = "application/json";
constexpr const char* kRawType = "application/octet-stream";

HeaderList cors_headers(const std::string& origin) {
  if (origin.empty()) return {};
  return {{"Access-Control-Allow-Origin", origin}};
}

// The preflight of a call: any origin may ask; the call itself is judged afterwards.
void answer_preflight(WebKitURISchemeRequest* request, const std::string& origin) {
  HeaderList headers = cors_headers(origin);
  headers.emplace_back("Access-Control-Allow-Methods", "POST");
  headers.emplace_back("Access-Control-Allow-Headers", std::string(kKeyHeader) + ", Content-Type");
  finish_scheme_request(request, 204, "", headers, "");
}

std::optional<std::string> read_body_bytes(WebKitURISchemeRequest* request) {
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (!stream) return std::string();
  std::string bytes;
  char chunk[16384];
  bool failed = false;
  for (;;) {
    gssize n = g_input_stream_read(stream, chunk, sizeof chunk, nullptr, nullptr);
    if (n < 0) failed = true;
    if (n <= 0) break;
    bytes.append(chunk, static_cast<size_t>(n));
  }
  g_object_unref(stream);
  if (failed) return std::nullopt;
  return bytes;
}

// Raw bytes when the page says so; JSON otherwise, an empty body being null.
std::optional<InvokeBody> read_body(WebKitURISchemeRequest* request) {
  std::optional<std::string> bytes = read_body_bytes(request);
  if (!bytes) return std::nullopt;
  InvokeBody body;
  if (request_header(request, "Content-Type").starts_with(kRawType)) {
    body.raw = true;
    body.raw_bytes = std::move(*bytes);
    return body;
  }
  if (bytes->empty()) return body;
  body.json = nlohmann::json::parse(*bytes, nullptr, false);
  if (body.json.is_discarded()) return std::nullopt;
  return body;
}

std::optional<std::string> command_name(WebKitURISchemeRequest* request) {
  const gchar* path = webkit_uri_scheme_request_get_path(request);
  if (!path || *path != '/' || path[1] == '\0') return std::nullopt;
  gchar* name = g_uri_unescape_string(path + 1, nullptr);
  if (!name) return std::nullopt;
  std::string command(name);
  g_free(name);
  return command;
}

std::string envelope(bool ok, const std::string& text) {
  if (ok) return "{\"ok\":true,\"value\":" + text + "}";
  nlohmann::json error = text;
  return "{\"ok\":false,\"error\":" +
         error.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "}";
}

std::optional<PendingIpcRequest> take_pending(PendingIpcRequests& pending, uint64_t id) {
  for (auto it = pending.requests.begin(); it != pending.requests.end(); ++it) {
    if (it->id != id) continue;
    PendingIpcRequest taken = std::move(*it);
    pending.requests.erase(it);
    return taken;
  }
  return std::nullopt;
}

// The responder finds its request again by id: the window may be gone by the time it answers.
Responder::Sink make_sink(std::weak_ptr<PendingIpcRequests> pending, uint64_t id) {
  return [pending = std::move(pending), id](bool ok, std::string text) {
    std::shared_ptr<PendingIpcRequests> requests = pending.lock();
    if (!requests) return;
    std::optional<PendingIpcRequest> taken = take_pending(*requests, id);
    if (!taken) return;
    finish_scheme_request(taken->request.get(), 200, kJsonType, cors_headers(taken->origin),
                          envelope(ok, text));
  };
}

void on_ipc_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  NativeApp& app = *static_cast<NativeApp*>(data);
  NativeWindow* window = find_window_by_view(app, webkit_uri_scheme_request_get_web_view(request));
  if (!window) {
    fail_scheme_request(request, G_IO_ERROR_NOT_FOUND, "the requesting window is gone");
    return;
  }
  std::string origin = request_header(request, "Origin");
  const gchar* method = webkit_uri_scheme_request_get_http_method(request);
  if (method && g_str_equal(method, "OPTIONS")) {
    answer_preflight(request, origin);
    return;
  }
  std::optional<std::string> command = command_name(request);
  std::optional<InvokeBody> body = read_body(request);
  if (!command || !body) {
    finish_scheme_request(request, 400, kJsonType, cors_headers(origin),
                          envelope(false, command ? "invalid body" : "invalid command name"));
    return;
  }
  PendingIpcRequests& pending = *app.pending_ipc;
  uint64_t id = pending.next_id++;
  pending.requests.push_back(PendingIpcRequest{
      id, window->label, origin, GObjectPtr<WebKitURISchemeRequest>::retain(request)});
  std::string label = window->label;
  core_ipc_request(app.core, label, origin, *command, request_header(request, kKeyHeader),
                   std::move(*body), Responder(make_sink(app.pending_ipc, id)));
}

}  // namespace

void register_ipc_scheme(NativeApp& app, WebKitWebContext* context) {
  std::string scheme(kIpcScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_ipc_scheme_request, &app,
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

void fail_pending_ipc_requests(NativeApp& app, std::string_view label) {
  // Taken out first: finishing a request may run code that touches the list.
  std::vector<PendingIpcRequest> kept, ending;
  for (PendingIpcRequest& pending : app.pending_ipc->requests)
    (label.empty() || pending.label == label ? ending : kept).push_back(std::move(pending));
  app.pending_ipc->requests = std::move(kept);
  for (PendingIpcRequest& pending : ending)
    fail_scheme_request(pending.request.get(), G_IO_ERROR_CANCELLED, "the window has closed");
}

}  // namespace appshell::backend
