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

#include "core/backend.h"
#include "gobject_ptr.h"

namespace appshell::backend {

struct NativeWindow {
  NativeApp* app = nullptr;
  std::string label;
  GtkWindow* window = nullptr;               // the toplevel; GTK owns it until it is destroyed
  WebKitWebView* webview = nullptr;          // the window's only child
  bool load_committed = false;               // the current load was reported as started
  std::string refused_port_uri;              // a navigation let through to a bad port
  std::optional<std::string> refused_load;   // the current load is that one: the engine refuses it
  GdkRectangle last_configure{};             // to tell a move from a resize
  std::optional<GdkRectangle> hidden_frame;  // where the window was when it was hidden
};

struct NativeApp {
  explicit NativeApp(AppCore& core) : core(core) {}
  AppCore& core;
  GObjectPtr<GtkApplication> application;
  GObjectPtr<WebKitWebContext> web_context;  // made with the first window
  std::vector<std::unique_ptr<NativeWindow>> windows;
  std::string bridge_key;  // this launch's page-command key, handed to the bridge's extension
  std::string executable;  // the executable's installed path, read at start-up (system.cpp)
  bool ready = false;      // core_ready has run
  std::optional<int> exit_code;
  // Idle callbacks still to run that point at the application: removed with it.
  std::vector<guint> idle_sources;
};

NativeWindow* find_window(NativeApp& app, std::string_view label);
// system.cpp: the path this process's executable was started from.
std::string installed_executable();
NativeWindow* find_window_by_view(NativeApp& app, WebKitWebView* webview);

// webview_policy.cpp
void connect_webview_signals(NativeWindow& window);
// load_error_page.cpp: a page that cannot be loaded shows light text on the dark background.
void show_readable_load_errors(NativeWindow& window);
// Shows the load-error page for `uri` with `message` in place of the window's page.
void show_load_error(NativeWindow& window, const std::string& uri, const std::string& message);
// refused_port.cpp: an address the engine refuses for its port shows the load-error page.
// Each navigation the policy lets through is noted; each main-frame load event is followed,
// and true means the event belongs to a refused load, which is not reported as a page load.
void note_allowed_navigation(NativeWindow& window, const std::string& uri);
bool follow_refused_load(NativeWindow& window, WebKitLoadEvent event);
// web_context.cpp: a web context whose sites' storage and cache are the application's own.
GObjectPtr<WebKitWebContext> new_web_context(const NativeApp& app);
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
// local_scheme.cpp
void register_local_scheme(NativeApp& app, WebKitWebContext* context);
// bridge_messages.cpp: where the web processes find the bridge's extension, with the key it
// is handed at start-up; and the window's end of the bridge's messages.
void prepare_bridge_extension(NativeApp& app, WebKitWebContext* context);
void connect_bridge_messages(NativeWindow& window);

// What an operation on a window that has been destroyed returns.
inline Error gone() {
  return make_error(ErrorKind::not_found, "the window is gone");
}

}  // namespace appshell::backend
