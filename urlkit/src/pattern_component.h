// One compiled component of a URL pattern: its part list, pattern string and ICU regular
// expression, compiled once and matched many times.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/regex.h>

#include "pattern_parts.h"

namespace urlkit::pattern_detail {

struct Component {
  std::string pattern_string;
  std::unique_ptr<icu::RegexPattern> regexp;
  std::vector<std::string> names;
  std::vector<size_t> group_indices;  // capture group of each name
  std::vector<bool> empty_means_absent;
  int32_t match_tick_limit = 0;  // ICU work limit of one match, by the number of groups
  bool has_regexp_groups = false;
  PartList parts;
  PatternOptions options;
  EncodingCallback encode = nullptr;
};

// "Compile a component".
PatternResult<Component> compile_component(std::string_view input, EncodingCallback encode,
                                           const PatternOptions& options);

bool component_matches(const Component& component, std::string_view input);
// The match result of one component, or nothing when it does not match.
std::optional<UrlPatternComponentResult> match_component(const Component& component,
                                                         std::string_view input);

// "Protocol component matches a special scheme". The test gives up, as not matching, on a
// protocol pattern built to backtrack without end even on five characters.
bool matches_special_scheme(const Component& protocol);

}  // namespace urlkit::pattern_detail
