// The compilation of a remote caller pattern.
#pragma once

#include <string>

#include "appshell/access_rules.h"

namespace appshell {

// Compiles a remote caller pattern from its constructor string, with an absent or empty search
// and hash, and an absent, empty or "/" path, read as "*". A text that does not compile stops
// the process: the patterns are built in and compiled once, when the configuration is made.
RemotePattern compile_remote_pattern(std::string text);

}  // namespace appshell
