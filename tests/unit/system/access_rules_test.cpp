// The permission manifests and the resolved access rules as the configuration carries them,
// checked against the configuration files they are generated from.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "context/context.h"
#include "context/embedded_pages.h"
#include "context/generated.h"

namespace kirva_desktop_lib::context {
namespace {

// The context is built once, on first use, and every test shares the same object.
const appshell::Context& record() {
  static const appshell::Context context = build_embedded_context(embedded_pages());
  return context;
}

// Keeps only the text of each pattern, in order.
std::vector<std::string> labels(const std::vector<appshell::LabelPattern>& patterns) {
  std::vector<std::string> texts;
  for (const auto& pattern : patterns) texts.push_back(pattern.text);
  return texts;
}

// The permission manifest files of config/permissions, by the name each gives itself.
std::map<std::string, nlohmann::json> manifest_files() {
  std::map<std::string, nlohmann::json> files;
  // The folder path is fixed when the test is compiled, not looked up at run time.
  const std::filesystem::path folder = std::filesystem::path(KIRVA_CONFIG_DIR) / "permissions";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream file(entry.path());
    // Parsing without exceptions gives a discarded value for a malformed file; that value fails
    // the object check and is skipped. Files are keyed by their "name" field, not their file name,
    // so two files with the same name keep only the later one.
    nlohmann::json manifest = nlohmann::json::parse(file, nullptr, false);
    EXPECT_TRUE(manifest.is_object()) << entry.path();
    if (manifest.is_object()) files[manifest.at("name").get<std::string>()] = manifest;
  }
  EXPECT_FALSE(files.empty()) << folder;
  return files;
}

// The permissions each manifest file stands for: an allow- and a deny- permission per command,
// named after it, and the permissions the file writes out (scopes only).
struct FilePermission {
  // For a command permission, exactly one of allowed and denied holds the command. Extra
  // permissions read from the file set only allowed_scope.
  std::vector<std::string> allowed, denied;
  std::optional<nlohmann::json> allowed_scope;
};

std::string dashed(std::string command) {
  // Permission ids use dashes where command names use underscores: "debug_log" gives
  // "allow-debug-log" and "deny-debug-log".
  std::replace(command.begin(), command.end(), '_', '-');
  return command;
}

std::map<std::string, FilePermission> file_permissions(const nlohmann::json& manifest) {
  std::map<std::string, FilePermission> permissions;
  for (const std::string& command : manifest.at("commands").get<std::vector<std::string>>()) {
    permissions["allow-" + dashed(command)].allowed = {command};
    permissions["deny-" + dashed(command)].denied = {command};
  }
  // An extra entry whose id matches a command permission adds its scope to that entry instead of
  // replacing it. A manifest without "permissions" adds none.
  for (const nlohmann::json& extra : manifest.value("permissions", nlohmann::json::array()))
    permissions[extra.at("id").get<std::string>()].allowed_scope = extra.at("allow");
  return permissions;
}

TEST(PermissionManifests, HoldEveryPermissionOfTheFilesAndNothingElse) {
  const std::map<std::string, nlohmann::json> files = manifest_files();
  const appshell::PermissionManifests& manifests = record().permission_manifests;
  std::vector<std::string> file_names, built_names;
  // Maps iterate in key order, so comparing the two name lists checks that both sides hold the
  // same names with no extras.
  for (const auto& [name, file] : files) file_names.push_back(name);
  for (const auto& [name, manifest] : manifests) built_names.push_back(name);
  EXPECT_EQ(built_names, file_names);

  for (const auto& [name, file] : files) {
    SCOPED_TRACE(name);
    auto found = manifests.find(name);
    // A missing manifest has already failed the name comparison, so it is skipped here rather than
    // failing again for each permission.
    if (found == manifests.end()) continue;
    const appshell::PermissionManifest& manifest = found->second;
    const std::map<std::string, FilePermission> expected = file_permissions(file);
    std::vector<std::string> expected_ids, built_ids;
    for (const auto& [id, permission] : expected) expected_ids.push_back(id);
    for (const auto& [id, permission] : manifest.permissions) built_ids.push_back(id);
    EXPECT_EQ(built_ids, expected_ids);
    for (const auto& [id, permission] : manifest.permissions) {
      EXPECT_EQ(id, permission.id);
      // Built permissions are expected to carry no description and no denied scope.
      EXPECT_FALSE(permission.description.has_value()) << id;
      auto wanted = expected.find(id);
      if (wanted == expected.end()) continue;
      EXPECT_EQ(permission.allowed_commands, wanted->second.allowed) << id;
      EXPECT_EQ(permission.denied_commands, wanted->second.denied) << id;
      EXPECT_FALSE(permission.denied_scope.has_value()) << id;
      ASSERT_EQ(permission.allowed_scope.has_value(), wanted->second.allowed_scope.has_value())
          << id;
      if (!permission.allowed_scope) continue;
      // The scope values are turned back into plain JSON so they compare with the file's "allow"
      // array as a whole, order included.
      nlohmann::json scope = nlohmann::json::array();
      for (const appshell::JsonValue& value : *permission.allowed_scope)
        scope.push_back(value.get());
      EXPECT_EQ(scope, *wanted->second.allowed_scope) << id;
    }
    // Only the file's "default" list becomes a set, with id "default" and an empty description. No
    // other named sets are expected.
    EXPECT_TRUE(manifest.sets.empty());
    ASSERT_EQ(manifest.default_set.has_value(), file.contains("default"));
    if (manifest.default_set) {
      EXPECT_EQ(manifest.default_set->id, "default");
      EXPECT_EQ(manifest.default_set->description, "");
      EXPECT_EQ(manifest.default_set->members, file.at("default").get<std::vector<std::string>>());
    }
  }
}

TEST(PermissionManifests, DefaultSetsKeepTheirWrittenOrder) {
  const appshell::PermissionManifests& m = record().permission_manifests;
  EXPECT_FALSE(m.at("__app-acl__").default_set.has_value());
  EXPECT_EQ(m.at("__app-acl__").permissions.size(), 6u);
  EXPECT_TRUE(m.at("core").permissions.empty());
  EXPECT_EQ(m.at("core").default_set->members,
            (std::vector<std::string>{
                "core:path:default", "core:event:default", "core:window:default",
                "core:webview:default", "core:app:default", "core:image:default",
                "core:resources:default", "core:menu:default", "core:tray:default"}));
  // Default-set members keep their written order ("allow-new" first), while permissions are keyed
  // in sorted order, so "allow-append" leads there.
  EXPECT_EQ(m.at("core:menu").default_set->members.front(), "allow-new");
  EXPECT_EQ(m.at("core:menu").permissions.begin()->first, "allow-append");
  EXPECT_EQ(
      m.at("core:app").default_set->members,
      (std::vector<std::string>{"allow-version", "allow-name", "allow-appshell-version",
                                "allow-identifier", "allow-bundle-type", "allow-register-listener",
                                "allow-remove-listener", "allow-supports-multiple-windows"}));
  // This permission is scope-only: it has no commands and four allowed values, and it has no deny-
  // counterpart because only commands produce those.
  const appshell::Permission& urls = m.at("opener").permissions.at("allow-default-urls");
  EXPECT_TRUE(urls.allowed_commands.empty());
  ASSERT_TRUE(urls.allowed_scope.has_value());
  EXPECT_EQ(urls.allowed_scope->size(), 4u);
  EXPECT_EQ(m.at("opener").permissions.count("deny-default-urls"), 0u);
}

TEST(PermissionManifests, ASetNameSplitsAtItsLastColon) {
  // Every member of core's default set names a set of another manifest: manifest, colon, id.
  for (const std::string& member : record().permission_manifests.at("core").default_set->members) {
    // Splitting at the last colon turns "core:path:default" into manifest "core:path" and set
    // "default". Splitting at the first colon would give "core" and "path:default".
    size_t colon = member.rfind(':');
    std::string manifest = member.substr(0, colon), set = member.substr(colon + 1);
    EXPECT_EQ(set, "default") << member;
    ASSERT_TRUE(record().permission_manifests.count(manifest)) << member;
  }
  EXPECT_TRUE(record().permission_manifests.at("core:app").default_set.has_value());
}

// What the capabilities file grants, resolved from the manifest files: for each command key,
// its grants in the order the file gives them, each described as text; and the facilities'
// scope values.
struct FileRules {
  // For each command key, one description per grant of each capability that reaches it. A command
  // reached twice lists the grants twice.
  std::map<std::string, std::vector<std::string>> grants;
  std::map<std::string, nlohmann::json> facility_scopes;
};

std::string describe_grant(bool local, const std::string& pattern,
                           const std::vector<std::string>& windows) {
  std::string text = local ? "local" : "remote " + pattern;
  for (const std::string& window : windows) text += " " + window;
  return text;
}

std::string describe_grant(const appshell::CommandGrant& grant) {
  bool local = grant.caller == appshell::CommandGrant::Caller::local;
  // A remote grant without a pattern reads "remote " with nothing after it, which matches no
  // expected description.
  return describe_grant(local, grant.url_pattern ? grant.url_pattern->text : "",
                        labels(grant.window_patterns));
}

// The service's origin as a remote pattern, with or without a leading "www." on its host.
std::string origin_pattern(bool without_www) {
  std::string origin(kServiceOrigin);
  if (size_t www = origin.find("://www."); without_www && www != std::string::npos)
    origin.erase(www + 3, 4);
  return origin + "/*";
}

class FileResolver {
 public:
  explicit FileResolver(std::map<std::string, nlohmann::json> files) : files_(std::move(files)) {}

