// Bookkeeping of the application core: windows by label, listeners, run events, exit and
// release.
#include <algorithm>
#include <cassert>
#include <memory>
#include <string_view>
#include <utility>

#include "core/backend.h"
#include "core/core.h"

namespace appshell {

// The constructing thread is recorded as the main thread, and assert_main_thread compares against
// it. Facilities are put in a shared const vector so that callers can hold a snapshot of the list.
AppCore::AppCore(CoreParts parts)
    : context_(std::move(parts.context)),
      facilities_(std::make_shared<const std::vector<Facility>>(std::move(parts.facilities))),
      states_(std::move(parts.states)),
      command_handler_(std::move(parts.command_handler)),
      menu_handlers_(std::move(parts.menu_handlers)),
      setup_(std::move(parts.setup)),
      bridge_key_(std::move(parts.bridge_key)),
      hooks_(std::move(parts.hooks)),
      activate_label_(std::move(parts.activate_label)),
      main_thread_(std::this_thread::get_id()) {}

// shared_from_this needs the core to be owned by a std::shared_ptr already; the handle shares that
// ownership.
AppHandle handle_of(AppCore& core) {
  return AppHandle(core.shared_from_this());
}

AppCore& core_of(const AppHandle& app) {
  return *app.core_;
}

// Exact label match, first hit wins. The pointer is into windows_, which add_window and
// remove_window may move or erase, so it must not be kept across those calls.
WindowEntry* AppCore::find_window(std::string_view label) {
  for (WindowEntry& entry : windows_) {
    if (entry.label == label) return &entry;
  }
  return nullptr;
}

// No duplicate check here; build() rejects a label that find_window already finds before it adds
// the entry.
void AppCore::add_window(WindowEntry entry) {
  windows_.push_back(std::move(entry));
}

void AppCore::remove_window(std::string_view label) {
  std::erase_if(windows_, [&](const WindowEntry& entry) { return entry.label == label; });
  // The page_gone hook runs even when no entry had that label.
  if (hooks_.page_gone) hooks_.page_gone(*this, label);
}

std::vector<std::string> AppCore::window_labels() const {
  std::vector<std::string> labels;
  for (const WindowEntry& entry : windows_) labels.push_back(entry.label);
  return labels;
}

// Each call takes the next id, so two listeners for the same event name still get different ids
// and unlisten removes only one of them.
uint64_t AppCore::listen(std::string event, EventListener listener) {
  uint64_t id = next_listener_id_++;
  listeners_.push_back(ListenerEntry{id, std::move(event), std::move(listener)});
  return id;
}

void AppCore::unlisten(uint64_t id) {
  std::erase_if(listeners_, [id](const ListenerEntry& entry) { return entry.id == id; });
}

// Returns copies, so the caller can run them while listeners are added or removed; entries with an
// empty listener are skipped.
std::vector<EventListener> AppCore::listeners_of(std::string_view event) const {
  std::vector<EventListener> matching;
  for (const ListenerEntry& entry : listeners_) {
    if (entry.event == event && entry.listener) matching.push_back(entry.listener);
  }
  return matching;
}

void AppCore::dispatch_run_event(const RunEvent& event) {
  AppHandle app = handle_of(*this);
  // The list is held while the hooks run: a hook may release the application meanwhile.
  std::shared_ptr<const std::vector<Facility>> facilities = facilities_;
  for (const Facility& facility : *facilities) {
    if (facility.on_run_event) facility.on_run_event(app, event);
  }
  // Copied first so that the callback stays alive if it releases the core and release() clears
  // run_callback_ while it runs.
  RunEventCallback callback = run_callback_;
  if (callback) callback(app, event);
}

// Facilities and the run callback see exit_requested with the code before the backend is asked to
// quit; after release() native_ is empty, so only the event is dispatched.
void AppCore::request_exit(int code) {
  dispatch_run_event(RunEvent{RunEventKind::exit_requested, code});
  if (native_) backend::app_quit(native_.get(), code);
}

void AppCore::release() {
  windows_.clear();
  listeners_.clear();
  menu_handlers_.clear();
  command_handler_ = nullptr;
  setup_ = nullptr;
  run_callback_ = nullptr;
  // A new empty list replaces the old one instead of clearing it, so a snapshot held by
  // dispatch_run_event or tell_facilities stays valid.
  facilities_ = std::make_shared<const std::vector<Facility>>();
  states_ = StateMap{};
  native_.reset();
}

// Checked only when assert is active; with NDEBUG defined this does nothing.
void AppCore::assert_main_thread() const {
  assert(std::this_thread::get_id() == main_thread_ && "the shell's core runs on the main thread");
}

}  // namespace appshell
