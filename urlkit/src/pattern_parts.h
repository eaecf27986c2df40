// Part lists: what the pattern parser produces from one component's pattern string, and the
// options that shape it (segment delimiter, prefix, case).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "urlkit/url_pattern.h"

namespace urlkit::pattern_detail {

enum class PartType { fixed_text, regexp, segment_wildcard, full_wildcard };
enum class PartModifier { none, optional, zero_or_more, one_or_more };

struct Part {
  PartType type = PartType::fixed_text;
  std::string value;  // fixed text, or the regular expression of a regexp part
  PartModifier modifier = PartModifier::none;
  std::string name;
  std::string prefix;
  std::string suffix;
};

using PartList = std::vector<Part>;

struct PatternOptions {
  std::string delimiter_code_point;  // "" or one ASCII character
  std::string prefix_code_point;     // "" or one ASCII character
  bool ignore_case = false;
};

inline PatternOptions default_options() {
  return {};
}
inline PatternOptions hostname_options() {
  return {".", "", false};
}
inline PatternOptions pathname_options() {
  return {"/", "/", false};
}

// Canonicalises fixed text of one component ("encoding callback").
using EncodingCallback = PatternResult<std::string> (*)(std::string_view);

inline constexpr std::string_view kFullWildcardRegexpValue = ".*";

std::string_view modifier_to_string(PartModifier modifier);

}  // namespace urlkit::pattern_detail
