// Who is calling a page command, judged from the address the call carries: the security origin
// of the calling main frame, which the bridge reads where page script cannot change it.
#pragma once

#include <string_view>

#include "appshell/access_rules.h"

namespace appshell {

// Local: the local page scheme at host "localhost", or the same scheme, host and port as the
// window's start address when that address is itself local. The application registers no
// page scheme of its own. Everything else is remote with the whole address, "null" and texts
// that do not parse included (no remote pattern admits those).
Caller classify_caller(std::string_view address, std::string_view window_start_url);

}  // namespace appshell
