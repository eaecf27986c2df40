// One page command from a window's bridge, as a backend hands it over: key, caller, grants,
// then the handler. The bridge sits above the core: backends call it, the core never does.
#pragma once

#include <string_view>

#include "appshell/command.h"

namespace appshell {

class AppCore;

// A page command from the window's bridge: the caller is judged by `origin` (the calling main
// frame's security origin), the key must match.
// The responder is called exactly once, or never when the key is wrong.
void core_ipc_request(AppCore& core, std::string_view label, std::string_view origin,
                      std::string_view command, std::string_view key, InvokeBody body,
                      Responder responder);

}  // namespace appshell
