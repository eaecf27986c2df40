// The shell's facilities that the application registers: the browser opener, the deep link
// facility and the window size and position store.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appshell/app.h"
#include "urlkit/url.h"

namespace appshell {

namespace opener {
// Registered as shared state by the facility.
struct Opener {
  // Opens the address in the user's default browser (or with the named application). Only
  // http, https, mailto and tel addresses are handed over; others are refused
  // (invalid_argument).
  Status open_url(std::string_view url, std::optional<std::string_view> with = std::nullopt) const;
};
// The facility with its defaults, including its link-click script.
Facility init();
}  // namespace opener

namespace deep_link {
inline constexpr std::string_view kNewUrlEvent = "deep-link://new-url";
// Registered as shared state by the facility. It holds the application weakly, as the
// application holds it.
class DeepLink {
 public:
  explicit DeepLink(const AppHandle& app) : app_(app) {}
  // The addresses of the last delivery; nothing before the first one.
  std::optional<std::vector<urlkit::Url>> get_current() const;
  // Subscribes a listener to kNewUrlEvent; 0 once the application has gone.
  uint64_t on_open_url(EventListener listener) const;
  // Parses the texts, drops the ones that do not parse, emits kNewUrlEvent with a compact JSON
  // array of the rest and keeps them as the current addresses.
  void deliver(const std::vector<std::string>& texts);

 private:
  WeakAppHandle app_;
  std::optional<std::vector<urlkit::Url>> current_;
};
Facility init();
}  // namespace deep_link

namespace window_state {
enum StateFlags : uint32_t {
  REMEMBER_SIZE = 1,
  REMEMBER_POSITION = 2,
  REMEMBER_MAXIMIZED = 4,
  REMEMBER_VISIBLE = 8,
  REMEMBER_DECORATIONS = 16,
  REMEMBER_FULLSCREEN = 32,
};
inline constexpr uint32_t kAllFlags = 63;
inline constexpr std::string_view kDefaultFilename = ".window-state.json";

struct WindowRecord {
  uint32_t width = 0, height = 0;
  int32_t x = 0, y = 0, prev_x = 0, prev_y = 0;
  bool maximized = false, visible = true, decorated = true, fullscreen = false;
  friend bool operator==(const WindowRecord&, const WindowRecord&) = default;
};

struct Options {
  uint32_t flags = kAllFlags;
  std::string filename = std::string(kDefaultFilename);
  std::vector<std::string> denylist;
  std::vector<std::string> skip_initial_state;
};

class WindowStateStore;  // registered as shared state by the facility
Facility init(Options options);
// Saves the size and position of every window to the store's file now, with these flags
// (the relaunch action calls it with REMEMBER_SIZE | REMEMBER_POSITION before restarting).
Status save_window_state(const AppHandle& app, uint32_t flags);
}  // namespace window_state

}  // namespace appshell
