/*
 * Builds the init dictionary that a pattern compiles from or that a URL is matched against. If a
 * base URL is given, it is parsed first. Each component the init leaves out is then taken from the
 * base, but only while the init sets none of the components that outrank it; username and password
 * are inherited only for URL type. Each member the init does set loses its ':', '?' or '#'
 * delimiter and is canonicalised (URL type) or kept as written (pattern type). Protocol is settled
 * first, because hostname, port and pathname canonicalisation depend on it.
 */
#include "pattern_init.h"

#include "pattern_canonicalize.h"
#include "pattern_regexp.h"
#include "urlkit/url.h"

namespace urlkit::pattern_detail {
namespace {

// Base URL text is escaped for pattern type, so characters such as '*' or ':' read as literal text
// and not as pattern syntax; for URL type it is used as is.
std::string process_base_url_string(std::string_view input, InitType type) {
  if (type != InitType::pattern) return std::string(input);
  return escape_pattern_string(input);
}

// A pathname is absolute if it begins with '/'. Pattern text may also begin with an escaped slash
// "\/" or a group "{/", both of which start with a slash once parsed; URL input has no such
// syntax.
bool is_absolute_pathname(std::string_view input, InitType type) {
  if (input.empty()) return false;
  if (input[0] == '/') return true;
  if (type == InitType::url) return false;
  if (input.size() < 2) return false;
  return (input[0] == '\\' || input[0] == '{') && input[1] == '/';
}

// A pattern-type member: kept as written.
PatternResult<std::string> kept(std::string_view value) {
  return std::string(value);
}

}  // namespace

PatternResult<UrlPatternInit> process_init(const UrlPatternInit& init, InitType type) {
  UrlPatternInit result;
  if (type == InitType::url) {
    // URL matching starts every component at "", so a component that is neither given nor
    // inherited matches as empty; pattern members left unset stay absent.
    result.protocol = result.username = result.password = result.hostname = result.port =
        result.pathname = result.search = result.hash = std::string();
  }
  std::optional<Url> base_url;
  if (init.base_url) {
    base_url = Url::parse(*init.base_url);
    if (!base_url) {
      // An unparsable base URL fails the whole init, not just the members it would have supplied.
      return UrlPatternError{UrlPatternErrorKind::invalid_base_url, "invalid base URL"};
    }
    const bool has_protocol = init.protocol.has_value();
    const bool has_hostname = init.hostname.has_value();
    const bool has_port = init.port.has_value();
    const bool has_username = init.username.has_value();
    const bool has_password = init.password.has_value();
    const bool has_pathname = init.pathname.has_value();
    const bool has_search = init.search.has_value();
    if (!has_protocol) result.protocol = process_base_url_string(base_url->scheme(), type);
    if (type != InitType::pattern && !has_protocol && !has_hostname && !has_port && !has_username) {
      result.username = process_base_url_string(base_url->username(), type);
    }
    if (type != InitType::pattern && !has_protocol && !has_hostname && !has_port && !has_username &&
        !has_password) {
      result.password = process_base_url_string(base_url->password(), type);
    }
    if (!has_protocol && !has_hostname) {
      result.hostname = process_base_url_string(base_url->hostname(), type);
    }
    if (!has_protocol && !has_hostname && !has_port) result.port = std::string(base_url->port());
    if (!has_protocol && !has_hostname && !has_port && !has_pathname) {
      result.pathname = process_base_url_string(base_url->pathname(), type);
    }
    if (!has_protocol && !has_hostname && !has_port && !has_pathname && !has_search) {
      result.search = process_base_url_string(base_url->query().value_or(""), type);
    }
    if (!has_protocol && !has_hostname && !has_port && !has_pathname && !has_search && !init.hash) {
      result.hash = process_base_url_string(base_url->fragment().value_or(""), type);
    }
  }
  const bool canonicalize = type == InitType::url;
  // Stores a successful result in target and returns true; on failure it returns false and leaves
  // target untouched.
  auto take = [&](std::optional<std::string>& target, PatternResult<std::string> value) {
    if (!value) return false;
    target = std::move(*value);
    return true;
  };
  // Every member failure is reported with this one kind and message; the canonicaliser's own error
  // is dropped.
  auto invalid = [] {
    return UrlPatternError{UrlPatternErrorKind::invalid_component, "invalid init member"};
  };
  if (init.protocol) {
    std::string_view stripped = *init.protocol;
    if (!stripped.empty() && stripped.back() == ':') stripped.remove_suffix(1);
    if (!take(result.protocol, canonicalize ? canonicalize_protocol(stripped) : kept(stripped))) {
      return invalid();
    }
  }
  if (init.username && !take(result.username, canonicalize ? canonicalize_username(*init.username)
                                                           : kept(*init.username))) {
    return invalid();
  }
  if (init.password && !take(result.password, canonicalize ? canonicalize_password(*init.password)
                                                           : kept(*init.password))) {
    return invalid();
  }
  // Read after protocol is final (given or inherited), so hostname and port are canonicalised for
  // that scheme; it is empty when no protocol is set.
  const std::string protocol = result.protocol.value_or("");
  if (init.hostname &&
      !take(result.hostname, canonicalize ? canonicalize_hostname(*init.hostname, protocol)
                                          : kept(*init.hostname))) {
    return invalid();
  }
  if (init.port && !take(result.port, canonicalize ? canonicalize_port(*init.port, protocol)
                                                   : kept(*init.port))) {
    return invalid();
  }
  if (init.pathname) {
    std::string pathname = *init.pathname;
    // A relative pathname is resolved against the directory of the base path: base "/a/b/c" with
    // "d" gives "/a/b/d". A base with an opaque path, or a base path without any '/', leaves it
    // unchanged.
    if (base_url && !base_url->has_opaque_path() && !is_absolute_pathname(pathname, type)) {
      const std::string base_path = process_base_url_string(base_url->pathname(), type);
      const size_t slash = base_path.rfind('/');
      if (slash != std::string::npos) pathname = base_path.substr(0, slash + 1) + pathname;
    }
    PatternResult<std::string> value = std::move(pathname);
    if (canonicalize) {
      // An empty protocol is treated like a special scheme, so the pathname gets hierarchical
      // rather than opaque canonicalisation.
      value = protocol.empty() || is_special_scheme(protocol)
                  ? canonicalize_pathname(*value)
                  : canonicalize_opaque_pathname(*value);
    }
    if (!take(result.pathname, std::move(value))) return invalid();
  }
  if (init.search) {
    std::string_view stripped = *init.search;
    if (!stripped.empty() && stripped.front() == '?') stripped.remove_prefix(1);
    if (!take(result.search, canonicalize ? canonicalize_search(stripped) : kept(stripped))) {
      return invalid();
    }
  }
  if (init.hash) {
    std::string_view stripped = *init.hash;
    if (!stripped.empty() && stripped.front() == '#') stripped.remove_prefix(1);
    if (!take(result.hash, canonicalize ? canonicalize_hash(stripped) : kept(stripped))) {
      return invalid();
    }
  }
  return result;
}

}  // namespace urlkit::pattern_detail