  // Adds what a permission or set name stands for: its commands under their keys, with
  // `grants`, and its scope values under its facility. A name is split at its last colon; one
  // without a colon belongs to `manifest`.
  void resolve(const std::string& name, const std::string& manifest,
               const std::vector<std::string>& grants, FileRules& out) const {
    // A name without a colon stays in `manifest` under its full text; for example,
    // "allow-debug-log" resolves in "__app-acl__".
    std::string in = manifest, id = name;
    if (size_t colon = name.rfind(':'); colon != std::string::npos) {
      in = name.substr(0, colon);
      id = name.substr(colon + 1);
    }
    ASSERT_TRUE(files_.count(in)) << name;
    const nlohmann::json& file = files_.at(in);
    // A "default" id expands into the file's default members, each resolved again against this
    // manifest. A member with its own colon moves to another manifest, as core's members do.
    if (id == "default") {
      for (const std::string& member : file.at("default").get<std::vector<std::string>>())
        resolve(member, in, grants, out);
      return;
    }
    // The "core:" prefix is dropped for the facility name: "core:window" becomes "window", and
    // other names are kept as they are.
    std::string facility = in.starts_with("core:") ? in.substr(5) : in;
    std::map<std::string, FilePermission> permissions = file_permissions(file);
    ASSERT_TRUE(permissions.count(id)) << name;
    for (const std::string& command : permissions.at(id).allowed) {
      // The application's own commands keep their bare name. Others are keyed
      // "plugin:<facility>|<command>", so "title" in "core:window" becomes "plugin:window|title".
      std::string key = in == "__app-acl__" ? command : "plugin:" + facility + "|" + command;
      std::vector<std::string>& row = out.grants[key];
      // All of the capability's grants are appended, so a command reached from several
      // capabilities lists their grants in capability order.
      row.insert(row.end(), grants.begin(), grants.end());
    }
    if (const auto& scope = permissions.at(id).allowed_scope) {
      nlohmann::json& values = out.facility_scopes[facility];
      // The first scope for a facility turns its null entry into an array. Values are then merged
      // without duplicates, in first-seen order.
      if (values.is_null()) values = nlohmann::json::array();
      for (const nlohmann::json& value : *scope)
        if (std::find(values.begin(), values.end(), value) == values.end()) values.push_back(value);
    }
  }

