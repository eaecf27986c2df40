// The event listeners that pages register through the bridge: each one is the window whose
// page listens and the id that the page's bridge gave the listening function
// (window.__APPSHELL__.callback). Every change to them goes through this class.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace appshell {

struct PageListener {
  uint64_t id = 0;
  std::string event;
  std::string window_label;
  uint64_t handler = 0;
};

class PageListeners {
 public:
  // Adds a listener of `event` for the page of `window_label`; returns its id.
  uint64_t add(std::string event, std::string window_label, uint64_t handler);
  // A page removes only its own window's listeners: by the listener's id, or by the id of its
  // listening function. The ids arrive as JSON numbers and are compared as such. Both return
  // the listening functions that no listener of the window names any more, which the page can
  // then let go.
  std::vector<uint64_t> remove_by_id(std::string_view event, double id,
                                     std::string_view window_label);
  std::vector<uint64_t> remove_by_handler(std::string_view event, double handler,
                                          std::string_view window_label);
  // The window's page went (a new document, or the window closed): its listeners go with it.
  void drop_window(std::string_view window_label);
  void clear();
  // The listeners of `event` at this moment, in every window or only in `window_label`'s. A
  // copy, as delivering to them may add or remove listeners.
  std::vector<PageListener> of_event(std::string_view event,
                                     std::optional<std::string_view> window_label) const;

 private:
  // Removes the window's listeners that `matches` picks; returns their handlers that no
  // listener of the window names any more.
  template <typename Matches>
  std::vector<uint64_t> remove_if(std::string_view window_label, Matches matches);

  std::vector<PageListener> listeners_;
  uint64_t next_id_ = 1;
};

}  // namespace appshell
