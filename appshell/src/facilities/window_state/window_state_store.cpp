/*
 * The window state store: a cache of records per window label, loaded from the file when the store
 * is made, plus a settling map and a restoring flag that mark moves and resizes as the restore's
 * own. A window that becomes ready is restored, or only given a first record when it is on the
 * skip list; restore works out the steps, notes the target it waits for, then applies them. Move
 * and resize events pass through caused_by_restore before they change a record; a close request
 * and a save bring records up to date from the live window, and a save then writes the file.
 * cache_lock_ guards the cache and settling map, and windows are always read outside it.
 */
#include "facilities/window_state/window_state_store.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "core/backend.h"
#include "core/core.h"
#include "facilities/window_state/window_state_disk.h"
#include "facilities/window_state/window_state_rules.h"

namespace appshell::window_state {
namespace {

// What the store needs of an open window; the first operation that fails ends the reading.
Result<WindowView> read_window(const WebviewWindow& window) {
  // The entry gives the native handle needed for the fullscreen fact, and decorated and resizable
  // come from the window's configuration, not from a live query.
  WindowEntry* entry = core_of(window.app_handle()).find_window(window.label());
  if (!entry || !entry->native)
    return make_error(ErrorKind::not_found, "no window with label " + window.label());
  WindowView view;
  Result<PhysicalSize> size = window.inner_size();
  if (!size) return size.error();
  Result<PhysicalPosition> position = window.outer_position();
  if (!position) return position.error();
  Result<bool> maximized = window.is_maximized();
  if (!maximized) return maximized.error();
  Result<bool> minimized = window.is_minimized();
  if (!minimized) return minimized.error();
  Result<bool> visible = window.is_visible();
  if (!visible) return visible.error();
  Result<backend::WindowFacts> facts = backend::window_facts(entry->native);
  if (!facts) return facts.error();
  view.inner_size = *size;
  view.outer_position = *position;
  view.maximized = *maximized;
  view.minimized = *minimized;
  view.visible = *visible;
  view.decorated = entry->config.decorations;
  view.resizable = entry->config.resizable;
  view.fullscreen = facts->fullscreen;
  return view;
}

bool listed(const std::vector<std::string>& labels, std::string_view label) {
  return std::find(labels.begin(), labels.end(), label) != labels.end();
}

// Marks a restore in progress for as long as it lives.
class RestoreMarker {
 public:
  // Set for the whole restore after the first-record branch and cleared on every return, so events
  // arriving during apply with no settling entry still count as the restore's.
  explicit RestoreMarker(std::atomic<bool>& flag) : flag_(flag) { flag_ = true; }
  ~RestoreMarker() { flag_ = false; }
  RestoreMarker(const RestoreMarker&) = delete;
  RestoreMarker& operator=(const RestoreMarker&) = delete;

