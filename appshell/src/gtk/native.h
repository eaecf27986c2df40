// The gtk backend's own structs and the functions its files share. Only files of this folder
// include it.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend.h"
#include "gobject_ptr.h"

namespace appshell::backend {

// A request of the bridge's request scheme that has not been answered yet.
struct PendingIpcRequest {
  uint64_t id = 0;
  std::string label;   // the window whose webview sent it
  std::string origin;  // echoed in Access-Control-Allow-Origin of the answer
  GObjectPtr<WebKitURISchemeRequest> request;
};

// Held through a shared pointer so that a responder kept by the core past the application's
// end finds it gone instead of touching freed memory.
struct PendingIpcRequests {
  uint64_t next_id = 1;
  std::vector<PendingIpcRequest> requests;
};

struct NativeWindow {
  NativeApp* app = nullptr;
  std::string label;
  GtkWindow* window = nullptr;               // the toplevel; GTK owns it until it is destroyed
  WebKitWebView* webview = nullptr;          // the window's only child
  bool load_committed = false;               // the current load was reported as started
  GdkRectangle last_configure{};             // to tell a move from a resize
  std::optional<GdkRectangle> hidden_frame;  // where the window was when it was hidden
};

struct NativeApp {
  explicit NativeApp(AppCore& core) : core(core) {}
  AppCore& core;
  GObjectPtr<GtkApplication> application;
  GObjectPtr<WebKitWebContext> web_context;  // made with the first window
  std::vector<std::unique_ptr<NativeWindow>> windows;
  std::shared_ptr<PendingIpcRequests> pending_ipc = std::make_shared<PendingIpcRequests>();
  bool ready = false;  // core_ready has run
  std::optional<int> exit_code;
};

NativeWindow* find_window(NativeApp& app, std::string_view label);
NativeWindow* find_window_by_view(NativeApp& app, WebKitWebView* webview);

// webview_policy.cpp
void connect_webview_signals(NativeWindow& window);
// load_error_page.cpp: a page that cannot be loaded shows light text on the dark background.
void show_readable_load_errors(NativeWindow& window);
// window.cpp
void connect_window_signals(NativeWindow& window);
void disconnect_signals(NativeWindow& window);
// Destroys a window without telling the core (the application is ending).
void destroy_window_silently(NativeWindow& window);
// window_options.cpp
void apply_window_options(NativeWindow& window, const WindowSpec& spec);
// present_time.cpp
guint32 present_time(GtkWindow* window);
// drag_drop.cpp: drags from other applications never reach the window's page.
void refuse_outside_drops(NativeWindow& window);
// downloads.cpp: every download of the context's webviews is cancelled, then reported.
void refuse_downloads(NativeApp& app, WebKitWebContext* context);
// local_scheme.cpp, ipc_scheme.cpp
void register_local_scheme(NativeApp& app, WebKitWebContext* context);
void register_ipc_scheme(NativeApp& app, WebKitWebContext* context);
// Ends the unanswered bridge requests of one window, or of every window when `label` is empty.
void fail_pending_ipc_requests(NativeApp& app, std::string_view label);

}  // namespace appshell::backend
