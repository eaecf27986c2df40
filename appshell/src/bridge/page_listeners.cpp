/*
 * Holds every page listener in one vector, in the order added, with ids from a counter that starts
 * at 1 and is never reset, not even by clear. Both removals go through remove_if, which touches
 * one window only and returns the handlers that became unreferenced; the caller passes those to
 * release_page_callbacks. drop_window and clear forget listeners without returning handlers, since
 * the page itself is gone.
 */
#include "bridge/page_listeners.h"

#include <algorithm>
#include <utility>

namespace appshell {

uint64_t PageListeners::add(std::string event, std::string window_label, uint64_t handler) {
  uint64_t id = next_id_++;
  listeners_.push_back(PageListener{id, std::move(event), std::move(window_label), handler});
  return id;
}

template <typename Matches>
std::vector<uint64_t> PageListeners::remove_if(std::string_view window_label, Matches matches) {
  std::vector<uint64_t> removed;
  std::erase_if(listeners_, [&](const PageListener& listener) {
    // A page can only remove listeners of its own window, even if another window has a matching
    // one.
    if (listener.window_label != window_label || !matches(listener)) return false;
    removed.push_back(listener.handler);
    return true;
  });
  // A handler shared by several listeners of the window is reported only when the last of them
  // goes, and only once: with listeners A and B both on handler 7, removing A returns nothing and
  // removing B returns {7}.
  std::vector<uint64_t> unused;
  for (uint64_t handler : removed) {
    bool named = std::ranges::any_of(listeners_, [&](const PageListener& listener) {
      return listener.window_label == window_label && listener.handler == handler;
    });
    if (!named && std::ranges::find(unused, handler) == unused.end()) unused.push_back(handler);
  }
  return unused;
}

std::vector<uint64_t> PageListeners::remove_by_id(std::string_view event, double id,
                                                  std::string_view window_label) {
  return remove_if(window_label, [&](const PageListener& listener) {
    // The stored id is widened to double to compare with the JSON number the page sent; a
    // fractional id such as 3.5 matches nothing.
    return listener.event == event && static_cast<double>(listener.id) == id;
  });
}

std::vector<uint64_t> PageListeners::remove_by_handler(std::string_view event, double handler,
                                                       std::string_view window_label) {
  return remove_if(window_label, [&](const PageListener& listener) {
    return listener.event == event && static_cast<double>(listener.handler) == handler;
  });
}

void PageListeners::drop_window(std::string_view window_label) {
  std::erase_if(listeners_, [&](const PageListener& listener) {
    return listener.window_label == window_label;
  });
}

void PageListeners::clear() {
  listeners_.clear();
}

std::vector<PageListener> PageListeners::of_event(
    std::string_view event, std::optional<std::string_view> window_label) const {
  std::vector<PageListener> matching;
  for (const PageListener& listener : listeners_) {
    if (listener.event != event) continue;
    if (window_label && listener.window_label != *window_label) continue;
    matching.push_back(listener);
  }
  return matching;
}

}  // namespace appshell
