// The library's API beyond the WPT getters and setters: host kinds and equality, ports,
// setter results, form-urlencoded serialising, percent-decoding, strict domain to ASCII.
#include <gtest/gtest.h>
#include <urlkit/url.h>

namespace {

using urlkit::HostKind;
using urlkit::Url;

// On a parse failure, records a non-fatal failure and returns about:blank, so the rest of the test
// still runs.
Url parse(std::string_view input) {
  auto url = Url::parse(input);
  EXPECT_TRUE(url.has_value()) << input;
  return url.value_or(*Url::parse("about:blank"));
}

// For each case, has_host() must agree with host_kind(): only the none kind means no host. A file
// URL gets the empty kind whether it is written with no host or with localhost, while "sc:/x" has
// none.
TEST(HostKind, IsReportedForEachKindOfHost) {
  const std::pair<const char*, HostKind> cases[] = {
      {"https://example.com/", HostKind::domain},
      {"https://0x7f.1/", HostKind::ipv4},
      {"https://[::1]/", HostKind::ipv6},
      {"sc://a%20b/", HostKind::opaque},
      {"sc:///x", HostKind::empty},
      {"file:///x", HostKind::empty},
      {"file://localhost/x", HostKind::empty},
      {"mailto:a@b", HostKind::none},
      {"sc:/x", HostKind::none},
  };
  for (const auto& [input, kind] : cases) {
    const Url url = parse(input);
    EXPECT_EQ(url.host_kind(), kind) << input;
    EXPECT_EQ(url.has_host(), kind != HostKind::none) << input;
  }
}

TEST(SameHost, ComparesKindAndSerialisedValue) {
  EXPECT_TRUE(urlkit::same_host(parse("https://EXAMPLE.com/a"), parse("wss://example.com:1/b")));
  EXPECT_TRUE(urlkit::same_host(parse("http://0x7f.0.0.1/"), parse("http://127.1/")));
  EXPECT_TRUE(urlkit::same_host(parse("http://[0:0::1]/"), parse("http://[::1]/")));
  EXPECT_TRUE(urlkit::same_host(parse("mailto:x"), parse("data:,y")));
  EXPECT_FALSE(urlkit::same_host(parse("http://a.example/"), parse("http://b.example/")));
  // Same text, different kinds: an opaque host is not a domain.
  EXPECT_FALSE(urlkit::same_host(parse("sc://example.com/"), parse("http://example.com/")));
  EXPECT_FALSE(urlkit::same_host(parse("file:///x"), parse("mailto:x")));
}

// port_number() is empty when the port equals the scheme default. port_or_default() fills in the
// special scheme's default, and is empty for a non-special scheme with no port and for file.
TEST(Ports, ExplicitDefaultAndNone) {
  EXPECT_EQ(parse("https://h:8443/").port_number(), 8443);
  EXPECT_EQ(parse("https://h:443/").port_number(), std::nullopt);  // default port is dropped
  EXPECT_EQ(parse("https://h/").port_or_default(), 443);
  EXPECT_EQ(parse("ws://h/").port_or_default(), 80);
  EXPECT_EQ(parse("ftp://h/").port_or_default(), 21);
  EXPECT_EQ(parse("sc://h:9/").port_or_default(), 9);
  EXPECT_EQ(parse("sc://h/").port_or_default(), std::nullopt);
  EXPECT_EQ(parse("file:///").port_or_default(), std::nullopt);
  EXPECT_EQ(urlkit::default_port("wss"), 443);
  EXPECT_EQ(urlkit::default_port("HTTP"), std::nullopt);  // schemes are lowercase once parsed
  EXPECT_TRUE(urlkit::is_special_scheme("file"));
  EXPECT_FALSE(urlkit::is_special_scheme("blob"));
}

// search() and hash() give "" for both a null and an empty query or fragment, so only query() and
// fragment() tell them apart.
TEST(Components, NullAndEmptyQueryAndFragmentDiffer) {
  const Url empty = parse("https://h/?#");
  EXPECT_EQ(empty.query(), "");
  EXPECT_EQ(empty.fragment(), "");
  EXPECT_EQ(empty.search(), "");
  EXPECT_EQ(empty.hash(), "");
  const Url none = parse("https://h/");
  EXPECT_EQ(none.query(), std::nullopt);
  EXPECT_EQ(none.fragment(), std::nullopt);
  EXPECT_EQ(parse("HTTPS://h/").scheme(), "https");
  EXPECT_TRUE(parse("mailto:x").has_opaque_path());
  EXPECT_FALSE(parse("sc:/x").has_opaque_path());
}

// A base given as text that fails to parse makes the whole parse fail, rather than falling back to
// parsing without a base.
TEST(Parse, BaseGivenAsTextMustParse) {
  EXPECT_EQ(Url::parse("../b", "https://h/a/c")->href(), "https://h/b");
  EXPECT_FALSE(Url::parse("b", "not a base").has_value());
  EXPECT_FALSE(Url::parse("b", "mailto:x").has_value());  // opaque base, no fragment
  EXPECT_TRUE(Url::can_parse("https://h/"));
  EXPECT_FALSE(Url::can_parse("https://"));
  const Url base = parse("https://h/a/");
  EXPECT_TRUE(Url::can_parse("b", &base));
}

// Each rejected setter returns false, and the href must be byte-for-byte unchanged afterwards. The
// same holds for URLs with an opaque path, where host, path and username setters are refused.
TEST(Setters, RejectedValueLeavesUrlUnchanged) {
  Url url = parse("https://user@h:8080/p?q#f");
  const std::string before(url.href());
  EXPECT_FALSE(url.set_protocol("sc"));    // special to non-special
  EXPECT_FALSE(url.set_protocol("file"));  // credentials and port
  EXPECT_FALSE(url.set_protocol("1x"));
  EXPECT_FALSE(url.set_port("x"));
  EXPECT_FALSE(url.set_port("65536"));
  EXPECT_FALSE(url.set_hostname("a:1"));
  EXPECT_FALSE(url.set_host(""));
  EXPECT_FALSE(url.set_href("no scheme"));
  EXPECT_EQ(url.href(), before);

  Url opaque = parse("mailto:x");
  EXPECT_FALSE(opaque.set_host("h"));
  EXPECT_FALSE(opaque.set_pathname("y"));
  EXPECT_FALSE(opaque.set_username("u"));
  EXPECT_EQ(opaque.href(), "mailto:x");
}

// After a chain of accepted setters, every getter must agree with href. The final comparison with
// a fresh parse of href checks that the stored state matches what parsing would build.
TEST(Setters, AcceptedValuesKeepOffsetsConsistent) {
  Url url = parse("http://h/");
  EXPECT_TRUE(url.set_username("u"));
  EXPECT_TRUE(url.set_password("p w"));
  EXPECT_TRUE(url.set_port("81"));
  EXPECT_TRUE(url.set_protocol("https"));
  EXPECT_TRUE(url.set_hostname("[::1]"));
  EXPECT_TRUE(url.set_pathname("a b/../c"));
  EXPECT_TRUE(url.set_search("?x y"));
  EXPECT_TRUE(url.set_hash("#z"));
  EXPECT_EQ(url.href(), "https://u:p%20w@[::1]:81/c?x%20y#z");
  EXPECT_EQ(url.username(), "u");
  EXPECT_EQ(url.password(), "p%20w");
  EXPECT_EQ(url.host(), "[::1]:81");
  EXPECT_EQ(url.port_number(), 81);
  EXPECT_EQ(url.host_kind(), HostKind::ipv6);
  EXPECT_EQ(url.origin(), "https://[::1]:81");
  EXPECT_TRUE(url.set_port("443"));  // the new scheme's default port
  EXPECT_EQ(url.port(), "");
  EXPECT_TRUE(url.set_search(""));
  EXPECT_TRUE(url.set_hash(""));
  EXPECT_EQ(url.href(), "https://u:p%20w@[::1]/c");
  EXPECT_EQ(url, parse(url.href()));
}

// Space becomes "+" and "+" becomes %2B. "*-._" pass through while "~" and "!" are escaped, and
// the invalid byte \xFF is serialised as U+FFFD, that is %EF%BF%BD.
TEST(FormUrlencoded, SerialisesWithPlusAndEscapes) {
  const std::vector<std::pair<std::string, std::string>> list = {
      {"a b", "c+d"}, {"\xC3\xA9", "*-._~!"}, {"", ""}, {"k", "\xFF"}};
  EXPECT_EQ(urlkit::serialize_form_urlencoded(list), "a+b=c%2Bd&%C3%A9=*-._%7E%21&=&k=%EF%BF%BD");
  // Names and values containing "=", "&", " " and "%" must come back unchanged after serialising
  // and parsing again.
  const auto round_trip =
      urlkit::parse_form_urlencoded(urlkit::serialize_form_urlencoded({{"x=&y", " %"}}));
  ASSERT_EQ(round_trip.size(), 1u);
  EXPECT_EQ(round_trip[0].first, "x=&y");
  EXPECT_EQ(round_trip[0].second, " %");
}

// Only "%" followed by two hex digits is decoded, so "%zz", "%4" and a lone "%" stay literal, and
// "+" is not turned into a space. %FF gives the raw byte; utf8_decode_lossy replaces it with
// U+FFFD.
TEST(PercentDecode, DecodesOnlyValidEscapes) {
  EXPECT_EQ(urlkit::percent_decode("%41%zz%4%%25+%c3%A9"), "A%zz%4%%+\xC3\xA9");
  EXPECT_EQ(urlkit::percent_decode("%FF"), "\xFF");
  EXPECT_EQ(urlkit::utf8_decode_lossy("a\xFF"), "a\xEF\xBF\xBD");
}

// Strict mode rejects "_", a 64-character label and an over-long name, while non-strict mode keeps
// the 64-character label. An empty input fails in both modes.
TEST(DomainToAscii, StrictAppliesStd3RulesAndDnsLength) {
  EXPECT_EQ(urlkit::domain_to_ascii("A_B.example"), "a_b.example");
  EXPECT_EQ(urlkit::domain_to_ascii("A_B.example", true), std::nullopt);
  EXPECT_EQ(urlkit::domain_to_ascii("B\xC3\xBC"
                                    "cher.de",
                                    true),
            "xn--bcher-kva.de");
  EXPECT_EQ(urlkit::domain_to_ascii(std::string(64, 'a'), true), std::nullopt);
  EXPECT_EQ(urlkit::domain_to_ascii(std::string(64, 'a')), std::string(64, 'a'));
  EXPECT_EQ(urlkit::domain_to_ascii(std::string(300, '.') + "a", true), std::nullopt);
  EXPECT_EQ(urlkit::domain_to_ascii(""), std::nullopt);
}

// Long names are converted in runs of labels; the result must be that of the whole name.
TEST(DomainToAscii, LongNamesGiveTheWholeNameResult) {
  // 400 identical labels, each of which must convert to the same ACE label as when converted
  // alone.
  std::string name, expected;
  for (int i = 0; i < 400; ++i) {
    name +=
        "b\xC3\xBC"
        "cher.";
    expected += "xn--bcher-kva.";
  }
  EXPECT_EQ(urlkit::domain_to_ascii(name), expected);
  // In a name with a right-to-left label anywhere, every label obeys the Bidi rule: "1a" does
  // not (it starts with a European digit), however far it is from the Hebrew label.
  std::string filler;
  // 2000 short labels put the first and last labels far apart, in different runs of labels.
  for (int i = 0; i < 2000; ++i) filler += "\xC3\xA9.";
  // Without a right-to-left label the name passes. With a Hebrew final label, far off or adjacent,
  // or with an xn-- final label, the Bidi rule rejects "1a".
  EXPECT_TRUE(urlkit::domain_to_ascii("1a." + filler + "x").has_value());
  EXPECT_FALSE(urlkit::domain_to_ascii("1a." + filler + "\xD7\x90").has_value());
  EXPECT_FALSE(urlkit::domain_to_ascii("1a.\xC3\xA9.\xD7\x90").has_value());
  EXPECT_FALSE(urlkit::domain_to_ascii("1a." + filler + "xn--4db").has_value());
}

}  // namespace
