/*
 * Builds the shell's built-in command groups as facilities and formats the replies they send. Each
 * group pairs a name with a command table; builtin_groups wraps each table in a facility whose
 * on_command hands the call to serve_from_table, and reply turns a JSON value into text for the
 * call's responder.
 */
#include "facilities/facility_commands.h"

#include <utility>

namespace appshell {

std::vector<Facility> builtin_groups() {
  // The image, menu and resources groups exist but serve no command yet: their granted
  // commands are answered "not found".
  const std::pair<std::string_view, std::span<const CommandEntry>> groups[] = {
      {"app", app_commands()},
      {"event", event_commands()},
      {"image", {}},
      {"menu", {}},
      {"path", path_commands()},
      {"resources", {}},
      {"webview", webview_commands()},
      {"window", window_commands()},
  };
  std::vector<Facility> facilities;
  for (const auto& group : groups) {
    std::span<const CommandEntry> commands = group.second;
    Facility facility;
    facility.name = std::string(group.first);
    // The span is captured by value and views a namespace-level table, so it stays valid after the
    // local groups array is gone.
    facility.on_command = [commands](CommandCall& call) {
      return serve_from_table(commands, call);
    };
    facilities.push_back(std::move(facility));
  }
  return facilities;
}

std::string to_reply(const nlohmann::json& value) {
  // Indent -1 gives compact output, ensure_ascii false keeps non-ASCII as is, and replace puts
  // U+FFFD for invalid UTF-8 bytes instead of throwing.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void reply(const CommandCall& call, const nlohmann::json& value) {
  call.responder.resolve(to_reply(value));
}

}  // namespace appshell
