// From a part list to the two strings a component keeps: the ECMAScript regular expression that
// matches the component (with its group names) and the normalised pattern string.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pattern_parts.h"

namespace urlkit::pattern_detail {

struct GeneratedRegexp {
  std::string source;  // ECMAScript syntax, as a RegExp with the "v" flag reads it
  std::vector<std::string> names;
  // Capture group index of each name. User regular expressions may hold groups of their own,
  // so a part's group is not always at its position in the name list.
  std::vector<size_t> group_indices;
  // Per name: an optional part without prefix or suffix, "(X)?". ECMAScript never lets an
  // optional iteration match the empty string, so such a group that ICU reports as "" did not
  // take part in the match.
  std::vector<bool> empty_means_absent;
};

std::string escape_regexp_string(std::string_view input);
std::string escape_pattern_string(std::string_view input);
std::string segment_wildcard_regexp(const PatternOptions& options);

GeneratedRegexp generate_regular_expression(const PartList& parts, const PatternOptions& options);
std::string generate_pattern_string(const PartList& parts, const PatternOptions& options);

}  // namespace urlkit::pattern_detail
