// "Process a URLPatternInit": fills an init dictionary from its base URL and canonicalises its
// members (for URLs to match) or keeps them as pattern text (for patterns to compile).
#pragma once

#include "urlkit/url_pattern.h"

namespace urlkit::pattern_detail {

enum class InitType { pattern, url };

// For InitType::url every component of the result starts as "" (the values a match starts
// from); for InitType::pattern they start absent.
PatternResult<UrlPatternInit> process_init(const UrlPatternInit& init, InitType type);

}  // namespace urlkit::pattern_detail
