// The configuration's permission manifests and access rules, built from the generated tables.
#include <algorithm>
#include <string>
#include <vector>

#include "context/access.h"

namespace kirva_desktop_lib::context {
namespace {

void add_command_pair(appshell::PermissionManifest& manifest, std::string_view command) {
  std::string dashed(command);
  std::replace(dashed.begin(), dashed.end(), '_', '-');
  appshell::Permission& allow = manifest.permissions["allow-" + dashed];
  allow.id = "allow-" + dashed;
  allow.allowed_commands = {std::string(command)};
  appshell::Permission& deny = manifest.permissions["deny-" + dashed];
  deny.id = "deny-" + dashed;
  deny.denied_commands = {std::string(command)};
}

std::vector<appshell::LabelPattern> labels(std::span<const std::string_view> windows) {
  std::vector<appshell::LabelPattern> patterns;
  for (std::string_view window : windows) patterns.push_back({std::string(window)});
  return patterns;
}

// Calls `use` with each name of a list written as one text of names separated by single spaces.
template <class Use>
void for_each_name(std::string_view words, Use use) {
  while (!words.empty()) {
    const size_t space = words.find(' ');
    use(words.substr(0, space));
    words.remove_prefix(space == std::string_view::npos ? words.size() : space + 1);
  }
}

}  // namespace

appshell::PermissionManifests build_permission_manifests(const AccessTables& tables) {
  appshell::PermissionManifests manifests;
  for (const ManifestRow& row : tables.manifests) {
    appshell::PermissionManifest& manifest = manifests[std::string(row.name)];
    if (row.has_default_set) {
      manifest.default_set = appshell::PermissionSet{"default", "", {}};
      for_each_name(row.default_members, [&](std::string_view member) {
        manifest.default_set->members.emplace_back(member);
      });
    }
    for_each_name(row.commands,
                  [&](std::string_view command) { add_command_pair(manifest, command); });
    for (const ScopedPermissionRow& scoped : row.scoped_permissions) {
      appshell::Permission& permission = manifest.permissions[std::string(scoped.id)];
      permission.id = scoped.id;
      permission.allowed_scope.emplace();
      for (std::string_view value : scoped.allowed_values)
        permission.allowed_scope->push_back(appshell::JsonValue::parse(value));
    }
  }
  return manifests;
}

appshell::AccessRules build_access_rules(const AccessTables& tables) {
  appshell::AccessRules rules;
  rules.app_rules_present = true;
  std::vector<appshell::CommandGrant> grants;
  grants.reserve(tables.grants.size());
  for (const GrantRow& row : tables.grants)
    grants.push_back(row.remote ? appshell::CommandGrant::for_remote(std::string(row.pattern),
                                                                     labels(row.windows))
                                : appshell::CommandGrant::for_local(labels(row.windows)));
  for (const GrantedKeyRow& row : tables.allowed) {
    std::vector<appshell::CommandGrant>& admitted = rules.allowed_grants[std::string(row.key)];
    for (uint16_t grant : row.grants) admitted.push_back(grants.at(grant));
  }
  for (const FacilityScopeRow& row : tables.facility_scopes)
    rules.facility_scopes[std::string(row.facility)].allowed_values.push_back(
        appshell::JsonValue::parse(row.allowed_value));
  return rules;
}

}  // namespace kirva_desktop_lib::context
