// The command bridge's check and dispatch of one page command: compare the key, classify the
// caller, look the grants up, give the verdict, then hand the call to the application's
// command handler or to the facility it names. Runs on the main thread.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "appshell/app.h"
#include "bridge/bridge_key.h"
#include "bridge/caller.h"
#include "bridge/command_text.h"
#include "bridge/find_grants.h"
#include "bridge/ipc_dispatch.h"
#include "core/core.h"

namespace appshell {
namespace {

// The shell's built-in groups come first in the list, so a registered facility never takes
// the name of one.
void dispatch_to_facility(AppCore& core, CommandCall& call, const CommandText& text) {
  // Held while the command runs: it may release the application meanwhile.
  std::shared_ptr<const std::vector<Facility>> facilities = core.facilities();
  for (const Facility& facility : *facilities) {
    if (facility.name != text.facility) continue;
    if (!facility.on_command || !facility.on_command(call))
      call.responder.reject("Command " + std::string(text.name) + " not found");
    return;
  }
  call.responder.reject("plugin " + std::string(text.facility) + " not found");
}

}  // namespace

void core_ipc_request(AppCore& core, std::string_view label, std::string_view origin,
                      std::string_view command, std::string_view key, InvokeBody body,
                      Responder responder) {
  // A call without this launch's key did not come from the bridge of one of our pages (or
  // came from a page of an earlier launch): it is dropped unanswered and runs nothing. The key
  // is compared first, so nothing else of such a call is even looked at.
  core.assert_main_thread();
  if (!bridge_keys_equal(key, core.bridge_key())) return;
  const WindowEntry* window = core.find_window(label);
  if (!window) return;
  Caller caller = classify_caller(origin, window->start_url);

  const AccessRules& rules = core.context().access_rules;
  std::vector<CommandGrant> grants = find_grants(rules, command, label, label, caller);
  CommandText text = split_command(command);
  bool judged = rules.app_rules_present || text.facility_command || !caller.local;
  if (judged && grants.empty()) {
    responder.reject("Command " + std::string(command) + " not allowed by ACL");
    return;
  }

  CommandCall call{handle_of(core), std::string(command), std::string(label), std::string(label),
                   caller,          std::move(body),      std::move(grants),  std::move(responder)};
  if (text.facility_command) return dispatch_to_facility(core, call, text);
  CommandHandler handler = core.command_handler();
  if (!handler || !handler(call))
    call.responder.reject("Command " + std::string(command) + " not found");
}

}  // namespace appshell
