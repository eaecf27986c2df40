// How the bridge reads a command text, and serving a call from a table of page commands.
#include "bridge/command_text.h"
#include "appshell/command.h"

namespace appshell {
namespace {

// The pages' prefix of a facility's command (part of their protocol, kept as it is).
constexpr std::string_view kFacilityPrefix = "plugin:";

}  // namespace

CommandText split_command(std::string_view command) {
  if (!command.starts_with(kFacilityPrefix)) return CommandText{false, {}, command};
  std::string_view rest = command.substr(kFacilityPrefix.size());
  size_t bar = rest.find('|');
  if (bar == std::string_view::npos) return CommandText{true, rest, {}};
  std::string_view name = rest.substr(bar + 1);
  return CommandText{true, rest.substr(0, bar), name.substr(0, name.find('|'))};
}

bool serve_from_table(std::span<const CommandEntry> table, CommandCall& call) {
  std::string_view name = split_command(call.command).name;
  for (const CommandEntry& entry : table) {
    if (entry.name != name) continue;
    entry.run(call);
    return true;
  }
  return false;
}

}  // namespace appshell
