// The local page scheme (appshell://localhost/...): the core finds the page, this file hands
// it to the webview with its status, content type and Access-Control-Allow-Origin.
#include <memory>
#include <string>

#include "core/core_events.h"
#include "native.h"
#include "scheme_response.h"

namespace appshell::backend {
namespace {

void on_uri_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  std::shared_ptr<NativeApp*> alive = static_cast<std::weak_ptr<NativeApp*>*>(data)->lock();
  if (!alive) {
    fail_scheme_request(request, G_IO_ERROR_CLOSED, "the application is gone");
    return;
  }
  NativeApp& app = **alive;
  NativeWindow* window = find_window_by_view(app, webkit_uri_scheme_request_get_web_view(request));
  if (!window) {
    fail_scheme_request(request, G_IO_ERROR_NOT_FOUND, "the requesting window is gone");
    return;
  }
  std::string label = window->label;
  LocalResponse page =
      core_local_request(app.core, label, webkit_uri_scheme_request_get_uri(request));
  HeaderList headers;
  if (!page.access_control_allow_origin.empty())
    headers.emplace_back("Access-Control-Allow-Origin", page.access_control_allow_origin);
  finish_scheme_request(request, page.status, page.content_type, headers, std::move(page.body));
}

}  // namespace

void register_local_scheme(NativeApp& app, WebKitWebContext* context) {
  std::string scheme(kLocalScheme);
  auto* link = std::make_unique<std::weak_ptr<NativeApp*>>(app.lifetime).release();
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_uri_scheme_request, link,
                                         [](gpointer data) {
                                           const std::unique_ptr<std::weak_ptr<NativeApp*>> freed(
                                               static_cast<std::weak_ptr<NativeApp*>*>(data));
                                         });
  // Secure, so that the service's https pages may fetch local pages without a mixed-content
  // block; CORS-enabled, so that Access-Control-Allow-Origin decides who reads them.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace appshell::backend
