// The catalogue of permissions from which the access rules were resolved. Carried with the
// configuration; the running shell never looks anything up in it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "appshell/json_value.h"

namespace appshell {

struct Permission {
  std::string id;
  std::optional<std::string> description;
  std::vector<std::string> allowed_commands;
  std::vector<std::string> denied_commands;
  std::optional<std::vector<JsonValue>> allowed_scope;
  std::optional<std::vector<JsonValue>> denied_scope;
  std::optional<std::vector<std::string>> platforms;  // never filled
  uint64_t version = 0;                               // never filled
};

struct PermissionSet {
  std::string id;
  std::string description;
  std::vector<std::string> members;  // in written order
};

struct PermissionManifest {
  std::optional<PermissionSet> default_set;
  std::map<std::string, Permission> permissions;  // byte order of ids
  std::map<std::string, PermissionSet> sets;
  std::optional<JsonValue> global_scope_schema;  // never filled
};

using PermissionManifests = std::map<std::string, PermissionManifest>;

}  // namespace appshell
