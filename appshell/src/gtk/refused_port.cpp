// Addresses the engine refuses for their port (a bad port: SMTP, IRC, SIP... on an http or
// https address). When the webview is asked to load one (a window's start address, a
// navigation the application asks for), WebKit lets the navigation policy decide, starts the
// load, then commits an empty page: no failed load is reported, and only the page's console
// hears why. The window shows the load-error page instead, with the engine's own words for
// that refusal, as for any other failed load. (A page's own navigation to such an address is
// dropped before it reaches the policy; the page stays.)
#include <optional>
#include <string>
#include <utility>

#include "core/bad_port.h"
#include "native.h"
#include "urlkit/url.h"

namespace appshell::backend {
namespace {

bool is_refused_for_its_port(const std::string& uri) {
  std::optional<urlkit::Url> url = urlkit::Url::parse(uri);
  return url && is_blocked_due_to_bad_port(*url);
}

// WebKit's text for this refusal, in the user's language when the engine has it.
const char* refusal_message() {
  return g_dgettext("WebKitGTK-4.1", "Not allowed to use restricted network port");
}

}  // namespace

void note_allowed_navigation(NativeWindow& window, const std::string& uri) {
  if (is_refused_for_its_port(uri)) window.refused_port_uri = uri;
}

bool follow_refused_load(NativeWindow& window, WebKitLoadEvent event) {
  switch (event) {
    case WEBKIT_LOAD_STARTED: {
      // Only the main frame's loads start here.
      const gchar* uri = webkit_web_view_get_uri(window.webview);
      window.refused_load.reset();
      if (uri && !window.refused_port_uri.empty() && window.refused_port_uri == uri)
        window.refused_load = uri;
      window.refused_port_uri.clear();
      return false;
    }
    case WEBKIT_LOAD_REDIRECTED:
      return false;
    case WEBKIT_LOAD_COMMITTED:
      return window.refused_load.has_value();
    case WEBKIT_LOAD_FINISHED:
      if (!window.refused_load) return false;
      show_load_error(window, *std::exchange(window.refused_load, std::nullopt), refusal_message());
      return true;
  }
  return false;
}

}  // namespace appshell::backend
