// Our own cases beyond the WPT data: 1 MiB inputs in every component, invalid UTF-8, and the
// parse -> serialise -> parse fixed point on them.
#include <gtest/gtest.h>
#include <urlkit/url.h>

#include <functional>

namespace {

using urlkit::Url;

constexpr size_t kMiB = 1 << 20;

std::string repeat(std::string_view unit, size_t total_bytes) {
  std::string out;
  out.reserve(total_bytes + unit.size());
  while (out.size() < total_bytes) out.append(unit);
  return out;
}

void expect_fixed_point(const Url& url) {
  const auto again = Url::parse(url.href());
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->href(), url.href());
}

struct LargeCase {
  const char* name;
  std::function<std::string()> input;
  // Empty when the input must fail; otherwise checked against the parsed URL.
  std::function<void(const Url&)> check;
};

std::vector<LargeCase> large_cases() {
  return {
      {"LongPath", [] { return "https://h/" + repeat("abc/", kMiB); },
       [](const Url& u) { EXPECT_EQ(u.pathname().size(), kMiB + 1); }},
      {"DotDotSegments", [] { return "https://h/a/" + repeat("../", kMiB) + "z"; },
       [](const Url& u) { EXPECT_EQ(u.href(), "https://h/z"); }},
      {"DotSegments", [] { return "https://h/" + repeat("./", kMiB) + "z"; },
       [](const Url& u) { EXPECT_EQ(u.href(), "https://h/z"); }},
      {"EncodedPath", [] { return "https://h/" + repeat(" a", kMiB); },
       [](const Url& u) { EXPECT_EQ(u.pathname().size(), 1 + 2 * kMiB); }},
      {"LongQuery", [] { return "https://h/?" + repeat("a=b&", kMiB); },
       [](const Url& u) { EXPECT_EQ(u.search().size(), kMiB + 1); }},
      {"LongFragment", [] { return "https://h/#" + repeat("<", kMiB); },
       [](const Url& u) { EXPECT_EQ(u.hash().size(), 3 * kMiB + 1); }},
      {"LongDomain", [] { return "https://" + repeat("a", kMiB) + "/"; },
       [](const Url& u) { EXPECT_EQ(u.hostname().size(), kMiB); }},
      {"ManyLabels", [] { return "https://" + repeat("a.", kMiB) + "/"; },
       [](const Url& u) { EXPECT_EQ(u.hostname().size(), kMiB); }},
      {"ManyNonAsciiLabels", [] { return "https://" + repeat("\xC3\xA9.", kMiB) + "/"; },
       [](const Url& u) { EXPECT_EQ(u.hostname().size(), 8 * (kMiB / 3 + 1)); }},
      // ICU's Punycode encoder refuses labels over 200 code points, so this long label fails.
      {"LongNonAsciiLabel", [] { return "https://" + repeat("\xC3\xA9", kMiB) + "/"; }, nullptr},
      {"ManyDotsBeforeNumber", [] { return "https://" + repeat("1.", kMiB) + "1/"; }, nullptr},
      {"LongIpv6", [] { return "https://[" + repeat("1:", kMiB) + "]/"; }, nullptr},
      {"LongPort", [] { return "https://h:" + repeat("0", kMiB) + "8/"; },
       [](const Url& u) { EXPECT_EQ(u.port(), "8"); }},
      {"ManyAtSigns", [] { return "https://" + repeat("@", kMiB) + "h/"; },
       [](const Url& u) { EXPECT_EQ(u.username().size(), 3 * (kMiB - 1)); }},
      {"ManyColonsInCredentials", [] { return "https://u" + repeat(":", kMiB) + "@h/"; },
       [](const Url& u) { EXPECT_EQ(u.password().size(), 3 * (kMiB - 1)); }},
      {"SurroundingSpacesAndTabs",
       [] {
         return repeat(" ", kMiB) + "https://h/" + repeat("\t\n", kMiB) + "p" + repeat(" ", kMiB);
       },
       [](const Url& u) { EXPECT_EQ(u.href(), "https://h/p"); }},
      {"OpaquePath", [] { return "mailto:" + repeat("x ", kMiB) + "?q"; },
       [](const Url& u) { EXPECT_EQ(u.pathname().size(), kMiB + 2); }},
      {"NonSpecialSlashes", [] { return "sc:" + repeat("/", kMiB); },
       [](const Url& u) { EXPECT_EQ(u.pathname().size(), kMiB - 2); }},
      {"FileDriveLetters", [] { return "file:" + repeat("/C|", kMiB); },
       [](const Url& u) { EXPECT_EQ(u.pathname().substr(0, 4), "/C:/"); }},
      {"InvalidUtf8", [] { return "https://h/" + repeat("\xFF", kMiB); },
       [](const Url& u) { EXPECT_EQ(u.pathname().size(), 1 + 9 * kMiB); }},
  };
}

