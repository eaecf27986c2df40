// The window size and position store as a facility: made when the application is built,
// restoring each window as it becomes ready, saving when the application ends, and its page
// commands.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "appshell/facilities.h"
#include "facilities/facility_commands.h"
#include "facilities/window_state/window_state_store.h"

namespace appshell::window_state {
namespace {

// The "flags" argument: an unsigned 32-bit number, of which only the six known bits may be set.
std::optional<uint32_t> arg_flags(CommandCall& call) {
  std::optional<nlohmann::json> value = arg_value(call, "flags");
  if (!value) return std::nullopt;
  if (!value->is_number_unsigned() ||
      value->get<uint64_t>() > std::numeric_limits<uint32_t>::max()) {
    reject_arg(call, "flags", "invalid type, expected u32");
    return std::nullopt;
  }
  uint32_t flags = value->get<uint32_t>();
  if (flags > kAllFlags) {
    call.responder.reject("Invalid state flags bits: " + std::to_string(flags));
    return std::nullopt;
  }
  return flags;
}

void filename_command(CommandCall& call) {
  WindowStateStore* store = call.app.try_state<WindowStateStore>();
  reply(call, store ? store->options().filename : std::string(kDefaultFilename));
}

void save_window_state_command(CommandCall& call) {
  std::optional<uint32_t> flags = arg_flags(call);
  if (!flags) return;
  reply_status(call, save_window_state(call.app, *flags));
}

void restore_state_command(CommandCall& call) {
  std::optional<std::string> label = arg_string(call, "label");
  if (!label) return;
  std::optional<uint32_t> flags = arg_flags(call);
  if (!flags) return;
  std::optional<WebviewWindow> window = call.app.get_webview_window(*label);
  if (!window) return call.responder.reject("Couldn't find window with label: " + *label);
  WindowStateStore* store = call.app.try_state<WindowStateStore>();
  if (!store) return call.responder.reject("the window state store is not set up");
  reply_status(call, store->restore(*window, *flags));
}

constexpr CommandEntry kCommands[] = {
    {"filename", filename_command},
    {"restore_state", restore_state_command},
    {"save_window_state", save_window_state_command},
};

}  // namespace

Status save_window_state(const AppHandle& app, uint32_t flags) {
  WindowStateStore* store = app.try_state<WindowStateStore>();
  if (!store) return make_error(ErrorKind::not_found, "the window state store is not set up");
  return store->save(app, flags);
}

Facility init(Options options) {
  Facility facility;
  facility.name = "window-state";
  facility.on_command = [](CommandCall& call) { return serve_from_table(kCommands, call); };
  facility.on_setup = [options = std::move(options)](AppHandle& app) {
    app.manage(std::make_shared<WindowStateStore>(options, app.config().identifier));
  };
  facility.on_window_ready = [](AppHandle& app, WebviewWindow& window) {
    if (WindowStateStore* store = app.try_state<WindowStateStore>()) store->window_ready(window);
  };
  // Moves and resizes are followed; a window asked to close leaves its last size and place.
  facility.on_window_event = [](AppHandle& app, const WindowEvent& event) {
    WindowStateStore* store = app.try_state<WindowStateStore>();
    if (!store) return;
    WebviewWindow window(app, event.label);
    switch (event.kind) {
      case WindowEventKind::moved:
        return store->window_moved(window);
      case WindowEventKind::resized:
        return store->window_resized(window);
      case WindowEventKind::close_requested:
        return store->window_close_requested(window);
    }
  };
  // The application ends (the user quit, or the last window closed and the loop is ending):
  // the records go to the file. Errors are not the user's concern here.
  facility.on_run_event = [](AppHandle& app, const RunEvent& event) {
    if (event.kind != RunEventKind::exit_requested) return;
    if (WindowStateStore* store = app.try_state<WindowStateStore>())
      (void)store->save(app, store->options().flags);
  };
  return facility;
}

}  // namespace appshell::window_state
