#include "pattern_component.h"

#include "pattern_ecma_regexp.h"
#include "pattern_parser.h"
#include "pattern_regexp.h"

namespace urlkit::pattern_detail {
namespace {

// A backtracking engine takes exponential time on nested quantifiers such as "((?:.*)*)x", which
// patterns like "/**x" produce, and the address being matched comes from a page. ICU counts its
// work in ticks of 10,000 steps; a match that needs more than this many ticks (20 million steps,
// well beyond a linear match of a megabyte-long address) gives up and counts as no match.
constexpr int32_t kMatchTickLimit = 2000;
// ICU keeps its backtracking state on a heap stack limited to 8 MB by default, which a repeated
// group over a megabyte-long address overflows; 64 MB holds that and still bounds a match.
constexpr int32_t kMatchStackLimit = 64 * 1024 * 1024;

std::unique_ptr<icu::RegexMatcher> matcher_for(const Component& component,
                                               const icu::UnicodeString& text) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(component.regexp->matcher(text, status));
  if (U_FAILURE(status)) return nullptr;
  matcher->setTimeLimit(kMatchTickLimit, status);
  matcher->setStackLimit(kMatchStackLimit, status);
  if (U_FAILURE(status)) return nullptr;
  return matcher;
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
  for (const Part& part : *parts) {
    if (part.type == PartType::regexp) component.has_regexp_groups = true;
  }
  component.parts = std::move(*parts);
  component.options = options;
  component.encode = encode;
  return component;
}

bool component_matches(const Component& component, std::string_view input) {
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(input);
  auto matcher = matcher_for(component, text);
  if (!matcher) return false;
  UErrorCode status = U_ZERO_ERROR;
  const bool matched = matcher->matches(status);
  return U_SUCCESS(status) && matched;
}

std::optional<UrlPatternComponentResult> match_component(const Component& component,
                                                         std::string_view input) {
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(input);
  auto matcher = matcher_for(component, text);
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
    if (component_matches(protocol, scheme)) return true;
  }
  return false;
}

}  // namespace urlkit::pattern_detail
