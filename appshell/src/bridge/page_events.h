// Events for pages: the listeners that pages register through the event facility, and the
// delivery of an event to them through the bridge, by the id the page's bridge gave them.
#pragma once

#include <optional>
#include <string_view>

namespace appshell {

class AppCore;

// Delivers to the page listeners of `event`, in every window or only in `window_label`'s.
// `payload` is JSON text; text that is not JSON is delivered as null.
void deliver_to_pages(AppCore& core, std::string_view event, std::string_view payload,
                      std::optional<std::string_view> window_label = std::nullopt);

}  // namespace appshell
