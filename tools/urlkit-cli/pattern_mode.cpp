/*
 * Answers one input line with whether it matches the compiled pattern.
 */
#include "pattern_mode.h"

std::string match_pattern_line(const urlkit::UrlPattern& pattern, std::string_view line) {
  const size_t tab = line.find('\t');
  // The text before the first tab is the address and the rest is the base.
  const bool matched = tab == std::string_view::npos
                           ? pattern.test(line)
                           : pattern.test(line.substr(0, tab), line.substr(tab + 1));
  return matched ? R"({"match":true})" : R"({"match":false})";
}
