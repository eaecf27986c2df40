// urlkit: the WHATWG URL Pattern Standard (https://urlpattern.spec.whatwg.org/).
//
// A UrlPattern is compiled once (tokenizer, part lists, one regular expression per component,
// canonicalisation of fixed text through the URL parser) and then matched many times; matching
// never recompiles. Compile errors are values, never exceptions.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "urlkit/expected.h"

namespace urlkit {

// The URLPatternInit dictionary: an absent member is std::nullopt.
struct UrlPatternInit {
  std::optional<std::string> protocol, username, password, hostname, port, pathname, search, hash,
      base_url;
};

struct UrlPatternOptions {
  bool ignore_case = false;
};

enum class UrlPatternErrorKind : uint8_t {
  invalid_pattern,    // the pattern syntax is wrong (tokenizer or part-list parser)
  invalid_regexp,     // a custom regular expression group does not compile
  invalid_component,  // a fixed part or an init member fails the URL parser's canonicalisation
  invalid_base_url,   // the base URL does not parse
  missing_base_url,   // a constructor string without protocol and without base URL
};

struct UrlPatternError {
  UrlPatternErrorKind kind;
  std::string message;
};

// A value or a UrlPatternError.
template <typename T>
using PatternResult = Expected<T, UrlPatternError>;

enum class UrlPatternComponent : uint8_t {
  protocol,
  username,
  password,
  hostname,
  port,
  pathname,
  search,
  hash,
};
inline constexpr int kUrlPatternComponentCount = 8;

// One component of a match: the canonical input and the groups in pattern order. A group that
// did not participate in the match (an optional part that was absent) has no value.
struct UrlPatternComponentResult {
  std::string input;
  std::vector<std::pair<std::string, std::optional<std::string>>> groups;
};

using UrlPatternInput = std::variant<std::string, UrlPatternInit>;

struct UrlPatternMatch {
  std::vector<UrlPatternInput> inputs;  // the input, then the base URL when one was given
  UrlPatternComponentResult protocol, username, password, hostname, port, pathname, search, hash;

  const UrlPatternComponentResult& component(UrlPatternComponent c) const;
};

// "Parse a constructor string": splits a constructor string into its components without
// compiling them, so that a caller can apply defaults of its own. `base_url`, when given, is
// stored in the result's base_url.
PatternResult<UrlPatternInit> parse_constructor_string(
    std::string_view input, std::optional<std::string_view> base_url = std::nullopt);

namespace pattern_detail {
struct CompiledPattern;
}

class UrlPattern {
 public:
  // "Create a URLPattern" from a constructor string, with an optional base URL.
  static PatternResult<UrlPattern> compile(std::string_view constructor_string,
                                           std::optional<std::string_view> base_url = std::nullopt,
                                           UrlPatternOptions options = {});
  // "Create a URLPattern" from a URLPatternInit (its base_url member is the base URL).
  static PatternResult<UrlPattern> compile(const UrlPatternInit& init,
                                           UrlPatternOptions options = {});

  // The components' normalised pattern strings.
  const std::string& protocol() const;
  const std::string& username() const;
  const std::string& password() const;
  const std::string& hostname() const;
  const std::string& port() const;
  const std::string& pathname() const;
  const std::string& search() const;
  const std::string& hash() const;
  const std::string& component(UrlPatternComponent c) const;

  // True when any component holds a custom regular expression group.
  bool has_regexp_groups() const;

  // "test": a URL string (resolved against base_url when given) or an init dictionary. An input
  // or base that does not parse does not match.
  bool test(std::string_view input, std::optional<std::string_view> base_url = std::nullopt) const;
  bool test(const UrlPatternInit& input) const;

  // "exec": like test, with the match result.
  std::optional<UrlPatternMatch> exec(
      std::string_view input, std::optional<std::string_view> base_url = std::nullopt) const;
  std::optional<UrlPatternMatch> exec(const UrlPatternInit& input) const;

  // Orders two patterns by one component: fixed text before regular expressions before segment
  // wildcards before full wildcards, required before optional parts; -1, 0 or 1.
  static int compare_component(UrlPatternComponent component, const UrlPattern& left,
                               const UrlPattern& right);

  // Builds a component string from named group values. Only patterns of fixed text and named
  // segment wildcards without modifiers can be generated; anything else, a missing group, or a
  // value that the component's canonicalisation changes into something the wildcard does not
  // match, is an error.
  PatternResult<std::string> generate(
      UrlPatternComponent component,
      const std::vector<std::pair<std::string, std::string>>& groups) const;

 private:
  explicit UrlPattern(std::shared_ptr<const pattern_detail::CompiledPattern> compiled)
      : compiled_(std::move(compiled)) {}
  std::shared_ptr<const pattern_detail::CompiledPattern> compiled_;
};

}  // namespace urlkit
