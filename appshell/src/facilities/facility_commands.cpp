#include "facilities/facility_commands.h"

#include <array>

namespace appshell {

const BuiltinGroup* find_builtin_group(std::string_view name) {
  // The image, menu and resources groups exist but serve no command yet: their granted
  // commands are answered "not found".
  static const std::array<BuiltinGroup, 8> groups{{
      {"app", app_commands()},
      {"event", event_commands()},
      {"image", {}},
      {"menu", {}},
      {"path", path_commands()},
      {"resources", {}},
      {"webview", webview_commands()},
      {"window", window_commands()},
  }};
  for (const BuiltinGroup& group : groups)
    if (group.name == name) return &group;
  return nullptr;
}

std::string to_reply(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void reply(const CommandCall& call, const nlohmann::json& value) {
  call.responder.resolve(to_reply(value));
}

}  // namespace appshell
