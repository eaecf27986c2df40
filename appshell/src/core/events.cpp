// Events by name: native listeners with ids. Pages receive events through the command bridge.
#include <string>
#include <utility>
#include <vector>

#include "appshell/app.h"
#include "bridge/page_events.h"
#include "core/core.h"

namespace appshell {

uint64_t AppHandle::listen(std::string event, EventListener listener) const {
  uint64_t id = core_->next_listener_id++;
  core_->listeners.push_back(ListenerEntry{id, std::move(event), std::move(listener)});
  return id;
}

void AppHandle::unlisten(uint64_t id) const {
  std::erase_if(core_->listeners, [id](const ListenerEntry& entry) { return entry.id == id; });
}

void AppHandle::emit(std::string_view event, std::string_view payload) const {
  Event delivered{std::string(event), std::string(payload)};
  // A listener may listen or unlisten while it runs: deliver to the listeners of this moment.
  std::vector<ListenerEntry> listeners = core_->listeners;
  for (const ListenerEntry& entry : listeners) {
    if (entry.event == event && entry.listener) entry.listener(delivered);
  }
  deliver_to_pages(*core_, event, payload);
}

}  // namespace appshell
