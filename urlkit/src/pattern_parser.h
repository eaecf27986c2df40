// "Parse a pattern string": turns one component's pattern text into a part list.
#pragma once

#include <string_view>

#include "pattern_parts.h"

namespace urlkit::pattern_detail {

PatternResult<PartList> parse_pattern_string(std::string_view input, const PatternOptions& options,
                                             EncodingCallback encode);

}  // namespace urlkit::pattern_detail
