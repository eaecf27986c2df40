// The permission manifests and the resolved access rules, generated at build time from
// config/permissions and config/capabilities.json (resolve-access).
#pragma once

#include <initializer_list>
#include <string>

#include "appshell/access_rules.h"
#include "appshell/manifest.h"

namespace kirva_desktop_lib::context {

void fill_permission_manifests(appshell::PermissionManifests& manifests);
void fill_access_rules(appshell::AccessRules& rules);

// Helpers of the generated code.
// The allow- and deny- permissions named after a command ("debug_log" gives allow-debug-log).
void add_command_pair(appshell::PermissionManifest& manifest, const std::string& command);
appshell::CommandGrant local_grant(std::initializer_list<const char*> windows);
appshell::CommandGrant remote_grant(const char* pattern,
                                    std::initializer_list<const char*> windows);

}  // namespace kirva_desktop_lib::context
