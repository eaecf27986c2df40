// The shell's own main-frame script, the command bridge, with this launch's key written in.
#pragma once

#include <string>
#include <string_view>

namespace appshell {

std::string bridge_script(std::string_view key);

}  // namespace appshell
