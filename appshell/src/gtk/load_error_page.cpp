// The page a webview shows when a page cannot be loaded (no network, a name that does not
// resolve, a refused connection, a port the engine blocks). WebKit's own error page has dark text
// on no background of its own, which a window with a dark background colour makes unreadable; this
// one paints no background either and picks light or dark text from the webview's background
// colour.
#include <cmath>
#include <string>
#include <string_view>

#include "native.h"

namespace appshell::backend {
namespace {

std::string escape_html(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Relative luminance as sRGB defines it, from 0 (black) to 1 (white).
double luminance(const GdkRGBA& color) {
  auto linear = [](double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(color.red) + 0.7152 * linear(color.green) + 0.0722 * linear(color.blue);
}

// No background of its own (not even the dark scheme's canvas): the webview's colour shows.
std::string error_page(std::string_view uri, std::string_view message, const GdkRGBA& background) {
  const bool dark = background.alpha > 0.5 && luminance(background) < 0.18;
  const std::string text_color = dark ? "#e8e8e8" : "#1a1a1a";
  return "<!doctype html><html><head><meta charset=utf-8><title>" + escape_html(uri) +
         "</title><style>html,body{background:transparent}"
         "body{margin:0;padding:15vh 10vw;font:16px/1.5 system-ui,sans-serif;color:" +
         text_color +
         "}h1{font-size:22px;font-weight:600;margin:0 0 12px}"
         "p{margin:0;overflow-wrap:anywhere}</style></head><body><h1>" +
         escape_html(message) + "</h1><p>" + escape_html(uri) + "</p></body></html>";
}

// Loads that end on purpose are no failure to show: a navigation the application's policy
// stopped (the address went to the browser) or a response it handed to the download code, both
// reported as interrupted by a policy change, and a cancelled load. The engine's own refusals
// in the policy domain (a port it blocks, an address or a type it cannot show) are failures.
bool is_shown_failure(const GError* error) {
  if (error->domain == WEBKIT_NETWORK_ERROR) return error->code != WEBKIT_NETWORK_ERROR_CANCELLED;
  if (error->domain == WEBKIT_POLICY_ERROR)
    return error->code != WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE;
  if (error->domain == WEBKIT_PLUGIN_ERROR)
    return error->code != WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD;
  return true;
}

// Returning TRUE keeps WebKit from loading its own error page.
gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* failing_uri, GError* error,
                        NativeWindow* window) {
  window->refused_load.reset();  // the engine has reported this failure itself
  if (!is_shown_failure(error)) return FALSE;
  show_load_error(*window, failing_uri ? failing_uri : "", error->message);
  return TRUE;
}

}  // namespace

void show_load_error(NativeWindow& window, const std::string& uri, const std::string& message) {
  GdkRGBA background{};
  webkit_web_view_get_background_color(window.webview, &background);
  webkit_web_view_load_alternate_html(window.webview, error_page(uri, message, background).c_str(),
                                      uri.c_str(), nullptr);
}

void show_readable_load_errors(NativeWindow& window) {
  g_signal_connect(window.webview, "load-failed", G_CALLBACK(on_load_failed), &window);
}

}  // namespace appshell::backend