 private:
  std::atomic<bool>& flag_;
};

// Steps run in the order move, resize, maximize, show; the first failure returns and later steps
// are not tried.
Status apply(const WebviewWindow& window, const RestoreSteps& steps) {
  if (steps.move_to) {
    if (Status moved = window.set_outer_position(*steps.move_to); !moved) return moved;
  }
  if (steps.resize_to) {
    if (Status resized = window.set_inner_size(*steps.resize_to); !resized) return resized;
  }
  if (steps.maximize) {
    WindowEntry* entry = core_of(window.app_handle()).find_window(window.label());
    if (!entry || !entry->native)
      return make_error(ErrorKind::not_found, "no window with label " + window.label());
    if (Status done = backend::window_set_maximized(entry->native, *steps.maximize); !done)
      return done;
  }
  if (steps.show) {
    // Showing is followed by focusing; a false show only hides.
    if (!*steps.show) return window.hide();
    if (Status shown = window.show(); !shown) return shown;
    return window.set_focus();
  }
  return {};
}

}  // namespace

WindowStateStore::WindowStateStore(Options options, std::string_view identifier)
    : options_(std::move(options)), identifier_(identifier) {
  Result<std::string> directory = config_directory(identifier_);
  // With no directory the cache stays empty; an unreadable or undecodable file also gives an empty
  // cache.
  if (directory) cache_ = read_window_state_file(*directory + "/" + options_.filename);
}

bool WindowStateStore::tracked(std::string_view label) const {
  return !listed(options_.denylist, label);
}

WindowStateCache WindowStateStore::records() const {
  std::lock_guard lock(cache_lock_);
  return cache_;
}

void WindowStateStore::window_ready(const WebviewWindow& window) {
  if (!tracked(window.label())) return;
  if (listed(options_.skip_initial_state, window.label())) {
    Result<WindowView> view = read_window(window);
    std::lock_guard lock(cache_lock_);
    // An existing record is kept, and a window that cannot be read gets none; such a window is
    // never moved or resized here.
    if (view && !cache_.contains(window.label()))
      cache_[window.label()] = new_record(*view, options_.flags);
    return;
  }
  (void)restore(window, options_.flags);
}

Status WindowStateStore::restore(const WebviewWindow& window, uint32_t flags) {
  std::optional<WindowRecord> record;
  {
    std::lock_guard lock(cache_lock_);
    auto found = cache_.find(window.label());
    // A default record counts as none, so the window gets a fresh record from its live state
    // instead of being restored to defaults.
    if (found != cache_.end() && !is_default_record(found->second)) record = found->second;
  }
  if (!record) {
    Result<WindowView> view = read_window(window);
    if (!view) return view.error();
    std::lock_guard lock(cache_lock_);
    cache_[window.label()] = new_record(*view, flags);
    // Nothing is applied, so any target left from an earlier restore would wrongly swallow later
    // user events.
    settling_.erase(window.label());
    return {};
  }
  RestoreMarker marker(restoring_);
  std::vector<Monitor> monitors;
  // Without the position or size flags the monitor list stays empty, and restore_steps then never
  // looks at it.
  if (flags & (REMEMBER_POSITION | REMEMBER_SIZE)) {
    Result<std::vector<Monitor>> available = window.available_monitors();
    if (!available) return available.error();
    monitors = std::move(*available);
  }
  RestoreSteps steps = restore_steps(*record, flags, monitors);
  if ((flags & REMEMBER_SIZE) && !steps.resize_to) {
    // A size no monitor can show counts as no size: the window keeps the one it was made
    // with, and that is what the record holds from now on.
    Result<WindowView> view = read_window(window);
    if (!view) return view.error();
    std::lock_guard lock(cache_lock_);
    WindowRecord& kept = cache_[window.label()];
    kept.width = view->inner_size.width;
    kept.height = view->inner_size.height;
  }
  // A window already where and as large as the record says gets no answer to wait for.
  RestoreTarget target = restore_target(steps);
  Result<WindowView> before = read_window(window);
  // If the window cannot be read beforehand, any non-empty target is waited for. Example: target
  // position (100, 200) with no size, window already at (100, 200): changes is false and no
  // settling entry is kept.
  bool changes = (target.position || target.size) && !(before && reports_target(*before, target));
  {
    std::lock_guard lock(cache_lock_);
    if (changes)
      settling_[window.label()] = Settling{target, std::chrono::steady_clock::now()};
    else
      settling_.erase(window.label());
  }
  return apply(window, steps);
}

// Without a settling entry the answer is whether a restore is running. An entry the window now
// matches is removed and this last event is still the restore's; one past kSettlingLimit is
// dropped; any other event is taken as the restore's while it waits.
bool WindowStateStore::caused_by_restore(const std::string& label, const WindowView& view) {
  std::lock_guard lock(cache_lock_);
  auto found = settling_.find(label);
  if (found == settling_.end()) return restoring_;
  if (reports_target(view, found->second.target)) {
    settling_.erase(found);
    return true;
  }
  // The window system did not give the window what the restore asked for: from now on its
  // events are the user's again.
  if (std::chrono::steady_clock::now() - found->second.since > kSettlingLimit) {
    settling_.erase(found);
    return restoring_;
  }
  return true;
}

void WindowStateStore::window_moved(const WebviewWindow& window) {
  if (!tracked(window.label())) return;
  Result<WindowView> view = read_window(window);
  // caused_by_restore takes cache_lock_ itself, so it runs before this function locks.
  if (!view || caused_by_restore(window.label(), *view)) return;
  std::lock_guard lock(cache_lock_);
  auto found = cache_.find(window.label());
  // Only labels that already have a record are followed; events for others are ignored.
  if (found != cache_.end())
    follow_move(found->second, view->outer_position, *view, options_.flags);
}

void WindowStateStore::window_resized(const WebviewWindow& window) {
  if (!tracked(window.label())) return;
  Result<WindowView> view = read_window(window);
  if (!view || caused_by_restore(window.label(), *view)) return;
  std::lock_guard lock(cache_lock_);
  auto found = cache_.find(window.label());
  if (found != cache_.end()) follow_resize(found->second, *view, options_.flags);
}

void WindowStateStore::window_close_requested(const WebviewWindow& window) {
  if (!tracked(window.label())) return;
  Result<WindowView> view = read_window(window);
  if (!view) return;
  std::lock_guard lock(cache_lock_);
  auto found = cache_.find(window.label());
  if (found != cache_.end()) refresh_record(found->second, *view, options_.flags);
}

// The flags given here can differ from the store's own options, and they decide which fields the
// refresh writes.
Status WindowStateStore::save(const AppHandle& app, uint32_t flags) {
  Result<std::string> directory = config_directory(identifier_);
  if (!directory) return directory.error();
  std::string path = *directory + "/" + options_.filename;

  // Every open window is read before any record changes: a window that cannot be read ends
  // the save with the cache and the file as they were.
  std::vector<std::pair<std::string, WindowView>> views;
  // records() copies the cache under the lock, so the windows below are read without holding it.
  for (const auto& [label, record] : records()) {
    std::optional<WebviewWindow> window = app.get_webview_window(label);
    // A label with no open window keeps its record as it was, and it is still written.
    if (!window) continue;
    Result<WindowView> view = read_window(*window);
    if (!view) return view.error();
    views.emplace_back(label, *view);
  }
  std::string text;
  {
    std::lock_guard lock(cache_lock_);
    for (const auto& [label, view] : views)
      if (auto found = cache_.find(label); found != cache_.end())
        refresh_record(found->second, view, flags);
    text = encode_window_state(cache_);
  }
  // The records were already refreshed above, so a failed write leaves the cache updated while the
  // file keeps its old content.
  return write_window_state_file(*directory, path, text);
}

}  // namespace appshell::window_state
