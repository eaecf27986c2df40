// The permission manifests and the resolved access rules as the configuration carries them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "context/context.h"
#include "context/embedded_pages.h"
#include "context/generated.h"

namespace kirva_desktop_lib::context {
namespace {

const appshell::Context& record() {
  static const appshell::Context context = build_embedded_context(embedded_pages());
  return context;
}

std::vector<std::string> labels(const std::vector<appshell::LabelPattern>& patterns) {
  std::vector<std::string> texts;
  for (const auto& pattern : patterns) texts.push_back(pattern.text);
  return texts;
}

TEST(PermissionManifests, FourteenInByteOrderWith357Permissions) {
  const appshell::PermissionManifests& manifests = record().permission_manifests;
  std::vector<std::string> names;
  size_t permissions = 0;
  for (const auto& [name, manifest] : manifests) {
    names.push_back(name);
    permissions += manifest.permissions.size();
    for (const auto& [id, permission] : manifest.permissions) {
      EXPECT_EQ(id, permission.id);
      EXPECT_FALSE(permission.description.has_value()) << name << " " << id;
    }
    EXPECT_TRUE(manifest.sets.empty()) << name;
    if (manifest.default_set) {
      EXPECT_EQ(manifest.default_set->id, "default");
      EXPECT_EQ(manifest.default_set->description, "");
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{
                       "__app-acl__", "core", "core:app", "core:event", "core:image", "core:menu",
                       "core:path", "core:resources", "core:tray", "core:webview", "core:window",
                       "deep-link", "opener", "window-state"}));
  EXPECT_EQ(permissions, 357u);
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
  EXPECT_EQ(m.at("core:menu").default_set->members.front(), "allow-new");
  EXPECT_EQ(m.at("core:menu").permissions.begin()->first, "allow-append");
  EXPECT_EQ(
      m.at("core:app").default_set->members,
      (std::vector<std::string>{"allow-version", "allow-name", "allow-appshell-version",
                                "allow-identifier", "allow-bundle-type", "allow-register-listener",
                                "allow-remove-listener", "allow-supports-multiple-windows"}));
  const appshell::Permission& urls = m.at("opener").permissions.at("allow-default-urls");
  EXPECT_TRUE(urls.allowed_commands.empty());
  ASSERT_TRUE(urls.allowed_scope.has_value());
  EXPECT_EQ(urls.allowed_scope->size(), 4u);
  EXPECT_EQ(m.at("opener").permissions.count("deny-default-urls"), 0u);
}

TEST(PermissionManifests, ASetNameSplitsAtItsLastColon) {
  // Every member of core's default set names a set of another manifest: manifest, colon, id.
  for (const std::string& member : record().permission_manifests.at("core").default_set->members) {
    size_t colon = member.rfind(':');
    std::string manifest = member.substr(0, colon), set = member.substr(colon + 1);
    EXPECT_EQ(set, "default") << member;
    ASSERT_TRUE(record().permission_manifests.count(manifest)) << member;
  }
  EXPECT_TRUE(record().permission_manifests.at("core:app").default_set.has_value());
}

TEST(AccessRules, HoldExactlyTheRowsInKeyOrder) {
  const appshell::AccessRules& rules = record().access_rules;
  EXPECT_TRUE(rules.app_rules_present);
  EXPECT_TRUE(rules.denied_grants.empty());
  EXPECT_TRUE(rules.grant_scopes.empty());
  EXPECT_EQ(rules.allowed_grants.size(), 101u);
  size_t grants = 0;
  std::map<std::string, int> per_facility;
  for (const auto& [key, list] : rules.allowed_grants) {
    grants += list.size();
    if (key.starts_with("plugin:")) per_facility[key.substr(7, key.find('|') - 7)]++;
    if (key == "debug_log") continue;
    ASSERT_EQ(list.size(), 1u) << key;
    const appshell::CommandGrant& grant = list[0];
    EXPECT_EQ(grant.caller, appshell::CommandGrant::Caller::local) << key;
    EXPECT_EQ(labels(grant.window_patterns), (std::vector<std::string>{"journal", "main"})) << key;
    EXPECT_TRUE(grant.webview_patterns.empty()) << key;
    EXPECT_FALSE(grant.scope_ref.has_value()) << key;
  }
  EXPECT_EQ(grants, 105u);
  auto it = rules.allowed_grants.begin();
  EXPECT_EQ((it++)->first, "debug_clear");
  EXPECT_EQ((it++)->first, "debug_log");
  EXPECT_EQ((it++)->first, "debug_read");
  EXPECT_EQ(it->first, "plugin:app|appshell_version");
  EXPECT_EQ(per_facility, (std::map<std::string, int>{{"app", 8},
                                                      {"deep-link", 1},
                                                      {"event", 4},
                                                      {"image", 5},
                                                      {"menu", 22},
                                                      {"opener", 2},
                                                      {"path", 8},
                                                      {"resources", 1},
                                                      {"tray", 12},
                                                      {"webview", 4},
                                                      {"window-state", 3},
                                                      {"window", 28}}));
  EXPECT_LT(rules.allowed_grants.find("plugin:window-state|filename")->first,
            rules.allowed_grants.find("plugin:window|title")->first);
  ASSERT_EQ(rules.facility_scopes.size(), 1u);
  const appshell::ScopeRules& opener = rules.facility_scopes.at("opener");
  nlohmann::json allowed = nlohmann::json::array();
  for (const appshell::JsonValue& value : opener.allowed_values) allowed.push_back(value.get());
  EXPECT_EQ(allowed,
            nlohmann::json::parse(
                R"([{"url":"mailto:*"},{"url":"tel:*"},{"url":"http://*"},{"url":"https://*"}])"));
  EXPECT_TRUE(opener.denied_values.empty());
}

TEST(AccessRules, DebugLogHasItsFiveGrantsInOrder) {
  const std::vector<appshell::CommandGrant>& grants =
      record().access_rules.allowed_grants.at("debug_log");
  ASSERT_EQ(grants.size(), 5u);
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
