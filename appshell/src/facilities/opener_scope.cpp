/*
 * Decides whether the opener may open an address, optionally with a named application.
 * opener_scope gathers the allow and deny entries of the scopes the call's grants refer to, then
 * the opener facility's own scope; opener_scope_allows refuses on any deny match and otherwise
 * needs an allow match. Each entry is a JSON object whose "url" is a glob pattern and whose
 * optional "app" names the application.
 */
#include "facilities/opener_scope.h"

#include <fnmatch.h>

#include <algorithm>

#include <nlohmann/json.hpp>

namespace appshell {
namespace {

bool value_matches(const nlohmann::json& value, std::string_view url,
                   std::optional<std::string_view> app) {
  // An entry that is not an object with a string "url" never matches, for allowing or denying.
  if (!value.is_object() || !value.contains("url") || !value.at("url").is_string()) return false;
  const std::string& pattern = value.at("url").get_ref<const std::string&>();
  // fnmatch without flags lets "*" run over "/"; texts with a NUL match nothing.
  if (url.find('\0') != std::string_view::npos) return false;
  if (fnmatch(pattern.c_str(), std::string(url).c_str(), 0) != 0) return false;
  // An entry without "app" matches only when no application was asked for; with "app" it matches
  // only that exact name, and a non-string "app" matches nothing.
  if (!value.contains("app")) return !app;
  const nlohmann::json& named = value.at("app");
  return app && named.is_string() && named.get_ref<const std::string&>() == *app;
}

bool any_matches(const std::vector<JsonValue>& values, std::string_view url,
                 std::optional<std::string_view> app) {
  return std::any_of(values.begin(), values.end(),
                     [&](const JsonValue& value) { return value_matches(value.get(), url, app); });
}

void append(ScopeRules& into, const ScopeRules& from) {
  into.allowed_values.insert(into.allowed_values.end(), from.allowed_values.begin(),
                             from.allowed_values.end());
  into.denied_values.insert(into.denied_values.end(), from.denied_values.begin(),
                            from.denied_values.end());
}

}  // namespace

bool opener_scope_allows(const ScopeRules& scope, std::string_view url,
                         std::optional<std::string_view> app) {
  // Deny wins: an address matching both lists is refused, and an empty scope allows nothing.
  if (any_matches(scope.denied_values, url, app)) return false;
  return any_matches(scope.allowed_values, url, app);
}

ScopeRules opener_scope(const AccessRules& rules, const std::vector<CommandGrant>& grants) {
  ScopeRules scope;
  for (const CommandGrant& grant : grants) {
    // Grants without a scope reference add nothing, and a reference to an unknown scope is
    // skipped.
    if (!grant.scope_ref) continue;
    if (auto found = rules.grant_scopes.find(*grant.scope_ref); found != rules.grant_scopes.end())
      append(scope, found->second);
  }
  // The facility's own scope is added after the grant scopes; as any match decides, their order
  // does not change the result.
  if (auto found = rules.facility_scopes.find("opener"); found != rules.facility_scopes.end())
    append(scope, found->second);
  return scope;
}

std::string opener_refusal(std::string_view url, std::optional<std::string_view> app) {
  std::string text = "Not allowed to open url " + std::string(url);
  // The application is named in the refusal only when one was asked for.
  if (app) text += " with " + std::string(*app);
  return text;
}

}  // namespace appshell
