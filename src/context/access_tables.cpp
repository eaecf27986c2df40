#include <algorithm>

#include "context/access.h"

namespace kirva_desktop_lib::context {

void add_command_pair(appshell::PermissionManifest& manifest, const std::string& command) {
  std::string dashed = command;
  std::replace(dashed.begin(), dashed.end(), '_', '-');
  appshell::Permission& allow = manifest.permissions["allow-" + dashed];
  allow.id = "allow-" + dashed;
  allow.allowed_commands = {command};
  appshell::Permission& deny = manifest.permissions["deny-" + dashed];
  deny.id = "deny-" + dashed;
  deny.denied_commands = {command};
}

namespace {
std::vector<appshell::LabelPattern> labels(std::initializer_list<const char*> windows) {
  std::vector<appshell::LabelPattern> patterns;
  for (const char* window : windows) patterns.push_back({window});
  return patterns;
}
}  // namespace

appshell::CommandGrant local_grant(std::initializer_list<const char*> windows) {
  return appshell::CommandGrant::for_local(labels(windows));
}

appshell::CommandGrant remote_grant(const char* pattern,
                                    std::initializer_list<const char*> windows) {
  return appshell::CommandGrant::for_remote(pattern, labels(windows));
}

}  // namespace kirva_desktop_lib::context
