// Events for pages: the listeners that pages register through the event facility, and the
// delivery of an event to them through the bridge, by the id the page's bridge gave them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace appshell {

class AppCore;

// Delivers to the page listeners of `event`, in every window or only in `window_label`'s.
// `payload` is JSON text; text that is not JSON is delivered as null.
void deliver_to_pages(AppCore& core, std::string_view event, std::string_view payload,
                      std::optional<std::string_view> window_label = std::nullopt);

// Tells the page of `window_label` that no listener names these functions any more, so that
// its bridge lets them go.
void release_page_callbacks(AppCore& core, std::string_view window_label,
                            const std::vector<uint64_t>& handlers);

}  // namespace appshell
