// Build tool: resolves the permission manifests and the capabilities (which permissions each
// window and each kind of page receives) into the access rules, and writes both the manifests
// and the resolved rules as C++ code. The running application resolves nothing.
// Usage: resolve-access OUTPUT.cpp CAPABILITIES.json WEB_ORIGIN MANIFEST.json...
#include <nlohmann/json.hpp>

#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "generated_code.h"

using codegen::Failure;
using codegen::string_literal;
using nlohmann::json;

namespace {

struct Permission {
  std::vector<std::string> allowed, denied;
  std::vector<json> allowed_scope;
};

struct Manifest {
  std::string name;
  std::vector<std::string> commands;
  std::map<std::string, Permission> permissions;  // byte order of ids
  bool has_default = false;
  std::vector<std::string> default_members;  // written order
};

// What a permission name resolves to.
struct Resolved {
  std::vector<std::pair<std::string, std::string>> commands;  // manifest, command
  std::vector<std::pair<std::string, json>> scopes;           // manifest, allowed value
};

const std::string kAppManifest = "__app-acl__";

std::string dashed(std::string command) {
  for (char& c : command)
    if (c == '_') c = '-';
  return command;
}

Manifest read_manifest(const std::string& path) {
  json data = json::parse(codegen::read_file(path));
  Manifest m;
  m.name = data.at("name").get<std::string>();
  m.commands = data.at("commands").get<std::vector<std::string>>();
  // Every command has an allow- and a deny- permission named after it.
  for (const std::string& command : m.commands) {
    m.permissions["allow-" + dashed(command)].allowed = {command};
    m.permissions["deny-" + dashed(command)].denied = {command};
  }
  for (const json& extra : data.value("permissions", json::array())) {
    Permission& p = m.permissions[extra.at("id").get<std::string>()];
    for (const json& value : extra.value("allow", json::array())) p.allowed_scope.push_back(value);
  }
  if (data.contains("default")) {
    m.has_default = true;
    m.default_members = data.at("default").get<std::vector<std::string>>();
  }
  return m;
}

// The key under which a command of a manifest is granted.
std::string command_key(const std::string& manifest, const std::string& command) {
  if (manifest == kAppManifest) return command;
  std::string facility = manifest.rfind("core:", 0) == 0 ? manifest.substr(5) : manifest;
  return "plugin:" + facility + "|" + command;
}

class Resolver {
 public:
  explicit Resolver(const std::map<std::string, Manifest>& manifests) : manifests_(manifests) {}

  // A name is split at its last colon: "core:app:default" is the set "default" of "core:app".
  // A name without a colon is a permission of `context`.
  void resolve(const std::string& name, const std::string& context, Resolved& out) const {
    std::string manifest = context, id = name;
    if (size_t colon = name.rfind(':'); colon != std::string::npos) {
      manifest = name.substr(0, colon);
      id = name.substr(colon + 1);
    }
    auto m = manifests_.find(manifest);
    if (m == manifests_.end()) throw Failure{"unknown manifest in " + name};
    if (id == "default") {
      if (!m->second.has_default) throw Failure{manifest + " has no default set"};
      for (const std::string& member : m->second.default_members) resolve(member, manifest, out);
      return;
    }
    auto p = m->second.permissions.find(id);
    if (p == m->second.permissions.end()) throw Failure{"unknown permission " + name};
    for (const std::string& command : p->second.allowed)
      out.commands.emplace_back(manifest, command);
    for (const json& value : p->second.allowed_scope) out.scopes.emplace_back(manifest, value);
  }

