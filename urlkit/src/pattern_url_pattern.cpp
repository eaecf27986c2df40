// UrlPattern: "create a URLPattern", the component getters, and "match" for test and exec.
#include <array>

#include "pattern_canonicalize.h"
#include "pattern_compiled.h"
#include "pattern_init.h"
#include "urlkit/url.h"
#include "urlkit/url_pattern.h"

namespace urlkit {
namespace {

using pattern_detail::CompiledPattern;
using pattern_detail::Component;
using pattern_detail::InitType;

// Lists the components in the order of their enumerator values, so a loop over this list can index
// per-component arrays by static_cast<size_t>(c).
constexpr std::array kComponents = {
    UrlPatternComponent::protocol, UrlPatternComponent::username, UrlPatternComponent::password,
    UrlPatternComponent::hostname, UrlPatternComponent::port,     UrlPatternComponent::pathname,
    UrlPatternComponent::search,   UrlPatternComponent::hash,
};

std::optional<std::string>& member(UrlPatternInit& init, UrlPatternComponent c) {
  switch (c) {
    case UrlPatternComponent::protocol:
      return init.protocol;
    case UrlPatternComponent::username:
      return init.username;
    case UrlPatternComponent::password:
      return init.password;
    case UrlPatternComponent::hostname:
      return init.hostname;
    case UrlPatternComponent::port:
      return init.port;
    case UrlPatternComponent::pathname:
      return init.pathname;
    case UrlPatternComponent::search:
      return init.search;
    case UrlPatternComponent::hash:
      // Breaking out of the switch and returning after it means every value, including an
      // out-of-range one, yields a reference.
      break;
  }
  return init.hash;
}

// "Hostname pattern is an IPv6 address".
bool is_ipv6_hostname_pattern(std::string_view input) {
  // A pattern such as "[::1]" or an escaped "\[" or grouped "{[" at the start is treated as an
  // IPv6 literal. A single character can never be one.
  if (input.size() < 2) return false;
  return input[0] == '[' || ((input[0] == '{' || input[0] == '\\') && input[1] == '[');
}

// The eight component strings that a match compares, from a URL string or an init dictionary.
using ComponentInputs = std::array<std::string, kUrlPatternComponentCount>;

// Parses the base first and then the input against it. A base that fails to parse makes the whole
// input unmatchable rather than being ignored.
std::optional<ComponentInputs> inputs_from_url(std::string_view input,
                                               std::optional<std::string_view> base_url) {
  std::optional<Url> base;
  if (base_url) {
    base = Url::parse(*base_url);
    if (!base) return std::nullopt;
  }
  std::optional<Url> url = Url::parse(input, base ? &*base : nullptr);
  if (!url) return std::nullopt;
  // An absent query or fragment and an empty one both become "", because a component pattern only
  // sees strings.
  return ComponentInputs{std::string(url->scheme()),
                         std::string(url->username()),
                         std::string(url->password()),
                         std::string(url->hostname()),
                         std::string(url->port()),
                         std::string(url->pathname()),
                         std::string(url->query().value_or("")),
                         std::string(url->fragment().value_or(""))};
}

std::optional<ComponentInputs> inputs_from_init(const UrlPatternInit& input) {
  // Runs the init through process_init in URL mode. Components the caller left out then come back
  // absent and are compared as "".
  auto processed = pattern_detail::process_init(input, InitType::url);
  if (!processed) return std::nullopt;
  ComponentInputs inputs;
  for (UrlPatternComponent c : kComponents) {
    inputs[static_cast<size_t>(c)] = member(*processed, c).value_or("");
  }
  return inputs;
}

// Stops at the first component that does not match, so later components are not evaluated.
bool all_match(const CompiledPattern& pattern, const ComponentInputs& inputs) {
  for (UrlPatternComponent c : kComponents) {
    if (!pattern_detail::component_matches(pattern[c], inputs[static_cast<size_t>(c)])) {
      return false;
    }
  }
  return true;
}

std::optional<UrlPatternMatch> match(const CompiledPattern& pattern, const ComponentInputs& inputs,
                                     std::vector<UrlPatternInput> echoed) {
  UrlPatternMatch result;
  // Stores the caller's inputs in the result unchanged, so an exec result reports what it was
  // called with.
  result.inputs = std::move(echoed);
  // These pointers are indexed by enumerator value, so their order must follow the order of
  // kComponents.
  std::array<UrlPatternComponentResult*, kUrlPatternComponentCount> targets = {
      &result.protocol, &result.username, &result.password, &result.hostname,
      &result.port,     &result.pathname, &result.search,   &result.hash};
  for (UrlPatternComponent c : kComponents) {
    const auto i = static_cast<size_t>(c);
    auto component = pattern_detail::match_component(pattern[c], inputs[i]);
    // One failing component discards the partly filled result, so no partial match is ever
    // returned.
    if (!component) return std::nullopt;
    *targets[i] = std::move(*component);
  }
  return result;
}

}  // namespace

const UrlPatternComponentResult& UrlPatternMatch::component(UrlPatternComponent c) const {
  const std::array<const UrlPatternComponentResult*, kUrlPatternComponentCount> all = {
      &protocol, &username, &password, &hostname, &port, &pathname, &search, &hash};
  return *all[static_cast<size_t>(c)];
}

PatternResult<UrlPattern> UrlPattern::compile(std::string_view constructor_string,
                                              std::optional<std::string_view> base_url,
                                              UrlPatternOptions options) {
  // Errors from parsing the constructor string propagate as they are.
  auto init = parse_constructor_string(constructor_string, base_url);
  if (!init) return init.error();
  // If the string yields no protocol and no base was given, the pattern has no scheme to start
  // from. That case is reported as missing_base_url.
  if (!base_url && !init->protocol) {
    return UrlPatternError{UrlPatternErrorKind::missing_base_url,
                           "a relative constructor string needs a base URL"};
  }
  return compile(*init, options);
}

PatternResult<UrlPattern> UrlPattern::compile(const UrlPatternInit& init,
                                              UrlPatternOptions options) {
  // Pattern mode of process_init. Afterwards each component left absent is given the pattern "*".
  auto processed = pattern_detail::process_init(init, InitType::pattern);
  if (!processed) return processed.error();
  for (UrlPatternComponent c : kComponents) {
    if (!member(*processed, c)) member(*processed, c) = "*";
  }
  // If the protocol is a special scheme written literally, a port equal to its default is emptied.
  // For example, "https" with "443" becomes "", because a parsed https URL reports an empty port
  // and would otherwise never match.
  if (is_special_scheme(*processed->protocol)) {
    const std::optional<uint16_t> port = default_port(*processed->protocol);
    if (port && *processed->port == std::to_string(*port)) processed->port = "";
  }
  using namespace pattern_detail;
  // ignore_case is applied only to the pathname, search and hash options. Protocol, username,
  // password and port use default_options() unchanged, and hostname uses hostname_options().
  PatternOptions with_case = default_options();
  with_case.ignore_case = options.ignore_case;
  PatternOptions path_options = pathname_options();
  path_options.ignore_case = options.ignore_case;

  auto compiled = std::make_shared<CompiledPattern>();
  // Stores a compiled component and returns its error, if any. Chaining calls with || stops at the
  // first component that fails to compile.
  auto set = [&](UrlPatternComponent c, PatternResult<Component> component) {
    if (!component) return std::optional<UrlPatternError>(component.error());
    compiled->components[static_cast<size_t>(c)] = std::move(*component);
    return std::optional<UrlPatternError>();
  };
  std::optional<UrlPatternError> error;
  // Chooses the IPv6 canonicalizer for bracketed hostnames and domain encoding for the rest.
  const bool ipv6 = is_ipv6_hostname_pattern(*processed->hostname);
  if ((error = set(
           UrlPatternComponent::protocol,
           compile_component(*processed->protocol, canonicalize_protocol, default_options()))) ||
      (error = set(
           UrlPatternComponent::username,
           compile_component(*processed->username, canonicalize_username, default_options()))) ||
      (error = set(
           UrlPatternComponent::password,
           compile_component(*processed->password, canonicalize_password, default_options()))) ||
      (error = set(UrlPatternComponent::hostname,
                   compile_component(*processed->hostname,
                                     ipv6 ? canonicalize_ipv6_hostname : encode_hostname,
                                     hostname_options()))) ||
      (error = set(UrlPatternComponent::port,
                   compile_component(*processed->port, encode_port, default_options())))) {
    return *error;
  }
  // The pathname canonicalizer depends on whether the compiled protocol pattern matches a special
  // scheme. That is why the protocol must be compiled before this second group.
  const bool special = matches_special_scheme((*compiled)[UrlPatternComponent::protocol]);
  if ((error = set(
           UrlPatternComponent::pathname,
           special ? compile_component(*processed->pathname, canonicalize_pathname, path_options)
                   : compile_component(*processed->pathname, canonicalize_opaque_pathname,
                                       with_case))) ||
      (error = set(UrlPatternComponent::search,
                   compile_component(*processed->search, canonicalize_search, with_case))) ||
      (error = set(UrlPatternComponent::hash,
                   compile_component(*processed->hash, canonicalize_hash, with_case)))) {
    return *error;
  }
  // The compiled components are held behind a shared pointer, and the getters and matchers read
  // them through compiled_.
  return UrlPattern(std::move(compiled));
}

// Returns the component's pattern_string as built during compilation.
const std::string& UrlPattern::component(UrlPatternComponent c) const {
  return (*compiled_)[c].pattern_string;
}
const std::string& UrlPattern::protocol() const {
  return component(UrlPatternComponent::protocol);
}
const std::string& UrlPattern::username() const {
  return component(UrlPatternComponent::username);
}
const std::string& UrlPattern::password() const {
  return component(UrlPatternComponent::password);
}
const std::string& UrlPattern::hostname() const {
  return component(UrlPatternComponent::hostname);
}
const std::string& UrlPattern::port() const {
  return component(UrlPatternComponent::port);
}
const std::string& UrlPattern::pathname() const {
  return component(UrlPatternComponent::pathname);
}
const std::string& UrlPattern::search() const {
  return component(UrlPatternComponent::search);
}
const std::string& UrlPattern::hash() const {
  return component(UrlPatternComponent::hash);
}

// True if any one of the eight components reported regexp groups.
bool UrlPattern::has_regexp_groups() const {
  for (const Component& c : compiled_->components) {
    if (c.has_regexp_groups) return true;
  }
  return false;
}

// An input or base that does not parse gives false rather than an error.
bool UrlPattern::test(std::string_view input, std::optional<std::string_view> base_url) const {
  auto inputs = inputs_from_url(input, base_url);
  return inputs && all_match(*compiled_, *inputs);
}

bool UrlPattern::test(const UrlPatternInit& input) const {
  auto inputs = inputs_from_init(input);
  return inputs && all_match(*compiled_, *inputs);
}

std::optional<UrlPatternMatch> UrlPattern::exec(std::string_view input,
                                                std::optional<std::string_view> base_url) const {
  auto inputs = inputs_from_url(input, base_url);
  if (!inputs) return std::nullopt;
  // Echoes the input string, followed by the base only when one was passed.
  std::vector<UrlPatternInput> echoed{std::string(input)};
  if (base_url) echoed.emplace_back(std::string(*base_url));
  return match(*compiled_, *inputs, std::move(echoed));
}

std::optional<UrlPatternMatch> UrlPattern::exec(const UrlPatternInit& input) const {
  auto inputs = inputs_from_init(input);
  if (!inputs) return std::nullopt;
  // Echoes the init dictionary itself as the single input.
  return match(*compiled_, *inputs, {input});
}

}  // namespace urlkit
