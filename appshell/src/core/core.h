// The shell's own state of one application: the configuration, the registered facilities,
// handlers and shared state, the native application, the open windows by label and the event
// listeners. Only the core's own files and the backends see this header.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "appshell/app.h"
#include "appshell/command.h"
#include "appshell/config.h"
#include "appshell/window.h"

namespace appshell {

namespace backend {
struct NativeApp;
struct NativeWindow;
}  // namespace backend

// One open window with its webview, as the core tracks it.
struct WindowEntry {
  std::string label;
  backend::NativeWindow* native = nullptr;  // null while the backend is still creating it
  std::string start_url;                    // the address the webview was created with
  std::string allow_origin;  // Access-Control-Allow-Origin of the local pages it loads
  NavigationHandler navigation;
  NewWindowHandler new_window;
  PageLoadHandler page_load;
  WindowConfig config;  // what the window was built with
  DownloadHandler download;
};

struct ListenerEntry {
  uint64_t id = 0;
  std::string event;
  EventListener listener;
};

// A page's event listener: the window whose page listens, and the id that the page's bridge
// gave the listening function (window.__APPSHELL__.callback).
struct PageListener {
  uint64_t id = 0;
  std::string event;
  std::string window_label;
  uint64_t handler = 0;
};

struct AppCore : std::enable_shared_from_this<AppCore> {
  Context context;
  std::vector<Facility> facilities;  // in registration order
  StateMap states;
  CommandHandler command_handler;
  std::vector<MenuEventHandler> menu_handlers;
  SetupHook setup;
  RunEventCallback run_callback;

  backend::NativeApp* native = nullptr;
  bool ready = false;                // the ready step ran
  std::vector<WindowEntry> windows;  // in creation order
  std::vector<ListenerEntry> listeners;
  uint64_t next_listener_id = 1;
  std::vector<PageListener> page_listeners;
  uint64_t next_page_listener_id = 1;
  // The page-command key of this launch: in memory only, never stored or logged.
  std::string bridge_key;
};

// A handle to the application that owns `core`.
AppHandle handle_of(AppCore& core);

WindowEntry* find_window(AppCore& core, std::string_view label);
void remove_window(AppCore& core, std::string_view label);

// Delivers a run event to every facility, in registration order, then to the app's callback.
void dispatch_run_event(AppCore& core, const RunEvent& event);

// Ends the event loop with `code`: exit_requested first, then the backend stops the loop.
void request_exit(AppCore& core, int code);

// Drops everything that may hold a handle to the application (state, handlers, listeners,
// windows) so the core can be freed, and releases the native application.
void release_core(AppCore& core);

}  // namespace appshell