 private:
  const std::map<std::string, Manifest>& manifests_;
};

// A constant array of texts named `name`, or nothing when there are none; returns what a span
// field of a row is initialised with.
std::string text_array(std::ostream& out, const std::string& name,
                       const std::vector<std::string>& items) {
  if (items.empty()) return "{}";
  out << "constexpr std::string_view " << name << "[] = {";
  for (size_t i = 0; i < items.size(); ++i) out << (i ? ", " : "") << string_literal(items[i]);
  out << "};\n";
  return name;
}

// Names as one text, separated by single spaces: one pointer for the whole list rather than one
// (and its relocation) per name. Command and permission names never hold a space.
std::string word_list(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    if (name.empty() || name.find(' ') != std::string::npos)
      throw Failure{"a command or permission name is empty or holds a space: \"" + name + "\""};
    text += (text.empty() ? "" : " ") + name;
  }
  return string_literal(text);
}

std::string origin_pattern(std::string origin, bool without_www) {
  while (!origin.empty() && origin.back() == '/') origin.pop_back();
  if (without_www) {
    size_t host = origin.find("://");
    if (host != std::string::npos && origin.compare(host + 3, 4, "www.") == 0)
      origin.erase(host + 3, 4);
  }
  return origin + "/*";
}

// The manifests as rows: their commands, the permissions that carry scope values, and their
// default sets. Writes the arrays and returns the rows' initialisers.
std::string emit_manifests(std::ostream& out, const std::map<std::string, Manifest>& manifests) {
  std::ostringstream rows;
  size_t index = 0;
  for (const auto& [name, m] : manifests) {
    const std::string tag = std::to_string(index++);
    const std::string commands = word_list(m.commands);
    const std::string members = word_list(m.default_members);
    std::vector<std::string> scoped;
    for (const auto& [id, p] : m.permissions) {
      if (p.allowed_scope.empty()) continue;
      std::vector<std::string> values;
      for (const json& value : p.allowed_scope) values.push_back(value.dump());
      const std::string array =
          text_array(out, "kScopeValues" + tag + "_" + std::to_string(scoped.size()), values);
      scoped.push_back("{" + string_literal(id) + ", " + array + "}");
    }
    std::string scoped_rows = "{}";
    if (!scoped.empty()) {
      scoped_rows = "kScopedPermissions" + tag;
      out << "constexpr ScopedPermissionRow " << scoped_rows << "[] = {";
      for (size_t i = 0; i < scoped.size(); ++i) out << (i ? ", " : "") << scoped[i];
      out << "};\n";
    }
    rows << "    {" << string_literal(name) << ", " << commands << ", " << scoped_rows << ", "
         << (m.has_default ? "true" : "false") << ", " << members << "},\n";
  }
  return rows.str();
}

struct RuleRows {
  std::string grants, allowed, facility_scopes;
};

