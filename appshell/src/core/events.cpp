// Events by name: native listeners with ids. Pages receive events through the command bridge.
#include <string>
#include <utility>
#include <vector>

#include "appshell/app.h"
#include "bridge/page_events.h"
#include "core/core.h"

namespace appshell {

uint64_t AppHandle::listen(std::string event, EventListener listener) const {
  return core_->listen(std::move(event), std::move(listener));
}

void AppHandle::unlisten(uint64_t id) const {
  core_->unlisten(id);
}

void AppHandle::emit(std::string_view event, std::string_view payload) const {
  Event delivered{std::string(event), std::string(payload)};
  // A listener may listen or unlisten while it runs: deliver to the listeners of this moment.
  for (const EventListener& listener : core_->listeners_of(event)) listener(delivered);
  deliver_to_pages(*core_, event, payload);
}

}  // namespace appshell
