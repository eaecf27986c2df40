// The addresses the browser opener may open: the scope values of the admitting grants and of
// the opener's facility scope.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appshell/access_rules.h"

namespace appshell {

// Each value is an object whose "url" is a wildcard over the whole address ("*" any run of
// characters, "/" included) and which may name the application under "app"; a value naming
// no application matches only a call naming none. Denied values first, then allowed ones;
// anything else is refused.
bool opener_scope_allows(const ScopeRules& scope, std::string_view url,
                         std::optional<std::string_view> app);

// The opener's scope for one admitted call: its facility scope and the grants' scopes.
ScopeRules opener_scope(const AccessRules& rules, const std::vector<CommandGrant>& grants);

// "Not allowed to open url " + the address, and " with " + the application when named.
std::string opener_refusal(std::string_view url, std::optional<std::string_view> app);

}  // namespace appshell
