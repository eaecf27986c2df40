#include "bridge/page_listeners.h"

#include <memory>
#include <utility>

#include "core/core.h"

namespace appshell {

PageListeners& page_listeners(AppCore& core) {
  if (PageListeners* listeners = core.states().get<PageListeners>()) return *listeners;
  auto made = std::make_shared<PageListeners>();
  core.states().insert(made);
  return *made;
}

uint64_t PageListeners::add(std::string event, std::string window_label, uint64_t handler) {
  uint64_t id = next_id_++;
  listeners_.push_back(PageListener{id, std::move(event), std::move(window_label), handler});
  return id;
}

void PageListeners::remove_by_id(std::string_view event, double id, std::string_view window_label) {
  std::erase_if(listeners_, [&](const PageListener& listener) {
    return listener.event == event && static_cast<double>(listener.id) == id &&
           listener.window_label == window_label;
  });
}

void PageListeners::remove_by_handler(std::string_view event, double handler,
                                      std::string_view window_label) {
  std::erase_if(listeners_, [&](const PageListener& listener) {
    return listener.event == event && static_cast<double>(listener.handler) == handler &&
           listener.window_label == window_label;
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
