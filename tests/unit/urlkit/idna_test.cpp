// toascii.json, IdnaTestV2.json and IdnaTestV2-removed.json, run as the WPT harness runs them:
// the input is the host of "https://<input>/x"; a null output means the URL fails to parse.
// toascii.json is also run through the host and hostname setters.
#include <gtest/gtest.h>
#include <urlkit/url.h>

#include <map>

#include "wpt_data.h"

namespace {

using urlkit::Url;
using Entry = urlkit_test::InputEntry;
using urlkit_test::input_entry_name;
using urlkit_test::load_input_entries;

// Entries that cannot pass here, by input, with the reason. Each is still run and must still
// differ from the expected output, so the list cannot go stale unnoticed.
//
// "Unicode N": ICU 72.1 on this machine carries the UTS #46 mapping table of Unicode 15.0; the
// data expects the table of a later version, in which these characters changed:
//   15.1: U+1E9E maps to U+00DF instead of "ss"; U+04C0, U+2132, U+2183 and the CJK
//         compatibility ideographs (U+F9xx, U+2F8xx..U+2FAxx) became mapped instead of
//         disallowed; U+180E and U+206B became ignored instead of disallowed.
//   16.0: the Georgian capitals U+10A0..U+10C5 became mapped instead of disallowed; the Hangul
//         fillers U+115F, U+1160, U+FFA0, Khmer U+17B4 and the musical formatting characters
//         U+1D173..U+1D17A became ignored instead of disallowed.
//   17.0: CJK Unified Ideographs Extension J (U+323B0..) did not exist; ICU treats them as
//         unassigned, so disallowed.
// The empty input is ToASCII data that the URL parser cannot express: "https:///x" is
// "https://x/x", and an empty domain is a failure of domain to ASCII anyway.
const std::map<std::string, std::string>& expected_failures() {
  static const std::map<std::string, std::string> inputs = {
      // toascii.json
      {"look\u180Eout.net", "Unicode 15.1"},
      {"look\u206Bout.net", "Unicode 15.1"},
      {"\u04C0.com", "Unicode 15.1"},
      {"\U0002F868.com", "Unicode 15.1"},
      {"\u2183.com", "Unicode 15.1"},
      {"\u1E9E.com", "Unicode 15.1"},
      {"\u1E9E.foo.com", "Unicode 15.1"},
      // IdnaTestV2.json
      {"", "empty input: \"https:///x\" has host \"x\", an empty host cannot be written"},
      {"FA\u1E9E.de", "Unicode 15.1"},
      {"FA\u1E9E.DE", "Unicode 15.1"},
      {"\uF951\U0002F868\U0002F874\U0002F91F\U0002F95F\U0002F9BF", "Unicode 15.1"},
      {"=\u0338\u1899>\u0338.\u1109\u1169\u11BE-\u1874\u10A0", "Unicode 16.0"},
      {"\u2260\u1899\u226F.\uC1A3-\u1874\u10A0", "Unicode 16.0"},
      {"\U0001E925\U000E016E\uFF0E\u1844\u10AE", "Unicode 16.0"},
      {"\U0001E925\U000E016E.\u1844\u10AE", "Unicode 16.0"},
      {"\U0001E903\U000E016E.\u1844\u10AE", "Unicode 16.0"},
      {"\U0001E903.\u1844\u10AE", "Unicode 16.0"},
      {"\U0001E903\U000E016E\uFF0E\u1844\u10AE", "Unicode 16.0"},
      {"\U0001E925.\u1844\u10AE", "Unicode 16.0"},
      {"\u00DF\uFF61\U000102F3\u10AC\u0FB8", "Unicode 16.0"},
      {"\u00DF\u3002\U000102F3\u10AC\u0FB8", "Unicode 16.0"},
      {"SS\u3002\U000102F3\u10AC\u0FB8", "Unicode 16.0"},
      {"Ss\u3002\U000102F3\u10AC\u0FB8", "Unicode 16.0"},
      {"SS.\U000102F3\u10AC\u0FB8", "Unicode 16.0"},
      {"Ss.\U000102F3\u10AC\u0FB8", "Unicode 16.0"},
      {"SS\uFF61\U000102F3\u10AC\u0FB8", "Unicode 16.0"},
      {"Ss\uFF61\U000102F3\u10AC\u0FB8", "Unicode 16.0"},
      {"\u10BA\U000102F8\U000E0104\u3002\U0001D7DD\uD7F6\u103A", "Unicode 16.0"},
      {"\u10BA\U000102F8\U000E0104\u30025\uD7F6\u103A", "Unicode 16.0"},
      {"\u10BA\U000102F8.5\uD7F6\u103A", "Unicode 16.0"},
      {"\uA846\u3002\u2183\u0FB5\uB1AE-", "Unicode 15.1"},
      {"\uA846\u3002\u2183\u0FB5\u1102\u116A\u11C1-", "Unicode 15.1"},
      {"\u2132\u17D2.=\u0338", "Unicode 15.1"},
      {"\u2132\u17D2.\u2260", "Unicode 15.1"},
      {"\uA9D0\u04C0\u1BAA\u08F6\uFF0E\uB235", "Unicode 15.1"},
      {"\uA9D0\u04C0\u1BAA\u08F6\uFF0E\u1102\u116F\u11BC", "Unicode 15.1"},
      {"\uA9D0\u04C0\u1BAA\u08F6.\uB235", "Unicode 15.1"},
      {"\uA9D0\u04C0\u1BAA\u08F6.\u1102\u116F\u11BC", "Unicode 15.1"},
      {"\u3002\u3002\u10A3\u226F", "Unicode 16.0"},
      {"\u3002\u3002\u10A3>\u0338", "Unicode 16.0"},
      {"\u06B9\uFF0E\u1873\u115F", "Unicode 16.0"},
      {"\u06B9.\u1873\u115F", "Unicode 16.0"},
      {"SS\uAAF6\u18A5.\u22B6\u10C1\u10B6", "Unicode 16.0"},
      {"Ss\uAAF6\u18A5.\u22B6\u10C1\u2D16", "Unicode 16.0"},
      {"\u10BA.\u03A3", "Unicode 16.0"},
      {"\u10BA.\u03C2", "Unicode 16.0"},
      {"\u10BA.\u03C3", "Unicode 16.0"},
      {"\u10A1\u755D.<\u0338", "Unicode 16.0"},
      {"\u10A1\u755D.\u226E", "Unicode 16.0"},
      {"\U0001F57C\uFF0E\uFFA0", "Unicode 16.0"},
      {"\U0001F57C.\u1160", "Unicode 16.0"},
      {"\u03C2\u10C5\u3002\u075A", "Unicode 16.0"},
      {"\u03A3\u10C5\u3002\u075A", "Unicode 16.0"},
      {"\u03A3\u10C5.\u075A", "Unicode 16.0"},
      {"\U00010A57.\u10A9\u10B5", "Unicode 16.0"},
      {"\U00010A57.\u10A9\u2D15", "Unicode 16.0"},
      {"\U0003293120.\u97F3.\uA8661.", "Unicode 17.0"},
      {"\u10B5\u3002\u06F0\u226E\u00DF\u0745", "Unicode 16.0"},
      {"\u10B5\u3002\u06F0<\u0338\u00DF\u0745", "Unicode 16.0"},
      {"\u10B5\u3002\u06F0\u226ESS\u0745", "Unicode 16.0"},
      {"\u10B5\u3002\u06F0<\u0338SS\u0745", "Unicode 16.0"},
      {"\u10B5\u3002\u06F0\u226ESs\u0745", "Unicode 16.0"},
      {"\u10B5\u3002\u06F0<\u0338Ss\u0745", "Unicode 16.0"},
      {"\u10B5.\u06F0<\u0338SS\u0745", "Unicode 16.0"},
      {"\u10B5.\u06F0\u226ESS\u0745", "Unicode 16.0"},
      {"\u10B5.\u06F0\u226ESs\u0745", "Unicode 16.0"},
      {"\u10B5.\u06F0<\u0338Ss\u0745", "Unicode 16.0"},
      {"\U00032B9A9\uA369\u17D3.ss", "Unicode 17.0"},
      {"\U00032B9A9\uA369\u17D3.SS", "Unicode 17.0"},
      {"\u10B6\u0366.", "Unicode 16.0"},
      {"\u08BB.\u10A3\U0001E012", "Unicode 16.0"},
      {"\u650C\uABED.\u1896-\u10B8", "Unicode 16.0"},
      {"\U0001F0B4\u10AB.\u226E", "Unicode 16.0"},
      {"\U0001F0B4\u10AB.<\u0338", "Unicode 16.0"},
      {"\U0001D175\u30029\U0001E008\u4B3A1.", "Unicode 16.0"},
      {"\u17B4.\uCB87-", "Unicode 16.0"},
      {"\u17B4.\u110D\u1170\u11AE-", "Unicode 16.0"},
      {"\u10C1\u10B16\u0318\u3002\u00DF\u1B03", "Unicode 16.0"},
      {"\u10C1\u10B16\u0318\u3002SS\u1B03", "Unicode 16.0"},
      {"\u10C1\u2D116\u0318\u3002Ss\u1B03", "Unicode 16.0"},
      {"\u10C1\u10B16\u0318.SS\u1B03", "Unicode 16.0"},
      {"\u10C1\u2D116\u0318.Ss\u1B03", "Unicode 16.0"},
  };
  return inputs;
}

void check_constructor(const Entry& entry) {
  const auto& e = entry.data;
  const std::string input = e["input"];
  const auto url = Url::parse("https://" + input + "/x");
  const bool expect_failure = e["output"].is_null();
  const bool passes = expect_failure
                          ? !url.has_value()
                          : url.has_value() && url->host() == e["output"].get<std::string>() &&
                                url->hostname() == e["output"].get<std::string>() &&
                                url->pathname() == "/x" &&
                                url->href() == "https://" + e["output"].get<std::string>() + "/x";
  if (const auto it = expected_failures().find(input); it != expected_failures().end()) {
    EXPECT_FALSE(passes) << "listed as an expected failure (" << it->second << ") but passes";
    return;
  }
  if (expect_failure) {
    EXPECT_FALSE(url.has_value()) << "parsed to " << url->href();
    return;
  }
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(url->host(), e["output"].get<std::string>());
  EXPECT_EQ(url->hostname(), e["output"].get<std::string>());
  EXPECT_EQ(url->pathname(), "/x");
  EXPECT_EQ(url->href(), "https://" + e["output"].get<std::string>() + "/x");
}

class ToAscii : public ::testing::TestWithParam<Entry> {};

TEST_P(ToAscii, ThroughUrlConstructor) {
  check_constructor(GetParam());
}

TEST_P(ToAscii, ThroughHostSetters) {
  const auto& e = GetParam().data;
  const std::string expected = e["output"].is_null() ? "x" : e["output"].get<std::string>();
  auto url = Url::parse("https://x/x");
  ASSERT_TRUE(url.has_value());
  url->set_host(e["input"].get<std::string>());
  const std::string host_result(url->host());
  url = Url::parse("https://x/x");
  url->set_hostname(e["input"].get<std::string>());
  if (expected_failures().count(e["input"].get<std::string>())) {
    EXPECT_NE(host_result, expected) << "listed as an expected failure but passes";
    EXPECT_NE(url->hostname(), expected) << "listed as an expected failure but passes";
    return;
  }
  EXPECT_EQ(host_result, expected);
  EXPECT_EQ(url->hostname(), expected);
}

INSTANTIATE_TEST_SUITE_P(Wpt, ToAscii, ::testing::ValuesIn(load_input_entries("toascii.json")),
                         input_entry_name);

class IdnaTestV2 : public ::testing::TestWithParam<Entry> {};

TEST_P(IdnaTestV2, ThroughUrlConstructor) {
  check_constructor(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Wpt, IdnaTestV2,
                         ::testing::ValuesIn(load_input_entries("IdnaTestV2.json")),
                         input_entry_name);
INSTANTIATE_TEST_SUITE_P(WptRemoved, IdnaTestV2,
                         ::testing::ValuesIn(load_input_entries("IdnaTestV2-removed.json")),
                         input_entry_name);

}  // namespace
