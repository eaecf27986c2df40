// Events by name: native listeners with ids. Pages receive events through the command bridge,
// which hears of each emitted event through its hook.
#include <string>
#include <utility>
#include <vector>

#include "appshell/app.h"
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
  if (auto emitted = core_->hooks().emitted) emitted(*core_, event, payload);
}

}  // namespace appshell
