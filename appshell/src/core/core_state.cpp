// Bookkeeping of the application core: windows by label, run events, exit and release.
#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

#include "core/backend.h"
#include "core/core.h"

namespace appshell {

AppHandle handle_of(AppCore& core) {
  return AppHandle(core.shared_from_this());
}

WindowEntry* find_window(AppCore& core, std::string_view label) {
  for (WindowEntry& entry : core.windows) {
    if (entry.label == label) return &entry;
  }
  return nullptr;
}

void remove_window(AppCore& core, std::string_view label) {
  std::erase_if(core.windows, [&](const WindowEntry& entry) { return entry.label == label; });
  std::erase_if(core.page_listeners,
                [&](const PageListener& listener) { return listener.window_label == label; });
}

void dispatch_run_event(AppCore& core, const RunEvent& event) {
  AppHandle app = handle_of(core);
  // Copies: a hook may register or release things while it runs.
  std::vector<Facility> facilities = core.facilities;
  for (const Facility& facility : facilities) {
    if (facility.on_run_event) facility.on_run_event(app, event);
  }
  RunEventCallback callback = core.run_callback;
  if (callback) callback(app, event);
}

void request_exit(AppCore& core, int code) {
  dispatch_run_event(core, RunEvent{RunEventKind::exit_requested, code});
  if (core.native) backend::app_quit(core.native, code);
}

void release_core(AppCore& core) {
  core.windows.clear();
  core.listeners.clear();
  core.page_listeners.clear();
  core.menu_handlers.clear();
  core.command_handler = nullptr;
  core.setup = nullptr;
  core.run_callback = nullptr;
  core.facilities.clear();
  core.states = StateMap{};
  if (core.native) {
    backend::app_destroy(core.native);
    core.native = nullptr;
  }
}

}  // namespace appshell
