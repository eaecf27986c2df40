// The window size and position store: the cache of records by window label, loaded from the
// file when the application is built, kept up to date from the windows' events, and written
// back when the application ends or when asked.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "appshell/facilities.h"
#include "appshell/window.h"
#include "facilities/window_state/window_state_file.h"
#include "facilities/window_state/window_state_rules.h"

namespace appshell::window_state {

class WindowStateStore {
 public:
  // Reads the file in the configuration directory named after `identifier`.
  WindowStateStore(Options options, std::string_view identifier);

  const Options& options() const { return options_; }

  // A window became ready: its record is applied, or made from the window as it is.
  void window_ready(const WebviewWindow& window);
  // Applies the window's record with these flags, or records the window as it is when it has
  // no record. The size and move events this causes are not recorded: those that arrive while
  // it runs, and, since a window system answers a move or a resize later, those that arrive
  // until the window reports the place and size asked for (or until kSettlingLimit has
  // passed, when the window system does not give them).
  Status restore(const WebviewWindow& window, uint32_t flags);

  void window_moved(const WebviewWindow& window);
  void window_resized(const WebviewWindow& window);
  void window_close_requested(const WebviewWindow& window);

  // Refreshes the records of the open windows and writes the whole cache to the file. A
  // window that cannot be read ends the save before anything is written.
  Status save(const AppHandle& app, uint32_t flags);

  WindowStateCache records() const;

 private:
  bool tracked(std::string_view label) const;
  // Whether a move or size event of this window is one a restore caused, not the user.
  bool caused_by_restore(const std::string& label, const WindowView& view);

  // A restore whose result the window has not reported yet.
  struct Settling {
    RestoreTarget target;
    std::chrono::steady_clock::time_point since;
  };
  static constexpr std::chrono::seconds kSettlingLimit{5};

  Options options_;
  std::string identifier_;
  mutable std::mutex cache_lock_;
  WindowStateCache cache_;
  // Set while a restore runs; window events that arrive meanwhile are dropped, not queued.
  std::atomic<bool> restoring_{false};
  // By window label, guarded by cache_lock_.
  std::map<std::string, Settling, std::less<>> settling_;
};

}  // namespace appshell::window_state
