// The lookup of one call in the access rules: denied rows first (caller only), then the allowed
// grants whose caller and labels match, in stored order.
#include <algorithm>
#include <string>

#include "bridge/find_grants.h"

namespace appshell {
namespace {

bool caller_matches(const CommandGrant& grant, const Caller& caller) {
  if (grant.caller == CommandGrant::Caller::local) return caller.local;
  return !caller.local && grant.url_pattern && grant.url_pattern->matches(caller.address);
}

bool any_matches(const std::vector<LabelPattern>& patterns, std::string_view label) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const LabelPattern& pattern) { return pattern.matches(label); });
}

}  // namespace

std::vector<CommandGrant> find_grants(const AccessRules& rules, std::string_view command,
                                      std::string_view window_label, std::string_view webview_label,
                                      const Caller& caller) {
  const std::string key(command);
  if (auto denied = rules.denied_grants.find(key); denied != rules.denied_grants.end()) {
    for (const CommandGrant& grant : denied->second)
      if (caller_matches(grant, caller)) return {};
  }
  std::vector<CommandGrant> found;
  auto allowed = rules.allowed_grants.find(key);
  if (allowed == rules.allowed_grants.end()) return found;
  for (const CommandGrant& grant : allowed->second) {
    if (!caller_matches(grant, caller)) continue;
    // A grant with both pattern lists empty names no window, and so admits nothing.
    if (any_matches(grant.webview_patterns, webview_label) ||
        any_matches(grant.window_patterns, window_label))
      found.push_back(grant);
  }
  return found;
}

}  // namespace appshell
