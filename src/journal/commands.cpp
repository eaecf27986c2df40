#include "journal/commands.h"

#include <optional>

#include "appshell/arguments.h"

namespace kirva_desktop_lib::journal {

bool handle_command(appshell::CommandCall& call) {
  const std::string& name = call.command;
  if (name != "debug_log" && name != "debug_read" && name != "debug_clear") return false;

  Journal* journal = call.app.try_state<Journal>();
  if (!journal) {
    call.responder.reject("state not managed for field `journal` on command `" + name +
                          "`. You must call `.manage()` before using this command");
    return true;
  }

  if (name == "debug_log") {
    std::optional<std::string> kind = appshell::arg_string(call, "kind");
    if (!kind) return true;
    std::optional<std::string> detail = appshell::arg_string(call, "detail");
    if (!detail) return true;
    journal->append(*kind, *detail);
    call.responder.resolve("null");
  } else if (name == "debug_read") {
    std::optional<uint64_t> after = appshell::arg_u64(call, "after");
    if (!after) return true;
    // The reply's text is handed on as it is: the bridge gives its buffer to the engine.
    call.responder.resolve(read_entries_json(*journal, *after));
  } else {
    journal->clear();
    call.responder.resolve("null");
  }
  return true;
}

}  // namespace kirva_desktop_lib::journal
