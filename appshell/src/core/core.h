// The shell's own state of one application: the configuration, the registered facilities,
// handlers and shared state, the native application, the open windows by label and the event
// listeners, behind the operations below. Only the shell's own files and the backends see this
// header.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "appshell/app.h"
#include "appshell/command.h"
#include "appshell/config.h"
#include "appshell/window.h"
#include "core/backend.h"

namespace appshell {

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

// What the layers above the core (the command bridge) hear of its events. Set by the builder,
// which knows every layer; the core only calls them.
struct CoreHooks {
  // The window's page went: a new document started loading, or the window closed.
  std::function<void(AppCore&, std::string_view label)> page_gone;
  // An event was emitted to the application, `payload` being JSON text.
  std::function<void(AppCore&, std::string_view event, std::string_view payload)> emitted;
};

// What the builder hands to the core; fixed for the life of the application.
struct CoreParts {
  Context context;
  std::vector<Facility> facilities;  // in registration order
  StateMap states;
  CommandHandler command_handler;
  std::vector<MenuEventHandler> menu_handlers;
  SetupHook setup;
  std::string bridge_key;  // the page-command key of this launch
  CoreHooks hooks;
  std::string activate_label;  // the window a second launch brings forward; "" for none
};

class AppCore : public std::enable_shared_from_this<AppCore> {
 public:
  // The thread that makes the core is the main thread: the backends call the core on it only.
  explicit AppCore(CoreParts parts);

  const Context& context() const { return context_; }
  StateMap& states() { return states_; }
  // The page-command key of this launch: in memory only, never stored or logged.
  const std::string& bridge_key() const { return bridge_key_; }
  const CoreHooks& hooks() const { return hooks_; }
  const std::string& activate_label() const { return activate_label_; }

  // The shell's built-in command groups, then the registered facilities in registration
  // order. They are fixed once the application is built; the list stays valid for whoever
  // holds it, even when a hook that runs meanwhile releases the application.
  std::shared_ptr<const std::vector<Facility>> facilities() const { return facilities_; }
  // Copies of the handlers, so that one may replace or release them while it runs.
  CommandHandler command_handler() const { return command_handler_; }
  std::vector<MenuEventHandler> menu_handlers() const { return menu_handlers_; }
  SetupHook setup_hook() const { return setup_; }
  void set_run_callback(RunEventCallback callback) { run_callback_ = std::move(callback); }

  backend::NativeApp* native() const { return native_.get(); }
  void attach_native(backend::NativeAppPtr native) { native_ = std::move(native); }
  // True the first time only: the ready step runs once.
  bool mark_ready() { return !std::exchange(ready_, true); }

  // Windows by label, in creation order.
  WindowEntry* find_window(std::string_view label);
  void add_window(WindowEntry entry);
  // Forgets the window; the page_gone hook hears of it.
  void remove_window(std::string_view label);
  std::vector<std::string> window_labels() const;
  bool has_windows() const { return !windows_.empty(); }

  // Native event listeners.
  uint64_t listen(std::string event, EventListener listener);
  void unlisten(uint64_t id);
  // The listeners of `event` at this moment, in the order they were added.
  std::vector<EventListener> listeners_of(std::string_view event) const;

  // Delivers a run event to every facility, in registration order, then to the app's callback.
  void dispatch_run_event(const RunEvent& event);
  // Ends the event loop with `code`: exit_requested first, then the backend stops the loop.
  void request_exit(int code);
  // Drops everything that may hold a handle to the application (state, handlers, listeners,
  // windows) so the core can be freed, and releases the native application.
  void release();

  // Stops a debug build when called off the main thread.
  void assert_main_thread() const;

 private:
  struct ListenerEntry {
    uint64_t id = 0;
    std::string event;
    EventListener listener;
  };

  Context context_;
  std::shared_ptr<const std::vector<Facility>> facilities_;
  StateMap states_;
  CommandHandler command_handler_;
  std::vector<MenuEventHandler> menu_handlers_;
  SetupHook setup_;
  RunEventCallback run_callback_;
  std::string bridge_key_;
  CoreHooks hooks_;
  std::string activate_label_;
  std::thread::id main_thread_;

  backend::NativeAppPtr native_;
  bool ready_ = false;
  std::vector<WindowEntry> windows_;
  std::vector<ListenerEntry> listeners_;
  uint64_t next_listener_id_ = 1;
};

// A handle to the application that owns `core`.
AppHandle handle_of(AppCore& core);
// The core behind a handle: for the shell's own files, the backends and the mock's test API.
AppCore& core_of(const AppHandle& app);

}  // namespace appshell
