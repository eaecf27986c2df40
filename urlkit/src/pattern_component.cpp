#include "pattern_component.h"

#include <algorithm>

#include "pattern_ecma_regexp.h"
#include "pattern_parser.h"
#include "pattern_regexp.h"

namespace urlkit::pattern_detail {
namespace {

// A backtracking engine takes exponential time on nested quantifiers such as "((?:.*)*)x", which
// patterns like "/**x" produce, and the address being matched comes from a page. ICU counts its
// work in ticks of 10,000 saved backtracking states; a match that needs more ticks than the
// component's limit gives up and counts as no match. A saved state copies every capture group,
// so the limit shrinks as groups are added: one group gets 2,000 ticks (20 million states, well
// beyond a linear match of a megabyte-long address).
constexpr int32_t kMatchTicksForOneGroup = 2000;
// The special-scheme test at compile time matches at most five characters; no pattern that is
// not built to backtrack needs more than one tick for that.
constexpr int32_t kSchemeTestTicks = 10;
// ICU keeps its backtracking state on a heap stack limited to 8 MB by default, which a repeated
// group over a megabyte-long address overflows; 64 MB holds that and still bounds a match.
constexpr int32_t kMatchStackLimit = 64 * 1024 * 1024;

int32_t tick_limit_for(size_t capture_groups) {
  const size_t limit = size_t{2} * kMatchTicksForOneGroup / (capture_groups + 1);
  return static_cast<int32_t>(std::clamp<size_t>(limit, 20, kMatchTicksForOneGroup));
}

std::unique_ptr<icu::RegexMatcher> matcher_for(const Component& component,
                                               const icu::UnicodeString& text, int32_t tick_limit) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(component.regexp->matcher(text, status));
  if (U_FAILURE(status)) return nullptr;
  matcher->setTimeLimit(tick_limit, status);
  matcher->setStackLimit(kMatchStackLimit, status);
  if (U_FAILURE(status)) return nullptr;
  return matcher;
}

bool matches_within(const Component& component, std::string_view input, int32_t tick_limit) {
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(input);
  auto matcher = matcher_for(component, text, tick_limit);
  if (!matcher) return false;
  UErrorCode status = U_ZERO_ERROR;
  const bool matched = matcher->matches(status);
  return U_SUCCESS(status) && matched;
}

}  // namespace

PatternResult<Component> compile_component(std::string_view input, EncodingCallback encode,
                                           const PatternOptions& options) {
  auto parts = parse_pattern_string(input, options, encode);
  if (!parts) return parts.error();
  GeneratedRegexp generated = generate_regular_expression(*parts, options);
  auto translated = translate_ecma_regexp(generated.source);
  if (!translated) return translated.error();
  UErrorCode status = U_ZERO_ERROR;
  UParseError parse_error;
  const uint32_t flags = options.ignore_case ? UREGEX_CASE_INSENSITIVE : 0;
  std::unique_ptr<icu::RegexPattern> regexp(icu::RegexPattern::compile(
      icu::UnicodeString::fromUTF8(*translated), flags, parse_error, status));
  if (U_FAILURE(status) || !regexp) {
    return UrlPatternError{UrlPatternErrorKind::invalid_regexp,
                           std::string("invalid regular expression: ") + u_errorName(status)};
  }
  Component component;
  component.pattern_string = generate_pattern_string(*parts, options);
  component.regexp = std::move(regexp);
  component.names = std::move(generated.names);
  component.group_indices = std::move(generated.group_indices);
  component.empty_means_absent = std::move(generated.empty_means_absent);
  component.match_tick_limit = tick_limit_for(count_capturing_groups(generated.source));
  for (const Part& part : *parts) {
    if (part.type == PartType::regexp) component.has_regexp_groups = true;
  }
  component.parts = std::move(*parts);
  component.options = options;
  component.encode = encode;
  return component;
}

bool component_matches(const Component& component, std::string_view input) {
  return matches_within(component, input, component.match_tick_limit);
}

std::optional<UrlPatternComponentResult> match_component(const Component& component,
                                                         std::string_view input) {
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(input);
  auto matcher = matcher_for(component, text, component.match_tick_limit);
  if (!matcher) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  if (!matcher->matches(status) || U_FAILURE(status)) return std::nullopt;
  UrlPatternComponentResult result;
  result.input = std::string(input);
  for (size_t i = 0; i < component.names.size(); ++i) {
    const auto group = static_cast<int32_t>(component.group_indices[i]);
    std::optional<std::string> value;
    if (matcher->start(group, status) >= 0 && U_SUCCESS(status)) {
      std::string utf8;
      matcher->group(group, status).toUTF8String(utf8);
      if (!utf8.empty() || !component.empty_means_absent[i]) value = std::move(utf8);
    }
    if (U_FAILURE(status)) return std::nullopt;
    result.groups.emplace_back(component.names[i], std::move(value));
  }
  return result;
}

bool matches_special_scheme(const Component& protocol) {
  for (std::string_view scheme : {"ftp", "file", "http", "https", "ws", "wss"}) {
    if (matches_within(protocol, scheme, kSchemeTestTicks)) return true;
  }
  return false;
}

}  // namespace urlkit::pattern_detail
