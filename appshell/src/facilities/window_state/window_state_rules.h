// How the window size and position store turns what it sees of a window into records, and
// records back into a window's place and size. Plain functions over plain values; the store
// reads the windows and applies the results.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "appshell/facilities.h"
#include "appshell/window.h"

namespace appshell::window_state {

// What the store reads of an open window, in physical pixels.
struct WindowView {
  PhysicalSize inner_size;
  PhysicalPosition outer_position;
  bool maximized = false;
  bool minimized = false;
  bool visible = true;
  bool decorated = true;
  bool resizable = true;
  bool fullscreen = false;
};

// True when one of the rectangle's four corners lies on one of the monitors.
bool rectangle_on_monitors(PhysicalPosition position, PhysicalSize size,
                           const std::vector<Monitor>& monitors);

// True when a window of this inner size fits on one of the monitors: no wider and no taller
// than it. A larger size is one the window system cannot show (and a page that large may not
// even load), so it is never restored.
bool size_fits_monitors(PhysicalSize size, const std::vector<Monitor>& monitors);

// What restoring a record does to its window, in this order. The size is left out when it
// does not fit on the monitors.
struct RestoreSteps {
  std::optional<PhysicalPosition> move_to;
  std::optional<PhysicalSize> resize_to;
  std::optional<bool> maximize;  // with REMEMBER_MAXIMIZED
  std::optional<bool> show;      // with REMEMBER_VISIBLE: show and focus, or hide
};
RestoreSteps restore_steps(const WindowRecord& record, uint32_t flags,
                           const std::vector<Monitor>& monitors);

// What a restore asked of a window, and whether the window reports it yet: until it does, the
// window's move and size events are the restore's own.
struct RestoreTarget {
  std::optional<PhysicalPosition> position;
  std::optional<PhysicalSize> size;
};
RestoreTarget restore_target(const RestoreSteps& steps);
bool reports_target(const WindowView& window, const RestoreTarget& target);

// The first record of a window that has none (or only the default one).
WindowRecord new_record(const WindowView& window, uint32_t flags);

// The window moved to `now`; a move to where the record already has it changes nothing.
void follow_move(WindowRecord& record, PhysicalPosition now, const WindowView& window,
                 uint32_t flags);
// The window's inner size changed.
void follow_resize(WindowRecord& record, const WindowView& window, uint32_t flags);
// Brings a record up to date with its open window before it is saved.
void refresh_record(WindowRecord& record, const WindowView& window, uint32_t flags);

}  // namespace appshell::window_state
