// The mock backend's test API: reads what the windows recorded and fires webview events.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "appshell/testing/mock.h"
#include "core/core.h"
#include "core/core_events.h"
#include "native.h"

namespace appshell::mock {
namespace {

// Every test call below goes through this or core_of. Once the core no longer has a native app,
// the test program is stopped rather than handed a null.
backend::NativeApp& native_app(const AppHandle& app) {
  backend::NativeApp* native = core_of(app).native();
  if (!native) fatal("mock: the application has been released");
  return *native;
}

// The open window with this label; stops the test program when there is none.
backend::NativeWindow& open_window(const AppHandle& app, std::string_view label) {
  for (const auto& window : native_app(app).windows)
    if (window->info.open && window->info.config.label == label) return *window;
  fatal("mock: no open window labelled " + std::string(label));
}

}  // namespace

// Searches from the newest window back, so when a label was reused the latest window's info is
// returned, whether that window is open or closed.
const WindowInfo* window(const AppHandle& app, std::string_view label) {
  const auto& windows = native_app(app).windows;
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if ((*it)->info.config.label == label) return &(*it)->info;
  }
  return nullptr;
}

// Only the next window_create fails with this error; that call consumes it.
void fail_next_window_create(const AppHandle& app, Error error) {
  native_app(app).next_window_failure = std::move(error);
}

bool fire_navigation(const AppHandle& app, std::string_view label, std::string_view url) {
  return core_navigation(core_of(app), label, url);
}

bool fire_new_window(const AppHandle& app, std::string_view label, std::string_view url,
                     const NewWindowFeatures& features) {
  return core_new_window(core_of(app), label, url, features);
}

void fire_page_load(const AppHandle& app, std::string_view label, std::string_view url,
                    PageLoadEvent event) {
  core_page_load(core_of(app), label, url, event);
}

void fire_download(const AppHandle& app, std::string_view label, std::string_view url) {
  core_download(core_of(app), label, url);
}

void fire_menu_event(const AppHandle& app, std::string_view id) {
  core_menu_event(core_of(app), id);
}

void fire_open_urls(const AppHandle& app, const std::vector<std::string>& urls) {
  core_open_urls(core_of(app), urls);
}

void fire_activate(const AppHandle& app) {
  core_activate(core_of(app));
}

LocalResponse fire_local_request(const AppHandle& app, std::string_view label,
                                 std::string_view request_url) {
  return core_local_request(core_of(app), label, request_url);
}

// Does what a user's close does: it marks the window closed and hidden, then reports close
// requested and destroyed, in that order. An unknown or already closed label is ignored.
void fire_window_closed(const AppHandle& app, std::string_view label) {
  for (const auto& window : native_app(app).windows) {
    if (window->info.open && window->info.config.label == label) {
      window->info.open = false;
      window->info.visible = false;
      core_window_close_requested(core_of(app), label);
      core_window_destroyed(core_of(app), label);
      return;
    }
  }
}

// The responder writes into the local answer, so the result is filled in only if the core responds
// before core_ipc_request returns; otherwise the default IpcAnswer comes back.
IpcAnswer fire_ipc(const AppHandle& app, std::string_view label, std::string_view origin,
                   std::string_view command, std::string_view key, InvokeBody body) {
  IpcAnswer answer;
  core_ipc_request(core_of(app), label, origin, command, key, std::move(body),
                   Responder([&answer](bool ok, std::string text) {
                     answer = IpcAnswer{true, ok, std::move(text)};
                   }));
  return answer;
}

InvokeBody json_args(std::string_view json_text) {
  InvokeBody body;
  // nlohmann::json::parse throws on text that is not valid JSON.
  body.json = JsonValue(nlohmann::json::parse(json_text));
  return body;
}

InvokeBody raw_args(std::string bytes) {
  InvokeBody body;
  body.raw = true;
  body.raw_bytes = std::move(bytes);
  return body;
}

const std::string& bridge_key(const AppHandle& app) {
  return core_of(app).bridge_key();
}

// Holds the first code passed to app_quit, or nothing if quit was never asked.
std::optional<int> quit_status(const AppHandle& app) {
  return native_app(app).quit_status;
}

// Replaces the list that available_monitors returns.
void set_monitors(const AppHandle& app, std::vector<Monitor> monitors) {
  native_app(app).monitors = std::move(monitors);
}

void fire_window_moved(const AppHandle& app, std::string_view label, PhysicalPosition position) {
  // The recorded position changes first, so the core reads the new value when it is told of the
  // move.
  open_window(app, label).position = position;
  core_window_moved(core_of(app), label);
}

void fire_window_resized(const AppHandle& app, std::string_view label, PhysicalSize size) {
  open_window(app, label).inner_size = size;
  core_window_resized(core_of(app), label);
}

// From then on, set_outer_position and set_inner_size are recorded but change nothing and fire no
// event. The test reports the result with fire_window_moved or fire_window_resized.
void answer_moves_later(const AppHandle& app) {
  native_app(app).moves_answered_later = true;
}

void set_window_minimized(const AppHandle& app, std::string_view label, bool minimized) {
  open_window(app, label).minimized = minimized;
}

void set_window_maximized(const AppHandle& app, std::string_view label, bool maximized) {
  open_window(app, label).maximized = maximized;
}

// From then on, this error is returned by that window's inner size and outer position reads.
void fail_window_reads(const AppHandle& app, std::string_view label, Error error) {
  open_window(app, label).read_failure = std::move(error);
}

}  // namespace appshell::mock
