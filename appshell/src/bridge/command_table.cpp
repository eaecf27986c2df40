// Serving a call from a table of page commands.
#include "appshell/command.h"
#include "bridge/command_text.h"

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

}  // namespace appshell
