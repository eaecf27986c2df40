// The lookup of one call in the access rules.
#pragma once

#include <string_view>
#include <vector>

#include "appshell/access_rules.h"

namespace appshell {

// The grants that admit the call, in stored order; empty means refused.
std::vector<CommandGrant> find_grants(const AccessRules& rules, std::string_view command,
                                      std::string_view window_label, std::string_view webview_label,
                                      const Caller& caller);

}  // namespace appshell
