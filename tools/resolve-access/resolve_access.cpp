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

std::string list_literal(const std::vector<std::string>& items) {
  std::string out = "{";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + string_literal(items[i]);
  return out + "}";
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

void emit_manifests(std::ostream& out, const std::map<std::string, Manifest>& manifests) {
  out << "void fill_permission_manifests(appshell::PermissionManifests& manifests) {\n";
  for (const auto& [name, m] : manifests) {
    out << "  {\n    appshell::PermissionManifest& m = manifests[" << string_literal(name)
        << "];\n";
    if (m.has_default)
      out << "    m.default_set = appshell::PermissionSet{\"default\", \"\", "
          << list_literal(m.default_members) << "};\n";
    for (const std::string& command : m.commands)
      out << "    add_command_pair(m, " << string_literal(command) << ");\n";
    for (const auto& [id, p] : m.permissions) {
      if (p.allowed_scope.empty()) continue;
      out << "    {\n      appshell::Permission& p = m.permissions[" << string_literal(id) << "];\n"
          << "      p.id = " << string_literal(id) << ";\n      p.allowed_scope.emplace();\n";
      for (const json& value : p.allowed_scope)
        out << "      p.allowed_scope->push_back(appshell::JsonValue::parse("
            << string_literal(value.dump()) << "));\n";
      out << "    }\n";
    }
    out << "  }\n";
  }
  out << "}\n\n";
}

void emit_rules(std::ostream& out, const json& capabilities, const std::string& origin,
                const std::map<std::string, Manifest>& manifests) {
  Resolver resolver(manifests);
  std::vector<std::string> grant_code;                       // one per distinct grant
  std::map<std::string, std::vector<size_t>> keys;           // key → grants, in order
  std::map<std::string, std::vector<json>> facility_scopes;  // manifest → allowed values
  std::set<std::string> seen_scopes;
  for (const json& capability : capabilities.at("capabilities")) {
    std::vector<std::string> windows = capability.at("windows").get<std::vector<std::string>>();
    std::vector<size_t> grants;
    if (capability.value("local", false)) {
      grants.push_back(grant_code.size());
      grant_code.push_back("local_grant(" + list_literal(windows) + ")");
    }
    for (const json& remote : capability.value("remote", json::array())) {
      std::string pattern = remote.get<std::string>();
      if (pattern == "${KIRVA_WEB_ORIGIN_PATTERN}") pattern = origin_pattern(origin, false);
      if (pattern == "${KIRVA_WEB_ORIGIN_PATTERN_WITHOUT_WWW}")
        pattern = origin_pattern(origin, true);
      grants.push_back(grant_code.size());
      grant_code.push_back("remote_grant(" + string_literal(pattern) + ", " +
                           list_literal(windows) + ")");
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

  out << "void fill_access_rules(appshell::AccessRules& rules) {\n"
         "  rules.app_rules_present = true;\n";
  for (size_t i = 0; i < grant_code.size(); ++i)
    out << "  const appshell::CommandGrant g" << i << " = " << grant_code[i] << ";\n";
  for (const auto& [key, grants] : keys) {
    out << "  rules.allowed_grants[" << string_literal(key) << "] = {";
    for (size_t i = 0; i < grants.size(); ++i) out << (i ? ", " : "") << "g" << grants[i];
    out << "};\n";
  }
  for (const auto& [manifest, values] : facility_scopes) {
    std::string facility = manifest.rfind("core:", 0) == 0 ? manifest.substr(5) : manifest;
    for (const json& value : values)
      out << "  rules.facility_scopes[" << string_literal(facility)
          << "].allowed_values.push_back(appshell::JsonValue::parse("
          << string_literal(value.dump()) << "));\n";
  }
  out << "}\n";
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

    std::ostringstream code;
    code << "// Generated by resolve-access from config/permissions and config/capabilities.json.\n"
            "// Do not edit.\n"
            "#include \"context/access.h\"\n\n"
            "namespace kirva_desktop_lib::context {\n\n";
    emit_manifests(code, manifests);
    emit_rules(code, capabilities, argv[3], manifests);
    code << "\n}  // namespace kirva_desktop_lib::context\n";
    return code.str();
  });
}
