// Delivery of an event to the pages' listeners, through each window's bridge.
#include "bridge/page_events.h"

#include <string>

#include <nlohmann/json.hpp>

#include "bridge/page_listeners.h"
#include "core/backend.h"
#include "core/core.h"

namespace appshell {
namespace {

// The event object a page's listener receives, as JSON text.
std::string event_object(const PageListener& listener, std::string_view event,
                         const nlohmann::json& payload) {
  // The delivered object carries the listener's own id beside the event name and payload, so the
  // page's handler can tell which registration fired.
  nlohmann::json delivered{{"event", event}, {"id", listener.id}, {"payload", payload}};
  // Dumps compact JSON, and the replace handler writes invalid UTF-8 in any string as U+FFFD
  // rather than throwing, so bad bytes in a payload cannot abort a delivery.
  return delivered.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void deliver_to_pages(AppCore& core, std::string_view event, std::string_view payload,
                      std::optional<std::string_view> window_label) {
  // Parsing without exceptions yields a discarded value on bad text; the next line turns that into
  // null, so a payload of abc arrives as "payload": null.
  nlohmann::json value = nlohmann::json::parse(payload, nullptr, false);
  if (value.is_discarded()) value = nullptr;
  // of_event hands back a copy, so a delivery that adds or removes listeners does not disturb this
  // loop.
  for (const PageListener& listener : page_listeners(core).of_event(event, window_label)) {
    const WindowEntry* window = core.find_window(listener.window_label);
    // A window still being created (native null) or already forgotten is skipped, and its
    // listeners get nothing this time.
    if (!window || !window->native) continue;
    (void)backend::window_deliver_event(window->native, listener.handler,
                                        event_object(listener, event, value));
  }
}

void release_page_callbacks(AppCore& core, std::string_view window_label,
                            const std::vector<uint64_t>& handlers) {
  const WindowEntry* window = core.find_window(window_label);
  // With no live window there is no page to tell, so the handlers are simply not released.
  if (!window || !window->native) return;
  for (uint64_t handler : handlers) (void)backend::window_release_callback(window->native, handler);
}

}  // namespace appshell
