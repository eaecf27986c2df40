// compare_component and generate: operations over a compiled component's part list.
#include "pattern_compiled.h"
#include "urlkit/url_pattern.h"

namespace urlkit {
namespace {

using pattern_detail::Part;
using pattern_detail::PartModifier;
using pattern_detail::PartType;

// Higher ranks sort first: fixed text is the most specific part, a full wildcard the least.
int type_rank(PartType type) {
  // Full wildcards and any value outside the three listed types all reach the final return 0, so
  // they rank lowest.
  switch (type) {
    case PartType::fixed_text:
      return 3;
    case PartType::regexp:
      return 2;
    case PartType::segment_wildcard:
      return 1;
    case PartType::full_wildcard:
      break;
  }
  return 0;
}

// A required part before one that may repeat, before an optional one, before "*".
int modifier_rank(PartModifier modifier) {
  switch (modifier) {
    case PartModifier::none:
      return 3;
    case PartModifier::one_or_more:
      return 2;
    case PartModifier::optional:
      return 1;
    case PartModifier::zero_or_more:
      break;
  }
  return 0;
}

// Maps any difference to -1, 0 or 1, e.g. 3 - 1 = 2 becomes 1.
int sign(int value) {
  return (value > 0) - (value < 0);
}

// Compares type rank, then modifier rank, then prefix, value and suffix as strings; the first key
// that differs decides, and a positive result means left ranks higher.
int compare_parts(const Part& left, const Part& right) {
  if (int d = type_rank(left.type) - type_rank(right.type)) return sign(d);
  if (int d = modifier_rank(left.modifier) - modifier_rank(right.modifier)) return sign(d);
  if (int d = left.prefix.compare(right.prefix)) return sign(d);
  if (int d = left.value.compare(right.value)) return sign(d);
  return sign(left.suffix.compare(right.suffix));
}

}  // namespace

// Walks both part lists in step and returns the first nonzero part comparison, so an earlier part
// outweighs all later ones.
int UrlPattern::compare_component(UrlPatternComponent component, const UrlPattern& left,
                                  const UrlPattern& right) {
  const auto& left_parts = (*left.compiled_)[component].parts;
  const auto& right_parts = (*right.compiled_)[component].parts;
  // The shorter list is padded with empty fixed text, so a pattern that goes on is the more
  // specific one.
  const Part padding;
  const size_t count = std::max(left_parts.size(), right_parts.size());
  for (size_t i = 0; i < count; ++i) {
    const Part& l = i < left_parts.size() ? left_parts[i] : padding;
    const Part& r = i < right_parts.size() ? right_parts[i] : padding;
    if (int result = compare_parts(l, r)) return result;
  }
  return 0;
}

// Rebuilds the component's text from fixed text and named segment wildcards only; any modifier,
// regexp or full wildcard fails the whole call.
PatternResult<std::string> UrlPattern::generate(
    UrlPatternComponent component,
    const std::vector<std::pair<std::string, std::string>>& groups) const {
  const pattern_detail::Component& compiled = (*compiled_)[component];
  auto unsupported = [](std::string message) {
    return UrlPatternError{UrlPatternErrorKind::invalid_component, std::move(message)};
  };
  std::string result;
  for (const Part& part : compiled.parts) {
    if (part.modifier != PartModifier::none) return unsupported("modifiers cannot be generated");
    if (part.type == PartType::fixed_text) {
      result += part.value;
      continue;
    }
    if (part.type != PartType::segment_wildcard) {
      return unsupported("only named segments can be generated");
    }
    const std::pair<std::string, std::string>* group = nullptr;
    // The loop does not stop at a match, so with duplicate names the last pair in `groups`
    // supplies the value.
    for (const auto& candidate : groups) {
      if (candidate.first == part.name) group = &candidate;
    }
    if (!group) return unsupported("missing group " + part.name);
    // Runs the value through the component's encoding callback; an encoding error is returned as
    // is.
    auto encoded = compiled.encode(group->second);
    if (!encoded) return encoded.error();
    const std::string& delimiter = compiled.options.delimiter_code_point;
    // An empty encoded value is rejected, and so is one holding the delimiter, e.g. "a/b" when the
    // delimiter is "/".
    if (encoded->empty() || (!delimiter.empty() && encoded->find(delimiter) != std::string::npos)) {
      return unsupported("value does not fit segment " + part.name);
    }
    // The part's prefix and suffix surround the value, e.g. "/" + "x" + "" gives "/x".
    result += part.prefix + *encoded + part.suffix;
  }
  return result;
}

}  // namespace urlkit
