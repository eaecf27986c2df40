// setters_tests.json: set one attribute on a parsed URL, then compare the expected getters.
#include <gtest/gtest.h>
#include <urlkit/url.h>

#include "wpt_data.h"

namespace {

using urlkit::Url;
using urlkit_test::entry_name;
using urlkit_test::load_wpt;
using urlkit_test::printable;

struct Entry {
  std::string attribute;
  size_t index;
  nlohmann::json data;
};

void PrintTo(const Entry& e, std::ostream* os) {
  *os << e.attribute << " #" << e.index << " on \"" << printable(e.data["href"].get<std::string>())
      << "\" to \"" << printable(e.data["new_value"].get<std::string>()) << "\"";
}

std::vector<Entry> load_entries() {
  std::vector<Entry> entries;
  const auto data = load_wpt("setters_tests.json");
  for (const auto& [attribute, tests] : data.items()) {
    if (attribute == "comment") continue;
    for (size_t i = 0; i < tests.size(); ++i) entries.push_back({attribute, i, tests[i]});
  }
  return entries;
}

void set(Url& url, const std::string& attribute, std::string_view value) {
  if (attribute == "href") {
    url.set_href(value);
  } else if (attribute == "protocol") {
    url.set_protocol(value);
  } else if (attribute == "username") {
    url.set_username(value);
  } else if (attribute == "password") {
    url.set_password(value);
  } else if (attribute == "host") {
    url.set_host(value);
  } else if (attribute == "hostname") {
    url.set_hostname(value);
  } else if (attribute == "port") {
    url.set_port(value);
  } else if (attribute == "pathname") {
    url.set_pathname(value);
  } else if (attribute == "search") {
    url.set_search(value);
  } else if (attribute == "hash") {
    url.set_hash(value);
  } else {
    FAIL() << "no setter for " << attribute;
  }
}

std::string get(const Url& url, const std::string& attribute) {
  if (attribute == "href") return std::string(url.href());
  if (attribute == "protocol") return std::string(url.protocol());
  if (attribute == "username") return std::string(url.username());
  if (attribute == "password") return std::string(url.password());
  if (attribute == "host") return std::string(url.host());
  if (attribute == "hostname") return std::string(url.hostname());
  if (attribute == "port") return std::string(url.port());
  if (attribute == "pathname") return std::string(url.pathname());
  if (attribute == "search") return std::string(url.search());
  if (attribute == "hash") return std::string(url.hash());
  if (attribute == "origin") return url.origin();
  ADD_FAILURE() << "no getter for " << attribute;
  return {};
}

class UrlSetter : public ::testing::TestWithParam<Entry> {};

TEST_P(UrlSetter, GivesExpectedComponents) {
  const auto& e = GetParam().data;
  auto url = Url::parse(e["href"].get<std::string>());
  ASSERT_TRUE(url.has_value());
  set(*url, GetParam().attribute, e["new_value"].get<std::string>());
  for (const auto& [attribute, expected] : e["expected"].items())
    EXPECT_EQ(get(*url, attribute), expected.get<std::string>()) << attribute;
  // The offsets written by the setter must agree with a fresh parse of the result.
  const auto reparsed = Url::parse(url->href());
  ASSERT_TRUE(reparsed.has_value()) << url->href();
  for (const char* attribute : {"protocol", "username", "password", "host", "hostname", "port",
                                "pathname", "search", "hash"})
    EXPECT_EQ(get(*reparsed, attribute), get(*url, attribute)) << attribute << " after reparse";
}

INSTANTIATE_TEST_SUITE_P(Wpt, UrlSetter, ::testing::ValuesIn(load_entries()),
                         [](const ::testing::TestParamInfo<Entry>& info) {
                           return info.param.attribute + "_" +
                                  entry_name(info.param.index,
                                             info.param.data["new_value"].get<std::string>());
                         });

}  // namespace
