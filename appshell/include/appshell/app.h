// The application: its builder, the running application, and the handle that every handler of
// the system receives. Windows are owned by the shell and looked up by label at each use.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "appshell/config.h"
#include "appshell/result.h"

namespace appshell {

class AppCore;  // the shell's own state of one application
class WebviewWindow;
class AppHandle;
struct CommandCall;  // appshell/command.h

// The application's command handler: returns false when it does not serve the command.
using CommandHandler = std::function<bool(CommandCall&)>;

// Stops the process at once: the message and a line feed on the error output, exit status 1,
// no exit processing (nothing is saved).
[[noreturn]] void fatal(std::string_view message);

struct MenuEvent {
  std::string id;
};

enum class RunEventKind { ready, exit_requested, exit };
struct RunEvent {
  RunEventKind kind;
  int exit_code = 0;
};

struct Event {
  std::string name;
  std::string payload;  // JSON text
};
using EventListener = std::function<void(const Event&)>;

using SetupHook = std::function<Status(AppHandle&)>;
using MenuEventHandler = std::function<void(AppHandle&, const MenuEvent&)>;
using RunEventCallback = std::function<void(AppHandle&, const RunEvent&)>;

// What happened to a window, for the facilities that follow windows.
enum class WindowEventKind { moved, resized, close_requested };
struct WindowEvent {
  WindowEventKind kind = WindowEventKind::moved;
  std::string label;
};

// A facility of the shell (browser opener, deep links, window state): plain hooks, all optional.
// The shell's core calls them on its events; it knows nothing else of any facility.
struct Facility {
  std::string name;                          // its command group: "plugin:<name>|<command>"
  std::function<void(AppHandle&)> on_setup;  // when the app is built
  std::function<void(AppHandle&, WebviewWindow&)> on_window_ready;  // each window built
  std::function<void(AppHandle&, const RunEvent&)> on_run_event;
  std::function<bool(CommandCall&)> on_command;  // false: command not served
  std::function<void(AppHandle&, const WindowEvent&)> on_window_event;
  // Addresses opened with the application (launch arguments or a second launch).
  std::function<void(AppHandle&, const std::vector<std::string>&)> on_open_urls;
  std::string page_script;  // added to the main frame of every page of every window
};

// Shared state: one value per type for the life of the application.
class StateMap {
 public:
  template <class T>
  bool insert(std::shared_ptr<T> value) {
    return insert_erased(typeid(T), std::move(value));
  }
  template <class T>
  T* get() const {
    return static_cast<T*>(get_erased(typeid(T)));
  }

 private:
  bool insert_erased(std::type_index type, std::shared_ptr<void> value);
  void* get_erased(std::type_index type) const;
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> values_;
};

class AppHandle {
 public:
  explicit AppHandle(std::shared_ptr<AppCore> core) : core_(std::move(core)) {}

  const Context& config() const;
  const PackageInfo& package_info() const;

  template <class T>
  T* try_state() const {
    return states().get<T>();
  }
  // The state of type T; stops the process when none is registered.
  template <class T>
  T& state() const {
    T* value = try_state<T>();
    if (!value) fatal(std::string("state not managed: ") + typeid(T).name());
    return *value;
  }
  template <class T>
  bool manage(std::shared_ptr<T> value) const {
    return states().insert<T>(std::move(value));
  }

  // The window whose single webview bears the same label; nothing otherwise.
  std::optional<WebviewWindow> get_webview_window(std::string_view label) const;
  std::vector<std::string> window_labels() const;

  uint64_t listen(std::string event, EventListener listener) const;
  void unlisten(uint64_t id) const;
  // Delivers to native listeners and to listening pages. `payload` is JSON text.
  void emit(std::string_view event, std::string_view payload) const;

  void exit(int code) const;
  // Starts a new instance of the executable and ends this process with status 0, without the
  // shell's exit processing.
  [[noreturn]] void restart() const;

  // The shell reaches its own state through the handle; nothing else can.
  friend AppCore& core_of(const AppHandle& app);
  friend class WeakAppHandle;

 private:
  StateMap& states() const;
  std::shared_ptr<AppCore> core_;
};

// A handle that does not keep the application alive: for callbacks that the application
// itself stores (window handlers, listeners, shared state), which a strong handle would tie
// into a cycle with the application.
class WeakAppHandle {
 public:
  WeakAppHandle() = default;
  explicit WeakAppHandle(const AppHandle& app) : core_(app.core_) {}
  // The application, while anything else still holds it; nothing once it has gone.
  std::optional<AppHandle> lock() const;

 private:
  std::weak_ptr<AppCore> core_;
};

// Owns the application: when the App goes, the shell drops its windows, handlers, listeners
// and shared state (which may hold handles to the application), so nothing keeps it alive.
// Move-only for that reason; AppHandle is the copyable handle.
class App {
 public:
  explicit App(std::shared_ptr<AppCore> core) : core_(std::move(core)) {}
  App(App&&) noexcept = default;
  App& operator=(App&&) = delete;
  App(const App&) = delete;
  App& operator=(const App&) = delete;
  ~App();
  AppHandle handle() const { return AppHandle(core_); }
  // Runs the event loop: the setup hook when the loop is ready, then the handlers, until the
  // user quits or the last window closes. Returns the exit status.
  int run(RunEventCallback callback);

 private:
  std::shared_ptr<AppCore> core_;
};

class Builder {
 public:
  Builder();  // the shell's defaults
  Builder& facility(Facility added);
  // Registers shared state; a second value of the same type stops the process.
  template <class T>
  Builder& manage(std::shared_ptr<T> value) {
    if (!states_.insert<T>(std::move(value)))
      fatal(std::string("state already managed for type ") + typeid(T).name());
    return *this;
  }
  Builder& invoke_handler(CommandHandler handler);
  Builder& on_menu_event(MenuEventHandler handler);
  Builder& setup(SetupHook hook);
  // The window that a second launch without addresses brings to the front; none by default.
  Builder& activate_window(std::string label);
  Result<App> build(Context context);

  const std::vector<Facility>& facilities() const { return facilities_; }

 private:
  std::vector<Facility> facilities_;
  StateMap states_;
  CommandHandler command_handler_;
  std::vector<MenuEventHandler> menu_handlers_;
  SetupHook setup_;
  std::string activate_label_;
};

}  // namespace appshell
