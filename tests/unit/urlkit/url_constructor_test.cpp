// urltestdata.json and urltestdata-javascript-only.json: every entry parsed as the URL
// constructor does (input against an optional base), every getter compared.
#include <gtest/gtest.h>
#include <urlkit/url.h>

#include "wpt_data.h"

namespace {

using urlkit::Url;
using Entry = urlkit_test::InputEntry;
using urlkit_test::entry_name;
using urlkit_test::load_input_entries;

std::vector<Entry> load_entries() {
  std::vector<Entry> entries = load_input_entries("urltestdata.json");
  for (auto& entry : load_input_entries("urltestdata-javascript-only.json"))
    entries.push_back(std::move(entry));
  return entries;
}

// The URL constructor: parse the base first (a base that fails makes the constructor fail).
std::optional<Url> construct(const nlohmann::json& entry) {
  const std::string input = entry["input"];
  if (entry["base"].is_null()) return Url::parse(input);
  return Url::parse(input, entry["base"].get<std::string>());
}

class UrlConstructor : public ::testing::TestWithParam<Entry> {};

TEST_P(UrlConstructor, MatchesExpectedComponents) {
  const auto& e = GetParam().data;
  const auto url = construct(e);
  if (e.value("failure", false)) {
    EXPECT_FALSE(url.has_value()) << "parsed to " << url->href();
    return;
  }
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(url->href(), e["href"].get<std::string>());
  EXPECT_EQ(url->protocol(), e["protocol"].get<std::string>());
  EXPECT_EQ(url->username(), e["username"].get<std::string>());
  EXPECT_EQ(url->password(), e["password"].get<std::string>());
  EXPECT_EQ(url->host(), e["host"].get<std::string>());
  EXPECT_EQ(url->hostname(), e["hostname"].get<std::string>());
  EXPECT_EQ(url->port(), e["port"].get<std::string>());
  EXPECT_EQ(url->pathname(), e["pathname"].get<std::string>());
  EXPECT_EQ(url->search(), e["search"].get<std::string>());
  EXPECT_EQ(url->hash(), e["hash"].get<std::string>());
  if (e.contains("origin")) {
    EXPECT_EQ(url->origin(), e["origin"].get<std::string>());
  }
  if (e.contains("searchParams")) {
    const auto params = urlkit::parse_form_urlencoded(url->query().value_or(""));
    EXPECT_EQ(urlkit::serialize_form_urlencoded(params), e["searchParams"].get<std::string>());
  }
}

// The href of a parsed URL parses to itself: the serialiser's output is a fixed point.
TEST_P(UrlConstructor, HrefReparsesToItself) {
  const auto url = construct(GetParam().data);
  if (!url) return;
  const auto again = Url::parse(url->href());
  ASSERT_TRUE(again.has_value()) << url->href();
  EXPECT_EQ(again->href(), url->href());
  EXPECT_EQ(again->pathname(), url->pathname());
  EXPECT_EQ(again->host_kind(), url->host_kind());
}

INSTANTIATE_TEST_SUITE_P(Wpt, UrlConstructor, ::testing::ValuesIn(load_entries()),
                         [](const ::testing::TestParamInfo<Entry>& info) {
                           return entry_name(info.index,
                                             info.param.data["input"].get<std::string>());
                         });

}  // namespace