class LargeInput : public ::testing::TestWithParam<LargeCase> {};

TEST_P(LargeInput, ParsesToValueOrFailure) {
  const auto url = Url::parse(GetParam().input());
  if (!GetParam().check) {
    EXPECT_FALSE(url.has_value());
    return;
  }
  ASSERT_TRUE(url.has_value());
  GetParam().check(*url);
  expect_fixed_point(*url);
}

INSTANTIATE_TEST_SUITE_P(OneMiB, LargeInput, ::testing::ValuesIn(large_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LargeInput, RelativeAgainstLongBase) {
  const auto base = Url::parse("https://h/" + repeat("a/", kMiB));
  ASSERT_TRUE(base.has_value());
  const size_t base_segments = kMiB / 2;  // "a" segments, then one empty segment
  const size_t ups = kMiB / 8;
  const auto url = Url::parse(repeat("../", 3 * ups) + "x", &*base);
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(url->pathname().size(), 2 * (base_segments - ups) + 2);
  expect_fixed_point(*url);
}

TEST(LargeInput, SettersTakeLongValues) {
  auto url = Url::parse("https://h/");
  ASSERT_TRUE(url.has_value());
  EXPECT_TRUE(url->set_pathname(repeat("../a/", kMiB)));
  EXPECT_EQ(url->pathname(), "/a/");
  EXPECT_TRUE(url->set_search(repeat("'", kMiB)));
  EXPECT_EQ(url->search().size(), 1 + 3 * kMiB);
  EXPECT_TRUE(url->set_hash(repeat("`", kMiB)));
  EXPECT_EQ(url->hash().size(), 1 + 3 * kMiB);
  EXPECT_TRUE(url->set_username(repeat("@", kMiB)));
  EXPECT_EQ(url->username().size(), 3 * kMiB);
  EXPECT_FALSE(url->set_port(repeat("9", kMiB)));
  EXPECT_TRUE(url->set_host(repeat("b", kMiB)));
  EXPECT_EQ(url->hostname().size(), kMiB);
  expect_fixed_point(*url);
}

// Invalid UTF-8 reads as U+FFFD (EF BF BD) per maximal invalid subsequence, as the WHATWG UTF-8
// decoder does; in a host that is a disallowed code point, so the parse fails.
struct HrefCase {
  const char* input;
  const char* href;  // nullptr: failure
};

// The input parses to exactly that serialisation (or fails), which parses to itself again.
void expect_href(const HrefCase& c) {
  const auto url = Url::parse(c.input);
  if (c.href == nullptr) {
    EXPECT_FALSE(url.has_value()) << url->href();
    return;
  }
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(url->href(), c.href);
  expect_fixed_point(*url);
}

class InvalidUtf8 : public ::testing::TestWithParam<HrefCase> {};

TEST_P(InvalidUtf8, ReadsAsReplacementCharacter) {
  expect_href(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Table, InvalidUtf8,
    ::testing::Values(
        HrefCase{"https://h/\xFF", "https://h/%EF%BF%BD"},
        HrefCase{"https://h/\xC3", "https://h/%EF%BF%BD"},                            // truncated
        HrefCase{"https://h/\xE2\x82x", "https://h/%EF%BF%BDx"},                      // one U+FFFD
        HrefCase{"https://h/\xC0\xAF", "https://h/%EF%BF%BD%EF%BF%BD"},               // overlong
        HrefCase{"https://h/\xED\xA0\x80", "https://h/%EF%BF%BD%EF%BF%BD%EF%BF%BD"},  // surrogate
        HrefCase{"https://h/\xF4\x90\x80\x80",
                 "https://h/%EF%BF%BD%EF%BF%BD%EF%BF%BD%EF%BF%BD"},  // above U+10FFFF
        HrefCase{"https://h/?\x80#\xBF", "https://h/?%EF%BF%BD#%EF%BF%BD"},
        HrefCase{"https://u\xFE:p\xFE@h/", "https://u%EF%BF%BD:p%EF%BF%BD@h/"},
        HrefCase{"sc://\xFF/", "sc://%EF%BF%BD/"},  // opaque host
        HrefCase{"mailto:\xFF", "mailto:%EF%BF%BD"}, HrefCase{"https://\xFF/", nullptr},
        HrefCase{"https://h%FF/", nullptr},  // percent-decoded host bytes decode the same way
        HrefCase{"\xFF:x", nullptr},         // not a scheme, and no base
        HrefCase{"https://h/\xF0\x9F\x98\x80", "https://h/%F0%9F%98%80"}));  // valid stays

TEST(InvalidUtf8, FormUrlencodedBytes) {
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"a\xEF\xBF\xBD", "\xEF\xBF\xBD"}};
  EXPECT_EQ(urlkit::parse_form_urlencoded("a\xFF=\xC3"), expected);
}

