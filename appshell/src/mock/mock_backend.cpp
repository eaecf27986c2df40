// The mock backend: windows and webviews in memory that record what was asked of them.
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/backend.h"
#include "core/core_events.h"
#include "native.h"

namespace appshell::backend {
namespace {

// Rounds to the nearest whole pixel, at the fixed scale factor of 1: a width of 800.6 points gives
// 801.
uint32_t to_pixels(double points) {
  return static_cast<uint32_t>(std::lround(points));
}

// Each recorded call is an operation name and one text argument, which is empty where the
// operation takes none.
void record(NativeWindow* window, std::string op, std::string arg = {}) {
  window->info.calls.push_back(mock::Call{std::move(op), std::move(arg)});
}

Error closed_window() {
  return make_error(ErrorKind::invalid_state, "the window is closed");
}

}  // namespace

// The app id is stored and not otherwise used here.
Result<NativeAppPtr> app_create(AppCore& core, std::string_view app_id) {
  NativeAppPtr app(new NativeApp);
  app->core = &core;
  app->app_id = std::string(app_id);
  return app;
}

// No loop runs. The core is told it is ready, and whatever it asks of the app during that call
// decides the exit code, which is 0 if it never quits.
int app_run(NativeApp* app, int, char**) {
  core_ready(*app->core);
  return app->quit_status.value_or(0);
}

// The first code wins; later quits leave it as it was.
void app_quit(NativeApp* app, int code) {
  if (!app->quit_status) app->quit_status = code;
}

// The unique_ptr takes ownership and deletes the app when it goes out of scope at the end of the
// call.
void NativeAppDeleter::operator()(NativeApp* app) const {
  const std::unique_ptr<NativeApp> owned(app);
}

Result<NativeWindow*> window_create(AppCore& core, NativeApp* app, const WindowSpec& spec) {
  // A failure armed by fail_next_window_create is used once and cleared, and no window is recorded
  // for it.
  if (app->next_window_failure) {
    Error error = std::move(*app->next_window_failure);
    app->next_window_failure.reset();
    return error;
  }
  auto window = std::make_unique<NativeWindow>();
  window->core = &core;
  window->app = app;
  window->info.config = spec.config;
  window->info.start_url = spec.start_url;
  window->info.allow_origin = spec.allow_origin;
  window->info.main_frame_scripts = spec.main_frame_scripts;
  window->info.bridge_key = spec.bridge_key;
  window->info.developer_extras = spec.developer_extras;
  window->info.current_url = spec.start_url;
  window->info.visible = spec.config.visible;
  window->inner_size = {to_pixels(spec.config.width), to_pixels(spec.config.height)};
  // A missing x or y places that edge at 0.
  window->position = {static_cast<int32_t>(spec.config.x.value_or(0)),
                      static_cast<int32_t>(spec.config.y.value_or(0))};
  window->maximized = spec.config.maximized;
  window->focused = spec.config.focus;
  // The app's list owns the window; the caller gets a plain pointer into it.
  app->windows.push_back(std::move(window));
  return app->windows.back().get();
}

Status window_navigate(NativeWindow* window, std::string_view url) {
  // Operations on a closed window fail with invalid_state and are not recorded.
  if (!window->info.open) return closed_window();
  record(window, "navigate", std::string(url));
  // The mock does no loading, so the current url is the last address asked for.
  window->info.current_url = std::string(url);
  return {};
}

Status window_eval(NativeWindow* window, std::string_view script) {
  if (!window->info.open) return closed_window();
  record(window, "eval", std::string(script));
  return {};
}

Status window_deliver_event(NativeWindow* window, uint64_t handler, std::string_view event_json) {
  if (!window->info.open) return closed_window();
  record(window, "event", std::to_string(handler) + " " + std::string(event_json));
  return {};
}

Status window_release_callback(NativeWindow* window, uint64_t handler) {
  if (!window->info.open) return closed_window();
  record(window, "release", std::to_string(handler));
  return {};
}

Status window_show(NativeWindow* window) {
  if (!window->info.open) return closed_window();
  record(window, "show");
  window->info.visible = true;
  // Showing also clears minimized.
  window->minimized = false;
  return {};
}

Status window_hide(NativeWindow* window) {
  if (!window->info.open) return closed_window();
  record(window, "hide");
  window->info.visible = false;
  return {};
}

Status window_focus(NativeWindow* window) {
  if (!window->info.open) return closed_window();
  record(window, "focus");
  window->focused = true;
  return {};
}

// Closing destroys the window at once, as the user's close does.
Status window_close(NativeWindow* window) {
  if (!window->info.open) return closed_window();
  record(window, "close");
  // The window is marked closed before the core is told, so anything the core asks of it from
  // those handlers fails as closed.
  window->info.open = false;
  window->info.visible = false;
  std::string label = window->info.config.label;
  core_window_close_requested(*window->core, label);
  core_window_destroyed(*window->core, label);
  return {};
}

Result<std::string> window_url(NativeWindow* window) {
  // Reads do not check that the window is open; they return the last recorded state.
  return window->info.current_url;
}

Result<std::string> window_title(NativeWindow* window) {
  return window->info.config.title;
}

Result<PhysicalSize> window_inner_size(NativeWindow* window) {
  if (window->read_failure) return *window->read_failure;
  return window->inner_size;
}

Result<PhysicalSize> window_outer_size(NativeWindow* window) {
  // Outer and inner size are the same here, because the mock window has no frame.
  return window->inner_size;
}

Result<PhysicalPosition> window_outer_position(NativeWindow* window) {
  if (window->read_failure) return *window->read_failure;
  return window->position;
}

Result<double> window_scale_factor(NativeWindow*) {
  return 1.0;
}

Result<bool> window_is_maximized(NativeWindow* window) {
  return window->maximized;
}

Result<bool> window_is_minimized(NativeWindow* window) {
  return window->minimized;
}

Result<bool> window_is_visible(NativeWindow* window) {
  return window->info.visible;
}

Result<WindowFacts> window_facts(NativeWindow* window) {
  return WindowFacts{window->position, window->fullscreen, window->focused, true};
}

Status window_set_maximized(NativeWindow* window, bool maximized) {
  if (!window->info.open) return closed_window();
  record(window, maximized ? "maximize" : "unmaximize");
  window->maximized = maximized;
  return {};
}

Status window_toggle_devtools(NativeWindow* window) {
  if (!window->info.open) return closed_window();
  // Without developer extras the toggle changes nothing and records nothing, yet still succeeds.
  if (!window->info.developer_extras) return {};
  window->devtools_open = !window->devtools_open;
  record(window, window->devtools_open ? "open_devtools" : "close_devtools");
  return {};
}

Status window_set_outer_position(NativeWindow* window, PhysicalPosition position) {
  if (!window->info.open) return closed_window();
  record(window, "set_outer_position",
         std::to_string(position.x) + "," + std::to_string(position.y));
  // With answers deferred, the request is only recorded; state and events wait for
  // fire_window_moved.
  if (window->app->moves_answered_later) return {};
  // The moved event fires only when the position changes. Setting the current position again is
  // recorded but fires nothing.
  bool moved = position.x != window->position.x || position.y != window->position.y;
  window->position = position;
  if (moved) core_window_moved(*window->core, window->info.config.label);
  return {};
}

Status window_set_inner_size(NativeWindow* window, PhysicalSize size) {
  if (!window->info.open) return closed_window();
  record(window, "set_inner_size", std::to_string(size.width) + "," + std::to_string(size.height));
  if (window->app->moves_answered_later) return {};
  // The same rule holds for size: an unchanged size fires no resized event.
  bool resized = size.width != window->inner_size.width || size.height != window->inner_size.height;
  window->inner_size = size;
  if (resized) core_window_resized(*window->core, window->info.config.label);
  return {};
}

Result<std::vector<Monitor>> available_monitors(NativeApp* app) {
  return app->monitors;
}

// The pointer rests at the middle of the monitor.
Result<PhysicalPosition> cursor_position(NativeApp*) {
  return PhysicalPosition{960, 540};
}

// Throws instead of restarting, so a test can catch mock::Relaunch and check that a relaunch was
// asked for.
[[noreturn]] void relaunch(NativeApp*) {
  throw mock::Relaunch{};
}

}  // namespace appshell::backend
