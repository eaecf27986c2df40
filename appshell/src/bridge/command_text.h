// How the bridge reads a command text (serve_from_table, in appshell/command.h, is defined
// beside it in command_text.cpp).
#pragma once

#include <string_view>

namespace appshell {

// A command text split as the bridge routes it: "plugin:" + facility + "|" + name for a
// facility's command (the name ends at the next "|", and is empty without a "|"); any other
// text is one of the application's own commands, its name being the whole text.
struct CommandText {
  bool facility_command = false;
  std::string_view facility;
  std::string_view name;
};
CommandText split_command(std::string_view command);

}  // namespace appshell
