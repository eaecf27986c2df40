// The permission manifests and the resolved access rules, generated at build time from
// config/permissions and config/capabilities.json (resolve-access) as constant tables of plain
// rows, and the functions that build the configuration's records from them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "appshell/access_rules.h"
#include "appshell/manifest.h"

namespace kirva_desktop_lib::context {

// A permission of a manifest that carries allowed scope values (JSON texts).
struct ScopedPermissionRow {
  std::string_view id;
  std::span<const std::string_view> allowed_values;
};

// One manifest: its commands, each with an allow- and a deny- permission named after it
// ("debug_log" gives allow-debug-log and deny-debug-log), the permissions with scope values,
// and the members of its default set in written order. The lists of names are texts of names
// separated by single spaces.
struct ManifestRow {
  std::string_view name;
  std::string_view commands;
  std::span<const ScopedPermissionRow> scoped_permissions;
  bool has_default_set = false;
  std::string_view default_members;
};

// A grant to the local pages (`remote` false) or to the remote pages matching `pattern`, in the
// windows whose labels match one of `windows`.
struct GrantRow {
  bool remote = false;
  std::string_view pattern;
  std::span<const std::string_view> windows;
};

// A command key and the grants that admit it, as indexes into the grant rows, in order.
struct GrantedKeyRow {
  std::string_view key;
  std::span<const uint16_t> grants;
};

// An allowed scope value (a JSON text) of a facility.
struct FacilityScopeRow {
  std::string_view facility;
  std::string_view allowed_value;
};

struct AccessTables {
  std::span<const ManifestRow> manifests;
  std::span<const GrantRow> grants;
  std::span<const GrantedKeyRow> allowed;
  std::span<const FacilityScopeRow> facility_scopes;
};

// The generated tables.
extern const AccessTables kAccessTables;

appshell::PermissionManifests build_permission_manifests(const AccessTables& tables);
// Compiles each grant's remote pattern once; a pattern that does not compile stops the
// process (the patterns are built in).
appshell::AccessRules build_access_rules(const AccessTables& tables);

}  // namespace kirva_desktop_lib::context