 private:
  std::map<std::string, nlohmann::json> files_;
};

FileRules file_rules() {
  std::ifstream file(std::string(KIRVA_CONFIG_DIR) + "/capabilities.json");
  EXPECT_TRUE(file) << "capabilities.json";
  const nlohmann::json capabilities = nlohmann::json::parse(file, nullptr, false);
  FileResolver resolver(manifest_files());
  FileRules rules;
  for (const nlohmann::json& capability : capabilities.at("capabilities")) {
    const auto windows = capability.at("windows").get<std::vector<std::string>>();
    std::vector<std::string> grants;
    // Within one capability, the local grant comes before the remote ones.
    if (capability.value("local", false)) grants.push_back(describe_grant(true, "", windows));
    for (std::string pattern :
         capability.value("remote", nlohmann::json::array()).get<std::vector<std::string>>()) {
      if (pattern == "${KIRVA_WEB_ORIGIN_PATTERN}") pattern = origin_pattern(false);
      if (pattern == "${KIRVA_WEB_ORIGIN_PATTERN_WITHOUT_WWW}") pattern = origin_pattern(true);
      grants.push_back(describe_grant(false, pattern, windows));
    }
    for (const std::string& name : capability.at("permissions").get<std::vector<std::string>>())
      resolver.resolve(name, "__app-acl__", grants, rules);
  }
  return rules;
}

TEST(AccessRules, HoldEveryGrantOfTheCapabilitiesAndNothingElse) {
  const FileRules expected = file_rules();
  ASSERT_FALSE(expected.grants.empty());
  const appshell::AccessRules& rules = record().access_rules;
  EXPECT_TRUE(rules.app_rules_present);
  // The built rules should hold allowed grants only, with no denied grants and no per-grant
  // scopes.
  EXPECT_TRUE(rules.denied_grants.empty());
  EXPECT_TRUE(rules.grant_scopes.empty());

  std::map<std::string, std::vector<std::string>> built;
  for (const auto& [key, list] : rules.allowed_grants) {
    for (const appshell::CommandGrant& grant : list) {
      built[key].push_back(describe_grant(grant));
      // Each grant is also expected to have no webview patterns and no scope reference.
      EXPECT_TRUE(grant.webview_patterns.empty()) << key;
      EXPECT_FALSE(grant.scope_ref.has_value()) << key;
    }
  }
  EXPECT_EQ(built, expected.grants);

  std::map<std::string, nlohmann::json> scopes;
  for (const auto& [facility, scope] : rules.facility_scopes) {
    // The chained assignment resets the facility's entry to an empty array and binds `values` to
    // it in one step.
    nlohmann::json& values = scopes[facility] = nlohmann::json::array();
    for (const appshell::JsonValue& value : scope.allowed_values) values.push_back(value.get());
    EXPECT_TRUE(scope.denied_values.empty()) << facility;
  }
  EXPECT_EQ(scopes, expected.facility_scopes);

  // Keys in byte order: the application's own commands first, then the facilities' by name.
  auto it = rules.allowed_grants.begin();
  // Byte order puts "debug_" keys before "plugin:" keys ('d' < 'p'). It also puts
  // "plugin:window-state|" before "plugin:window|", because '-' precedes '|'.
  EXPECT_EQ((it++)->first, "debug_clear");
  EXPECT_EQ((it++)->first, "debug_log");
  EXPECT_EQ((it++)->first, "debug_read");
  EXPECT_EQ(it->first, "plugin:app|appshell_version");
  EXPECT_LT(rules.allowed_grants.find("plugin:window-state|filename")->first,
            rules.allowed_grants.find("plugin:window|title")->first);
}

TEST(AccessRules, DebugLogHasItsFiveGrantsInOrder) {
  const std::vector<appshell::CommandGrant>& grants =
      record().access_rules.allowed_grants.at("debug_log");
  ASSERT_EQ(grants.size(), 5u);
  // The local grant comes first, then four remote grants in the capability file's order.
  EXPECT_EQ(grants[0].caller, appshell::CommandGrant::Caller::local);
  std::vector<std::string> patterns;
  for (size_t i = 1; i < grants.size(); ++i) {
    EXPECT_EQ(grants[i].caller, appshell::CommandGrant::Caller::remote);
    ASSERT_TRUE(grants[i].url_pattern.has_value());
    patterns.push_back(grants[i].url_pattern->text);
  }
  for (const auto& grant : grants) {
    EXPECT_EQ(labels(grant.window_patterns), std::vector<std::string>{"main"});
    EXPECT_TRUE(grant.webview_patterns.empty());
  }
  EXPECT_EQ(patterns[0], std::string(kServiceOrigin) + "/*");
  EXPECT_EQ(patterns[2], "http://localhost:5173/*");
  EXPECT_EQ(patterns[3], "http://127.0.0.1:5173/*");
  // The service's origin with a leading "www." removed from its host, when it has one.
  std::string bare(kServiceOrigin);
  if (size_t www = bare.find("://www."); www != std::string::npos) bare.erase(www + 3, 4);
  EXPECT_EQ(patterns[1], bare + "/*");
}

}  // namespace
}  // namespace kirva_desktop_lib::context
