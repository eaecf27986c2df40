// percent-encoding.json (its UTF-8 column: the query and fragment of a URL, as the WPT harness
// checks them in a UTF-8 document) and urlencoded-parser-data.json (URLSearchParams' parse).
#include <gtest/gtest.h>
#include <urlkit/url.h>

#include "wpt_data.h"

namespace {

using urlkit::Url;
using urlkit_test::entry_name;
using urlkit_test::load_wpt;
using urlkit_test::printable;

struct Entry {
  size_t index;
  nlohmann::json data;
};

void PrintTo(const Entry& e, std::ostream* os) {
  *os << "#" << e.index << " input \"" << printable(e.data["input"].get<std::string>()) << "\"";
}

std::vector<Entry> load_entries(const char* file) {
  std::vector<Entry> entries;
  const auto data = load_wpt(file);
  for (size_t i = 0; i < data.size(); ++i)
    if (data[i].is_object()) entries.push_back({i, data[i]});
  return entries;
}

std::string test_name(const ::testing::TestParamInfo<Entry>& info) {
  return entry_name(info.param.index, info.param.data["input"].get<std::string>());
}

class PercentEncoding : public ::testing::TestWithParam<Entry> {};

TEST_P(PercentEncoding, Utf8QueryAndFragment) {
  const auto& e = GetParam().data;
  const std::string input = e["input"];
  const std::string expected = e["output"]["utf-8"];
  const auto url = Url::parse("https://doesnotmatter.invalid/?" + input + "#" + input);
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(url->search(), "?" + expected);
  EXPECT_EQ(url->hash(), "#" + expected);
}

INSTANTIATE_TEST_SUITE_P(Wpt, PercentEncoding,
                         ::testing::ValuesIn(load_entries("percent-encoding.json")), test_name);

class FormUrlencodedParser : public ::testing::TestWithParam<Entry> {};

TEST_P(FormUrlencodedParser, GivesExpectedPairs) {
  const auto& e = GetParam().data;
  std::vector<std::pair<std::string, std::string>> expected;
  for (const auto& pair : e["output"]) expected.emplace_back(pair[0], pair[1]);
  EXPECT_EQ(urlkit::parse_form_urlencoded(e["input"].get<std::string>()), expected);
}

INSTANTIATE_TEST_SUITE_P(Wpt, FormUrlencodedParser,
                         ::testing::ValuesIn(load_entries("urlencoded-parser-data.json")),
                         test_name);

}  // namespace