RuleRows emit_rules(std::ostream& out, const json& capabilities, const std::string& origin,
                    const std::map<std::string, Manifest>& manifests) {
  Resolver resolver(manifests);
  RuleRows rows;
  size_t grant_count = 0;                                    // one per distinct grant
  std::map<std::string, std::vector<size_t>> keys;           // key → grants, in order
  std::map<std::string, std::vector<json>> facility_scopes;  // manifest → allowed values
  std::set<std::string> seen_scopes;
  size_t capability_count = 0;
  for (const json& capability : capabilities.at("capabilities")) {
    std::vector<std::string> windows = capability.at("windows").get<std::vector<std::string>>();
    const bool grants_any =
        capability.value("local", false) || !capability.value("remote", json::array()).empty();
    const std::string window_array =
        grants_any ? text_array(out, "kWindows" + std::to_string(capability_count++), windows)
                   : "{}";
    std::vector<size_t> grants;
    if (capability.value("local", false)) {
      grants.push_back(grant_count++);
      rows.grants += "    {false, {}, " + window_array + "},\n";
    }
    for (const json& remote : capability.value("remote", json::array())) {
      std::string pattern = remote.get<std::string>();
      if (pattern == "${KIRVA_WEB_ORIGIN_PATTERN}") pattern = origin_pattern(origin, false);
      if (pattern == "${KIRVA_WEB_ORIGIN_PATTERN_WITHOUT_WWW}")
        pattern = origin_pattern(origin, true);
      grants.push_back(grant_count++);
      rows.grants += "    {true, " + string_literal(pattern) + ", " + window_array + "},\n";
    }
    Resolved resolved;
    for (const json& name : capability.at("permissions"))
      resolver.resolve(name.get<std::string>(), kAppManifest, resolved);
    for (const auto& [manifest, command] : resolved.commands) {
      std::vector<size_t>& row = keys[command_key(manifest, command)];
      row.insert(row.end(), grants.begin(), grants.end());
    }
    for (const auto& [manifest, value] : resolved.scopes)
      if (seen_scopes.insert(manifest + value.dump()).second)
        facility_scopes[manifest].push_back(value);
  }
  if (grant_count > 0xffff) throw Failure{"more grants than a row can index"};

  // Keys sharing one list of grants share its array; a key granted only by capabilities without
  // grants keeps its row, with no grants (it admits nothing).
  std::map<std::vector<size_t>, std::string> grant_lists{{{}, "{}"}};
  for (const auto& [key, grants] : keys) {
    auto [list, added] =
        grant_lists.emplace(grants, "kGrantList" + std::to_string(grant_lists.size() - 1));
    if (added) {
      out << "constexpr uint16_t " << list->second << "[] = {";
      for (size_t i = 0; i < grants.size(); ++i) out << (i ? ", " : "") << grants[i];
      out << "};\n";
    }
    rows.allowed += "    {" + string_literal(key) + ", " + list->second + "},\n";
  }
  for (const auto& [manifest, values] : facility_scopes) {
    std::string facility = manifest.rfind("core:", 0) == 0 ? manifest.substr(5) : manifest;
    for (const json& value : values)
      rows.facility_scopes +=
          "    {" + string_literal(facility) + ", " + string_literal(value.dump()) + "},\n";
  }
  return rows;
}

// A constant array of rows, or nothing when there are none; returns the span's initialiser.
std::string row_array(std::ostream& out, const char* type, const char* name,
                      const std::string& rows) {
  if (rows.empty()) return "{}";
  out << "constexpr " << type << " " << name << "[] = {\n" << rows << "};\n";
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::cerr << "usage: resolve-access OUTPUT.cpp CAPABILITIES.json WEB_ORIGIN MANIFEST.json...\n";
    return 2;
  }
  return codegen::write_generated("resolve-access", argv[1], [&] {
    std::map<std::string, Manifest> manifests;
    for (int i = 4; i < argc; ++i) {
      Manifest m = read_manifest(argv[i]);
      std::string name = m.name;
      if (!manifests.emplace(name, std::move(m)).second)
        throw Failure{"duplicate manifest " + name};
    }
    json capabilities = json::parse(codegen::read_file(argv[2]));

    // The tables are constant data: arrays of plain rows the application reads at start-up.
    std::ostringstream code;
    code << "// Generated by resolve-access from config/permissions and config/capabilities.json.\n"
            "// Do not edit.\n"
            "#include \"context/access.h\"\n\n"
            "namespace kirva_desktop_lib::context {\n"
            "namespace {\n\n";
    const std::string manifest_rows = emit_manifests(code, manifests);
    const RuleRows rule_rows = emit_rules(code, capabilities, argv[3], manifests);
    const std::string tables[] = {
        row_array(code, "ManifestRow", "kManifests", manifest_rows),
        row_array(code, "GrantRow", "kGrants", rule_rows.grants),
        row_array(code, "GrantedKeyRow", "kAllowed", rule_rows.allowed),
        row_array(code, "FacilityScopeRow", "kFacilityScopes", rule_rows.facility_scopes)};
    code << "\n}  // namespace\n\n"
            "extern const AccessTables kAccessTables = {"
         << tables[0] << ", " << tables[1] << ", " << tables[2] << ", " << tables[3]
         << "};\n\n}  // namespace kirva_desktop_lib::context\n";
    return code.str();
  });
}
