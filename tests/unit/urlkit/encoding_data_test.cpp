// percent-encoding.json (its UTF-8 column: the query and fragment of a URL, as the WPT harness
// checks them in a UTF-8 document) and urlencoded-parser-data.json (URLSearchParams' parse).
#include <gtest/gtest.h>
#include <urlkit/url.h>

#include "wpt_data.h"

namespace {

using urlkit::Url;
using Entry = urlkit_test::InputEntry;
using urlkit_test::input_entry_name;
using urlkit_test::load_input_entries;

// Parametrised over the entries of percent-encoding.json.
class PercentEncoding : public ::testing::TestWithParam<Entry> {};

// The input is placed in both the query and the fragment, so one parse checks both percent-encode
// sets against the UTF-8 column. The "?" and "#" are added back because search() and hash()
// include them.
TEST_P(PercentEncoding, Utf8QueryAndFragment) {
  const auto& e = GetParam().data;
  const std::string input = e["input"];
  const std::string expected = e["output"]["utf-8"];
  // The host only has to be a valid special host; the entry never touches it.
  const auto url = Url::parse("https://doesnotmatter.invalid/?" + input + "#" + input);
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(url->search(), "?" + expected);
  EXPECT_EQ(url->hash(), "#" + expected);
}

INSTANTIATE_TEST_SUITE_P(Wpt, PercentEncoding,
                         ::testing::ValuesIn(load_input_entries("percent-encoding.json")),
                         input_entry_name);

class FormUrlencodedParser : public ::testing::TestWithParam<Entry> {};

TEST_P(FormUrlencodedParser, GivesExpectedPairs) {
  const auto& e = GetParam().data;
  std::vector<std::pair<std::string, std::string>> expected;
  // Each output item is a [name, value] array; the vectors are compared in order, so duplicates
  // and ordering both count.
  for (const auto& pair : e["output"]) expected.emplace_back(pair[0], pair[1]);
  EXPECT_EQ(urlkit::parse_form_urlencoded(e["input"].get<std::string>()), expected);
}

INSTANTIATE_TEST_SUITE_P(Wpt, FormUrlencodedParser,
                         ::testing::ValuesIn(load_input_entries("urlencoded-parser-data.json")),
                         input_entry_name);

}  // namespace
