// UrlPattern as the application uses it, its error values, and inputs beyond the WPT data.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "urlkit/url_pattern.h"

namespace urlkit {
namespace {

// The application's defaults for remote caller patterns: empty or absent search and hash, and an
// empty, absent or "/" path, become "*".
PatternResult<UrlPattern> compile_caller_pattern(std::string_view text) {
  // A parse error is returned as it is; only a parsed init gets the defaults below.
  auto init = parse_constructor_string(text);
  if (!init) return init.error();
  if (!init->search || init->search->empty()) init->search = "*";
  if (!init->hash || init->hash->empty()) init->hash = "*";
  if (!init->pathname || init->pathname->empty() || *init->pathname == "/") init->pathname = "*";
  return UrlPattern::compile(*init);
}

TEST(UrlPatternApi, ConstructorStringSplitsComponentsWithoutDefaults) {
  // parse_constructor_string fills no defaults: search, hash and username stay absent because the
  // text never mentions them.
  auto init = parse_constructor_string("http://localhost:5173/*");
  ASSERT_TRUE(init.has_value());
  EXPECT_EQ(init->protocol, "http");
  EXPECT_EQ(init->hostname, "localhost");
  EXPECT_EQ(init->port, "5173");
  EXPECT_EQ(init->pathname, "/*");
  EXPECT_EQ(init->search, std::nullopt);
  EXPECT_EQ(init->hash, std::nullopt);
  EXPECT_EQ(init->username, std::nullopt);

  auto bare = parse_constructor_string("https://kirva.example");
  ASSERT_TRUE(bare.has_value());
  EXPECT_EQ(bare->hostname, "kirva.example");
  // With nothing after the host, the pathname is absent while the port is present but empty.
  EXPECT_EQ(bare->port, "");
  EXPECT_EQ(bare->pathname, std::nullopt);

  auto with_base = parse_constructor_string("/a", "https://x.example");
  ASSERT_TRUE(with_base.has_value());
  EXPECT_EQ(with_base->base_url, "https://x.example");
}

TEST(UrlPatternApi, CallerPatternsWithApplicationDefaults) {
  struct Case {
    const char* pattern;
    const char* address;
    bool matches;
  };
  const Case cases[] = {
      {"https://www.kirva.example/*", "https://www.kirva.example/explore/events?x=1#top", true},
      {"https://www.kirva.example/*", "https://www.kirva.example", true},
      {"https://www.kirva.example/*", "https://kirva.example/", false},
      {"https://www.kirva.example/*", "https://www.kirva.example:8443/", false},
      {"https://www.kirva.example/*", "http://www.kirva.example/", false},
      {"https://www.kirva.example/*", "https://www.kirva.example.evil.test/", false},
      {"https://kirva.example/", "https://kirva.example/any/path?q#h", true},
      {"https://kirva.example", "https://kirva.example/any", true},
      {"http://localhost:5173/*", "http://localhost:5173/src/main.ts", true},
      {"http://localhost:5173/*", "http://localhost:5174/", false},
      {"http://127.0.0.1:5173/*", "http://127.0.0.1:5173/", true},
      {"http://127.0.0.1:5173/*", "http://localhost:5173/", false},
  };
  // Each case compiles through the application defaults; an address with another host, port or
  // scheme must fail, even one that merely appends labels to the expected host.
  for (const Case& c : cases) {
    auto pattern = compile_caller_pattern(c.pattern);
    ASSERT_TRUE(pattern.has_value()) << c.pattern;
    EXPECT_EQ(pattern->test(c.address), c.matches) << c.pattern << " against " << c.address;
  }
  // Search and hash, absent from the text, become wildcards, while the port, absent too, stays the
  // empty pattern rather than "*".
  auto pattern = compile_caller_pattern("https://www.kirva.example/*");
  EXPECT_EQ(pattern->search(), "*");
  EXPECT_EQ(pattern->hash(), "*");
  EXPECT_EQ(pattern->port(), "");
}

TEST(UrlPatternApi, CompileErrorsCarryTheirKind) {
  struct Case {
    PatternResult<UrlPattern> result;
    UrlPatternErrorKind kind;
  };
  UrlPatternInit bad_hostname;
  bad_hostname.hostname = "bad host";
  UrlPatternInit bad_base;
  bad_base.pathname = "/a";
  bad_base.base_url = "not a url";
  // Each result is compiled when the array is built; the kinds separate a malformed pattern (an
  // unclosed group or a repeated group name) from a bad regexp, an invalid component value, an
  // unparsable base URL and a relative pattern with no base.
  Case cases[] = {
      {UrlPattern::compile("https://x.example/(a"), UrlPatternErrorKind::invalid_pattern},
      {UrlPattern::compile("https://x.example/:a/:a"), UrlPatternErrorKind::invalid_pattern},
      {UrlPattern::compile("https://x.example/(\\m)"), UrlPatternErrorKind::invalid_regexp},
      {UrlPattern::compile(bad_hostname), UrlPatternErrorKind::invalid_component},
      {UrlPattern::compile(bad_base), UrlPatternErrorKind::invalid_base_url},
      {UrlPattern::compile("/relative"), UrlPatternErrorKind::missing_base_url},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.result.has_value());
    EXPECT_EQ(c.result.error().kind, c.kind) << c.result.error().message;
  }
}

TEST(UrlPatternApi, IgnoreCaseCoversPathSearchAndHashOnly) {
  UrlPatternInit init;
  init.username = "Ann";
  init.pathname = "/Docs";
  init.search = "Q";
  auto pattern = UrlPattern::compile(init, {.ignore_case = true});
  ASSERT_TRUE(pattern.has_value());
  // The path "/Docs" and search "Q" match lowercase text, but the username "Ann" is still compared
  // exactly, so "ann@" fails.
  EXPECT_TRUE(pattern->test("https://Ann@x.example/docs?q"));
  EXPECT_FALSE(pattern->test("https://ann@x.example/docs?q"));
}

TEST(UrlPatternApi, NamedGroupsInsideARegexpDoNotShiftLaterGroups) {
  auto pattern = UrlPattern::compile("https://x.example/:a((?<inner>b))/:c");
  ASSERT_TRUE(pattern.has_value());
  EXPECT_TRUE(pattern->has_regexp_groups());
  auto match = pattern->exec("https://x.example/b/z");
  ASSERT_TRUE(match.has_value());
  using Groups = std::vector<std::pair<std::string, std::optional<std::string>>>;
  // Only the pattern's own names appear: "inner" is not reported and ":c" still receives "z".
  EXPECT_EQ(match->pathname.groups, (Groups{{"a", "b"}, {"c", "z"}}));
}

TEST(UrlPatternApi, LongAddressesMatch) {
  std::string path;
  // 2^18 segments of four bytes make a path of 1,048,576 characters.
  for (int i = 0; i < (1 << 18); ++i) path += "/seg";
  auto repeated = UrlPattern::compile("https://x.example/:part+");
  ASSERT_TRUE(repeated.has_value());
  EXPECT_TRUE(repeated->test("https://x.example" + path));
  auto wildcard = UrlPattern::compile("https://x.example/*");
  ASSERT_TRUE(wildcard.has_value());
  auto match = wildcard->exec("https://x.example" + path);
  ASSERT_TRUE(match.has_value());
  // The "/" before "*" is literal, so group 0 holds the whole path minus its first slash.
  EXPECT_EQ(match->pathname.groups.at(0).second->size(), path.size() - 1);
}

TEST(UrlPatternApi, NestedQuantifiersGiveUpInsteadOfHanging) {
  // "((?:.*)*)" followed by text that never comes backtracks exponentially.
  UrlPatternInit init;
  init.pathname = "***?f:o\\sfoo\\:hf";
  auto pattern = UrlPattern::compile(init);
  ASSERT_TRUE(pattern.has_value());
  // The test needs a false result that arrives at all; a matcher with no backtracking limit would
  // not return on this input.
  EXPECT_FALSE(pattern->test("https://x.example/" + std::string(64, 'f')));
}

TEST(UrlPatternApi, BadBytesCompileToValuesOrErrors) {
  UrlPatternInit invalid_utf8;
  // The unbalanced "(" makes the invalid bytes fail as a pattern error instead of being replaced.
  invalid_utf8.pathname = "/\xFF\xC3(";
  auto escaped = UrlPattern::compile(invalid_utf8);
  ASSERT_FALSE(escaped.has_value());
  EXPECT_EQ(escaped.error().kind, UrlPatternErrorKind::invalid_pattern);
  invalid_utf8.pathname = "/\xFF\xC3";
  auto replaced = UrlPattern::compile(invalid_utf8);
  ASSERT_TRUE(replaced.has_value());
  // Each of the two bad bytes becomes U+FFFD, whose UTF-8 form EF BF BD is then percent-encoded.
  EXPECT_EQ(replaced->pathname(), "/%EF%BF%BD%EF%BF%BD");

  const std::string mebibyte(1 << 20, 'a');
  auto long_text = UrlPattern::compile("https://x.example/" + mebibyte);
  ASSERT_TRUE(long_text.has_value());
  EXPECT_TRUE(long_text->test("https://x.example/" + mebibyte));
  // A mebibyte of "(" is required to fail as missing_base_url, so the missing base is reported
  // before the unbalanced groups are.
  auto parens = UrlPattern::compile(std::string(1 << 20, '('));
  ASSERT_FALSE(parens.has_value());
  EXPECT_EQ(parens.error().kind, UrlPatternErrorKind::missing_base_url);
  // 65,536 unclosed "[" inside a regexp group must come back as invalid_regexp.
  auto groups = UrlPattern::compile("https://x.example/(" + std::string(1 << 16, '[') + ")");
  ASSERT_FALSE(groups.has_value());
  EXPECT_EQ(groups.error().kind, UrlPatternErrorKind::invalid_regexp);

  // Random bytes: whatever the outcome, compiling is deterministic.
  std::mt19937 random(7);
  std::string bytes(1 << 20, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  auto first = UrlPattern::compile(bytes, "https://x.example/");
  auto second = UrlPattern::compile(bytes, "https://x.example/");
  // Two compiles of the same input must agree on success, and then on the pathname or on the error
  // kind.
  ASSERT_EQ(first.has_value(), second.has_value());
  if (first) {
    EXPECT_EQ(first->pathname(), second->pathname());
  } else {
    EXPECT_EQ(first.error().kind, second.error().kind);
  }
}

}  // namespace
}  // namespace urlkit
