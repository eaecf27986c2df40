// Canonicalisation of URL pattern component text through the URL parser: fixed text of a pattern
// and the members of an init dictionary are brought to the form the URL parser gives them, so
// that they compare with the components of parsed URLs.
#pragma once

#include <string>
#include <string_view>

#include "urlkit/url_pattern.h"

namespace urlkit::pattern_detail {

PatternResult<std::string> canonicalize_protocol(std::string_view value);
PatternResult<std::string> canonicalize_username(std::string_view value);
PatternResult<std::string> canonicalize_password(std::string_view value);
// Hostnames and ports read as those of `protocol` ("" when unknown: then the hostname is read as
// a special URL's host and no port is a default port).
PatternResult<std::string> canonicalize_hostname(std::string_view value,
                                                 std::string_view protocol = "");
PatternResult<std::string> canonicalize_ipv6_hostname(std::string_view value);
PatternResult<std::string> canonicalize_port(std::string_view value,
                                             std::string_view protocol = "");
PatternResult<std::string> canonicalize_pathname(std::string_view value);
PatternResult<std::string> canonicalize_opaque_pathname(std::string_view value);
PatternResult<std::string> canonicalize_search(std::string_view value);
PatternResult<std::string> canonicalize_hash(std::string_view value);

// The same functions as encoding callbacks of the pattern parser (no protocol known).
PatternResult<std::string> encode_hostname(std::string_view value);
PatternResult<std::string> encode_port(std::string_view value);

}  // namespace urlkit::pattern_detail