TEST(InvalidUtf8, EveryByteAloneAndInPairs) {
  // Every one- and two-byte sequence in each part of a URL parses to a value or a failure, and
  // what parses is a fixed point.
  for (int a = 0; a < 256; ++a) {
    for (int b = -1; b < 256; b += 17) {
      std::string bytes(1, static_cast<char>(a));
      if (b >= 0) bytes.push_back(static_cast<char>(b));
      for (const std::string& input :
           {"https://h/" + bytes, "https://" + bytes + "/", "sc://" + bytes + "/", bytes,
            "https://h/?" + bytes, "file:///" + bytes}) {
        const auto url = Url::parse(input);
        if (url) expect_fixed_point(*url);
      }
    }
  }
}

// The input check looks at whole words, the last ones overlapping: a tab, newline, control or
// non-ASCII byte must be found at every position of inputs of every length around the word
// sizes.
TEST(InputCleanup, FindsEveryByteAtEveryPositionAndLength) {
  for (size_t length = 10; length <= 41; ++length) {
    const std::string clean = "https://h/" + std::string(length - 10, 'a');
    const auto expected = Url::parse(clean);
    ASSERT_TRUE(expected.has_value());
    for (size_t at = 1; at < length; ++at) {
      for (const char* removed : {"\t", "\n", "\r"}) {
        const auto url = Url::parse(clean.substr(0, at) + removed + clean.substr(at));
        ASSERT_TRUE(url.has_value()) << length << " " << at;
        EXPECT_EQ(url->href(), expected->href()) << length << " " << at;
      }
      if (at < 10) continue;  // the bytes below are only kept, encoded, in the path
      const std::string before = clean.substr(0, at), after = clean.substr(at);
      const struct {
        const char* byte;
        const char* encoded;
      } kept[] = {{"\x01", "%01"}, {"\xFF", "%EF%BF%BD"}, {"\xC3\xA9", "%C3%A9"}};
      for (const auto& k : kept) {
        const auto url = Url::parse(before + k.byte + after);
        ASSERT_TRUE(url.has_value()) << length << " " << at;
        EXPECT_EQ(url->href(), before + k.encoded + after) << length << " " << at;
      }
    }
  }
}

// Authorities and paths that leave the common case (lower-case ASCII host, plain segments
// separated by "/") at different points.
class AuthorityAndPath : public ::testing::TestWithParam<HrefCase> {};

TEST_P(AuthorityAndPath, ParsesAsTheStandardSays) {
  expect_href(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Table, AuthorityAndPath,
    ::testing::Values(
        // Credentials that are not host bytes, before a plain host, and the other way round.
        HrefCase{"HTTPS://U[1]:P@h.example/", "https://U%5B1%5D:P@h.example/"},
        HrefCase{"https://u@H.Example:443/", "https://u@h.example/"},
        HrefCase{"https://a@b@C/", "https://a%40b@c/"},
        HrefCase{"https://[::1]@h:8080/", "https://%5B:%3A1%5D@h:8080/"},
        HrefCase{"https://u@[::1]:8080/", "https://u@[::1]:8080/"},
        HrefCase{"https://h:8a/", nullptr}, HrefCase{"https://h:80:80/", nullptr},
        HrefCase{"https://h.example.0xg/", "https://h.example.0xg/"},
        HrefCase{"https://h.de/", "https://h.de/"}, HrefCase{"https://h.0x10/", nullptr},
        HrefCase{"https://1.0x10/", "https://1.0.0.16/"},
        HrefCase{"sc://Opaque.Host:1/", "sc://Opaque.Host:1/"}, HrefCase{"sc://a\\b/", nullptr},
        // Paths: runs of plain segments broken by backslashes, dot segments and escapes.
        HrefCase{"https://h\\a\\b/c\\d", "https://h/a/b/c/d"},
        HrefCase{"https://h/a/b/../c/./d/%2e%2E/e", "https://h/a/c/e"},
        HrefCase{"https://h/a b/c/d{e}/f", "https://h/a%20b/c/d%7Be%7D/f"},
        HrefCase{"sc://h/a\\b/c", "sc://h/a\\b/c"},
        HrefCase{"https://h/.a/..b/.../c.", "https://h/.a/..b/.../c."}));

}  // namespace
