// What the webview asks of its window: whether a navigation may go on, whether a page may open
// a window, and when a page load commits and finishes. The answers come from the core.
#include <string>

#include "core/core_events.h"
#include "native.h"

namespace appshell::backend {
namespace {

std::string request_uri(WebKitNavigationAction* action) {
  const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  return uri ? uri : "";
}

// Navigation actions arrive for the main frame and for frames alike, the first load of the
// start address included. Links with a target arrive as new-window actions; this backend never
// makes a window for a page, so those are always ignored once the core has seen them.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, NativeWindow* window) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  std::string uri = request_uri(action);
  std::string label = window->label;
  NativeApp& app = *window->app;
  AppCore& core = app.core;
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    core_new_window(core, label, uri, NewWindowFeatures{});
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (core_navigation(core, label, uri)) {
    // The core's handler may have closed the window: it is looked up again.
    if (NativeWindow* still = find_window(app, label)) note_allowed_navigation(*still, uri);
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

// window.open() comes here directly, with an empty address when the script gave none.
// Returning no webview refuses the window.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, NativeWindow* window) {
  std::string uri = request_uri(action);
  std::string label = window->label;
  core_new_window(window->app->core, label, uri, NewWindowFeatures{});
  return nullptr;
}

// A load is reported as started when it commits and as finished when it ends; a load that
// fails before committing was never shown, so it is not reported at all, nor is the empty page
// the engine commits for an address it refuses.
void on_load_changed(WebKitWebView* webview, WebKitLoadEvent event, NativeWindow* window) {
  if (follow_refused_load(*window, event)) return;
  if (event == WEBKIT_LOAD_STARTED) {
    window->load_committed = false;
    return;
  }
  if (event != WEBKIT_LOAD_COMMITTED && event != WEBKIT_LOAD_FINISHED) return;
  if (event == WEBKIT_LOAD_FINISHED && !window->load_committed) return;
  window->load_committed = event == WEBKIT_LOAD_COMMITTED;
  const gchar* uri = webkit_web_view_get_uri(webview);
  std::string label = window->label;
  core_page_load(window->app->core, label, uri ? uri : "",
                 event == WEBKIT_LOAD_COMMITTED ? PageLoadEvent::started : PageLoadEvent::finished);
}

}  // namespace

void connect_webview_signals(NativeWindow& window) {
  g_signal_connect(window.webview, "decide-policy", G_CALLBACK(on_decide_policy), &window);
  g_signal_connect(window.webview, "create", G_CALLBACK(on_create), &window);
  g_signal_connect(window.webview, "load-changed", G_CALLBACK(on_load_changed), &window);
  show_readable_load_errors(window);
}

}  // namespace appshell::backend
