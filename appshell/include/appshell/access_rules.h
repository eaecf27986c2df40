// The resolved access rules: for each command key, the grants that admit a caller. Resolved at
// build time; the shell only looks rows up.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appshell/json_value.h"

namespace urlkit {
class UrlPattern;
}

namespace appshell {

class PatternMemo;

// A window or webview label pattern with shell-style wildcards, matched against the whole
// label, case-sensitively.
struct LabelPattern {
  std::string text;
  bool matches(std::string_view label) const;
};

// A remote caller pattern, compiled once from its constructor string. It remembers its answers
// by address text (shared by the copies of its grant), so a page calling again is not matched
// again; without a memo every address is matched.
struct RemotePattern {
  std::string text;
  std::shared_ptr<const urlkit::UrlPattern> compiled;
  std::shared_ptr<PatternMemo> memo;
  bool matches(std::string_view address) const;
};

struct CommandGrant {
  enum class Caller { local, remote };
  Caller caller = Caller::local;
  std::optional<RemotePattern> url_pattern;  // remote grants only
  std::vector<LabelPattern> window_patterns;
  std::vector<LabelPattern> webview_patterns;
  std::optional<uint64_t> scope_ref;

  // A grant to the local pages of the windows whose labels match `windows`.
  static CommandGrant for_local(std::vector<LabelPattern> windows);
  // A grant to the remote pages whose address matches `url_pattern`, a pattern constructor
  // string with an absent or empty search and hash, and an absent, empty or "/" path, read as
  // "*". Compiled here, once; a text that does not compile stops the process: the patterns
  // are built in.
  static CommandGrant for_remote(std::string url_pattern, std::vector<LabelPattern> windows);
};

struct ScopeRules {
  std::vector<JsonValue> allowed_values;
  std::vector<JsonValue> denied_values;
};

struct AccessRules {
  bool app_rules_present = true;
  std::map<std::string, std::vector<CommandGrant>> allowed_grants;
  std::map<std::string, std::vector<CommandGrant>> denied_grants;
  std::map<uint64_t, ScopeRules> grant_scopes;
  std::map<std::string, ScopeRules> facility_scopes;
};

// Who is calling: a local page (the local page scheme, the start address's origin, or a custom
// page scheme) or a remote page with its address.
struct Caller {
  bool local = false;
  std::string address;
};

}  // namespace appshell
