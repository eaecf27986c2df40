#include "facilities/facility_commands.h"

#include <array>

namespace appshell {

bool serve_from_table(std::span<const CommandEntry> table, CommandCall& call) {
  std::string_view name = split_command(call.command).name;
  for (const CommandEntry& entry : table) {
    if (entry.name != name) continue;
    entry.run(call);
    return true;
  }
  return false;
}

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

void reject_arg(const CommandCall& call, const char* name, const std::string& reason) {
  std::string command(split_command(call.command).name);
  call.responder.reject("invalid args `" + std::string(name) + "` for command `" + command +
                        "`: " + reason);
}

std::optional<nlohmann::json> arg_value(const CommandCall& call, const char* name) {
  std::string command(split_command(call.command).name);
  if (call.body.raw) {
    reject_arg(call, name,
               "command " + command + " expected a value for key " + name +
                   " but the IPC call used a bytes payload");
    return std::nullopt;
  }
  const nlohmann::json& args = call.body.json;
  if (!args.is_object() || !args.contains(name)) {
    reject_arg(call, name, "command " + command + " missing required key " + name);
    return std::nullopt;
  }
  return args.at(name);
}

std::optional<std::string> arg_string(const CommandCall& call, const char* name) {
  std::optional<nlohmann::json> value = arg_value(call, name);
  if (!value) return std::nullopt;
  if (!value->is_string()) {
    reject_arg(call, name, "invalid type, expected a string");
    return std::nullopt;
  }
  return value->get<std::string>();
}

std::optional<std::string> arg_optional_string(const CommandCall& call, const char* name,
                                               bool& failed) {
  failed = false;
  const nlohmann::json& args = call.body.json;
  if (call.body.raw || !args.is_object() || !args.contains(name) || args.at(name).is_null())
    return std::nullopt;
  if (!args.at(name).is_string()) {
    reject_arg(call, name, "invalid type, expected a string");
    failed = true;
    return std::nullopt;
  }
  return args.at(name).get<std::string>();
}

std::optional<double> arg_number(const CommandCall& call, const char* name) {
  std::optional<nlohmann::json> value = arg_value(call, name);
  if (!value) return std::nullopt;
  if (!value->is_number()) {
    reject_arg(call, name, "invalid type, expected a number");
    return std::nullopt;
  }
  return value->get<double>();
}

std::string to_reply(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void reply(const CommandCall& call, const nlohmann::json& value) {
  call.responder.resolve(to_reply(value));
}

}  // namespace appshell
