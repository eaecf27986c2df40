#include "journal/commands.h"

#include <optional>

#include "appshell/arguments.h"

namespace kirva_desktop_lib::journal {
namespace {

// The journal the commands work on; without one the call is rejected as the shell rejects a
// command whose state was never managed.
Journal* journal_of(const appshell::CommandCall& call) {
  Journal* journal = call.app.try_state<Journal>();
  if (!journal)
    call.responder.reject("state not managed for field `journal` on command `" + call.command +
                          "`. You must call `.manage()` before using this command");
  return journal;
}

void debug_log(appshell::CommandCall& call) {
  Journal* journal = journal_of(call);
  if (!journal) return;
  std::optional<std::string> kind = appshell::arg_string(call, "kind");
  if (!kind) return;
  std::optional<std::string> detail = appshell::arg_string(call, "detail");
  if (!detail) return;
  journal->append(*kind, *detail);
  call.responder.resolve("null");
}

void debug_read(appshell::CommandCall& call) {
  Journal* journal = journal_of(call);
  if (!journal) return;
  std::optional<uint64_t> after = appshell::arg_u64(call, "after");
  if (!after) return;
  // The reply's text is handed on as it is: the bridge gives its buffer to the engine.
  call.responder.resolve(read_entries_json(*journal, *after));
}

void debug_clear(appshell::CommandCall& call) {
  Journal* journal = journal_of(call);
  if (!journal) return;
  journal->clear();
  call.responder.resolve("null");
}

constexpr appshell::CommandEntry kCommands[] = {
    {"debug_log", debug_log},
    {"debug_read", debug_read},
    {"debug_clear", debug_clear},
};

}  // namespace

bool handle_command(appshell::CommandCall& call) {
  return appshell::serve_from_table(kCommands, call);
}

}  // namespace kirva_desktop_lib::journal
