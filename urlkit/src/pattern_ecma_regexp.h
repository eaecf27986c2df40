// Reads an ECMAScript regular expression as a RegExp with the "v" flag would (rejecting what
// that syntax rejects) and writes the same expression in ICU's regular expression syntax.
// Capture groups keep their numbers; named groups become numbered groups.
#pragma once

#include <string>
#include <string_view>

#include "urlkit/url_pattern.h"

namespace urlkit::pattern_detail {

// Capturing groups in an ECMAScript regular expression (named ones included).
size_t count_capturing_groups(std::string_view source);

PatternResult<std::string> translate_ecma_regexp(std::string_view source);

}  // namespace urlkit::pattern_detail
