// The journal's page commands: debug_log, debug_read and debug_clear.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "appshell/command.h"
#include "journal/journal.h"

namespace kirva_desktop_lib::journal {

// Serves the three commands from their table; false for any other name (the shell then answers
// the page). A new page command of the system is one more row of that table.
bool handle_command(appshell::CommandCall& call);

// The debug_read reply: a compact JSON array of the {"seq","kind","detail"} objects of every
// entry whose seq is greater than `after`, oldest first. Written straight from the journal,
// under its lock, into a text of exactly the reply's size.
std::string read_entries_json(const Journal& journal, uint64_t after);
// A JSON string: quote, backslash and control characters escaped, everything else as is.
void append_json_string(std::string& out, std::string_view text);

}  // namespace kirva_desktop_lib::journal
