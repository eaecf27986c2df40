/*
 * Pure functions between a window snapshot (WindowView), a stored WindowRecord and the flag bits.
 * restore_steps picks which parts of a record to apply given the monitors; restore_target and
 * reports_target let the store tell when the window has arrived there. new_record, follow_move,
 * follow_resize and refresh_record change records from the window's state. A field whose flag is
 * unset is never written by these functions.
 */
#include "facilities/window_state/window_state_rules.h"

#include <algorithm>
#include <array>

namespace appshell::window_state {
namespace {

bool has(uint32_t flags, StateFlags flag) {
  return (flags & flag) != 0;
}

// Half-open: a monitor at 0,0 of 1920x1080 holds x from 0 to 1919, so x = 1920 is off it.
bool point_on_monitor(int64_t x, int64_t y, const Monitor& monitor) {
  int64_t left = monitor.position.x, top = monitor.position.y;
  return left <= x && x < left + monitor.size.width && top <= y && y < top + monitor.size.height;
}

// A window without a frame or that cannot be resized is never taken for a maximized one: its
// size is always its own.
bool counts_as_maximized(const WindowView& window) {
  return window.maximized && window.decorated && window.resizable;
}

}  // namespace

// For a 800x600 record at x = -50, y = 100 and that same monitor, the top-right corner (750, 100)
// lies on it, so the position counts; a record wholly at x = 3000 matches no corner and its
// position is skipped.
bool rectangle_on_monitors(PhysicalPosition position, PhysicalSize size,
                           const std::vector<Monitor>& monitors) {
  // Wide integers: a corner of a record near the ends of the 32-bit range does not wrap.
  int64_t left = position.x, top = position.y;
  int64_t right = left + size.width, bottom = top + size.height;
  const std::array<std::array<int64_t, 2>, 4> corners{
      {{left, top}, {right, top}, {left, bottom}, {right, bottom}}};
  for (const Monitor& monitor : monitors)
    for (const auto& [x, y] : corners)
      if (point_on_monitor(x, y, monitor)) return true;
  return false;
}

// Any single monitor large enough in both directions will do, not necessarily the one the position
// lies on; an empty list gives false.
bool size_fits_monitors(PhysicalSize size, const std::vector<Monitor>& monitors) {
  return std::any_of(monitors.begin(), monitors.end(), [&](const Monitor& monitor) {
    return size.width <= monitor.size.width && size.height <= monitor.size.height;
  });
}

RestoreSteps restore_steps(const WindowRecord& record, uint32_t flags,
                           const std::vector<Monitor>& monitors) {
  RestoreSteps steps;
  PhysicalSize size{record.width, record.height};
  if (has(flags, REMEMBER_POSITION) &&
      rectangle_on_monitors(PhysicalPosition{record.x, record.y}, size, monitors)) {
    // The on-monitor test uses x and y, but a maximized window is moved to prev_x and prev_y, the
    // place the record held before its last followed move.
    steps.move_to = record.maximized ? PhysicalPosition{record.prev_x, record.prev_y}
                                     : PhysicalPosition{record.x, record.y};
  }
  if (has(flags, REMEMBER_SIZE) && size_fits_monitors(size, monitors)) steps.resize_to = size;
  // A recorded false is also a step: the store then asks for the window to be unmaximized.
  if (has(flags, REMEMBER_MAXIMIZED)) steps.maximize = record.maximized;
  if (has(flags, REMEMBER_VISIBLE)) steps.show = record.visible;
  return steps;
}

RestoreTarget restore_target(const RestoreSteps& steps) {
  return RestoreTarget{steps.move_to, steps.resize_to};
}

// Position is compared with the outer position and size with the inner size, the same ones the
// store sets; an empty target is always reported.
bool reports_target(const WindowView& window, const RestoreTarget& target) {
  if (target.position && (window.outer_position.x != target.position->x ||
                          window.outer_position.y != target.position->y))
    return false;
  return !target.size || (window.inner_size.width == target.size->width &&
                          window.inner_size.height == target.size->height);
}

// The state fields (maximized, visible, decorated, fullscreen) keep their defaults here; only size
// and position are filled.
WindowRecord new_record(const WindowView& window, uint32_t flags) {
  WindowRecord record;
  if (has(flags, REMEMBER_SIZE)) {
    record.width = window.inner_size.width;
    record.height = window.inner_size.height;
  }
  if (has(flags, REMEMBER_POSITION)) {
    record.x = window.outer_position.x;
    record.y = window.outer_position.y;
  }
  return record;
}

void follow_move(WindowRecord& record, PhysicalPosition now, const WindowView& window,
                 uint32_t flags) {
  // Moves while minimized are not recorded.
  if (!has(flags, REMEMBER_POSITION) || window.minimized) return;
  // Returning here keeps prev_x and prev_y on the earlier place; a repeated event at the same spot
  // would otherwise overwrite them with the current one.
  if (now.x == record.x && now.y == record.y) return;
  record.prev_x = record.x;
  record.prev_y = record.y;
  record.x = now.x;
  record.y = now.y;
}

void follow_resize(WindowRecord& record, const WindowView& window, uint32_t flags) {
  // While the window counts as maximized its size is not recorded, so the record keeps the
  // unmaximized size that a restore resizes to.
  if (!has(flags, REMEMBER_SIZE) || window.minimized || counts_as_maximized(window)) return;
  record.width = window.inner_size.width;
  record.height = window.inner_size.height;
}

void refresh_record(WindowRecord& record, const WindowView& window, uint32_t flags) {
  if (has(flags, REMEMBER_MAXIMIZED)) record.maximized = window.maximized;
  if (has(flags, REMEMBER_VISIBLE)) record.visible = window.visible;
  if (has(flags, REMEMBER_DECORATIONS)) record.decorated = window.decorated;
  if (has(flags, REMEMBER_FULLSCREEN)) record.fullscreen = window.fullscreen;
  // The state flags are stored first; a maximized or minimized window leaves size and position as
  // they were, so the record keeps its normal placement.
  if (window.maximized || window.minimized) return;
  // A zero width or height is not stored.
  if (has(flags, REMEMBER_SIZE) && window.inner_size.width > 0 && window.inner_size.height > 0) {
    record.width = window.inner_size.width;
    record.height = window.inner_size.height;
  }
  if (has(flags, REMEMBER_POSITION)) {
    record.x = window.outer_position.x;
    record.y = window.outer_position.y;
  }
}

}  // namespace appshell::window_state
