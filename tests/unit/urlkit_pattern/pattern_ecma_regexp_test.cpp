// The ECMAScript-to-ICU translation: what a "v"-flag RegExp rejects is rejected, and the
// translated expression matches as ECMAScript would where ICU's own reading differs.
#include <gtest/gtest.h>
#include <unicode/regex.h>

#include <memory>
#include <string>

#include "pattern_ecma_regexp.h"

namespace urlkit::pattern_detail {
namespace {

// Whole-string match of `input` against the ECMAScript expression `source`.
bool es_matches(const std::string& source, const std::string& input) {
  auto translated = translate_ecma_regexp(source);
  EXPECT_TRUE(translated.has_value()) << source;
  if (!translated) return false;
  UErrorCode status = U_ZERO_ERROR;
  UParseError parse_error;
  std::unique_ptr<icu::RegexPattern> pattern(icu::RegexPattern::compile(
      icu::UnicodeString::fromUTF8(*translated), 0, parse_error, status));
  EXPECT_TRUE(U_SUCCESS(status)) << source << " -> " << *translated << ": " << u_errorName(status);
  if (U_FAILURE(status)) return false;
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(input);
  std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(text, status));
  return matcher->matches(status) && U_SUCCESS(status);
}

TEST(EcmaRegexp, RejectsWhatTheVFlagRejects) {
  for (const char* source : {
           "\\m",     // unknown escape
           "\\H",     // ICU's horizontal space class, not ECMAScript's
           "(?R)",    // recursion is not ECMAScript
           "a**",     // nothing to repeat
           "(?=a)*",  // lookarounds are not quantifiable with "u"/"v"
           "{",       // lone braces and brackets
           "a}",
           "]",
           "a{2,1}",          // range out of order
           "\\1",             // back reference to a missing group
           "\\k<x>",          // named reference to a missing group
           "(?<x>a)(?<x>b)",  // duplicate group name
           "[a-z&&b]",        // a range cannot be an intersection operand
           "[a&&&b]",
           "[a--]",
           "[(]",  // class syntax characters must be escaped in "v" mode
           "[aa&&b]",
           "[a&&b--c]",  // mixed set operators
           "\\c1",
           "\\x1",
           "\\u{110000}",
           "\\00",
           "(?ii:a)",
           "(?-:a)",
           "(a",
           "a)",
           "[z-a]",
       }) {
    EXPECT_FALSE(translate_ecma_regexp(source).has_value()) << source;
  }
}

TEST(EcmaRegexp, MatchesWithEcmaScriptSemantics) {
  struct Case {
    const char* source;
    const char* input;
    bool matches;
  };
  const Case cases[] = {
      {"a$", "a\n", false},  // ICU's "$" also matches before a final newline
      {".", "\n", false},
      {".", "\xC2\x85", true},        // U+0085 is no line terminator in ECMAScript
      {"\\s", "\xEF\xBB\xBF", true},  // U+FEFF is white space in ECMAScript
      {"\\s", "\xC2\x85", false},
      {"\\w", "\xC3\xA9", false},  // \w is ASCII only
      {"\\W\\bfoo",
       "\xC3\xA9"
       "foo",
       true},
      {"[[a-z]--[aeiou]]", "b", true},
      {"[[a-z]--[aeiou]]", "a", false},
      {"[\\d&&[0-4]]", "3", true},
      {"[\\d&&[0-4]]", "7", false},
      {"[]", "a", false},
      {"[^]", "\n", true},
      {"(?<name>a)\\k<name>", "aa", true},
      {"(a)\\1", "ab", false},
      {"(?i:a)b", "Ab", true},
      {"(?i:a)b", "aB", false},
      {"(?s:.)", "\n", true},
      {"\\u{1F345}", "\xF0\x9F\x8D\x85", true},
      {"\\uD83C\\uDF45", "\xF0\x9F\x8D\x85", true},
      {"[\\-a]+", "-a-", true},
      {"\\x41\\cj", "A\n", true},
      {"a{2,}", "aaa", true},
      {"a{3}", "aa", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(es_matches(c.source, c.input), c.matches) << c.source << " on " << c.input;
  }
}

TEST(EcmaRegexp, CountsCapturingGroupsIncludingNamedOnes) {
  EXPECT_EQ(count_capturing_groups("a(b)(?:c)(?<n>d)(?=e)(?<=f)[(]\\("), 2u);
}

}  // namespace
}  // namespace urlkit::pattern_detail
