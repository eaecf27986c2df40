// The web-platform-tests URL pattern data (urlpatterntestdata.json,
// urlpattern-compare-test-data.json, urlpattern-generate-test-data.json), one test per entry,
// read the way the WPT harness (urlpattern/resources/urlpatterntests.js) reads it.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pattern_wpt_data.h"
#include "urlkit/url.h"
#include "urlkit/url_pattern.h"

namespace urlkit {
namespace {

using nlohmann::json;
using pattern_test::init_from_json;
using pattern_test::load_wpt_json;

// index is the entry's position in the file's JSON array, counting the skipped comment strings, so
// it lines up with the harness numbering and with the kNotExpressible keys.
struct Entry {
  size_t index;
  json data;
};

// Shows an entry by its index, pattern and inputs in test names' parameter output.
void PrintTo(const Entry& entry, std::ostream* os) {
  json shown = json::object();
  // Only keys the entry has are copied, and expected results are left out so the parameter text
  // stays short.
  for (const char* key : {"pattern", "inputs", "component", "left", "right", "groups"}) {
    if (entry.data.contains(key)) shown[key] = entry.data[key];
  }
  *os << "#" << entry.index << " " << shown.dump();
}

std::vector<Entry> entries_of(const char* file_name) {
  std::vector<Entry> entries;
  const json data = load_wpt_json(file_name);
  for (size_t i = 0; i < data.size(); ++i) {
    // Non-object elements are comment strings; skipping them leaves gaps in the indexes.
    if (data[i].is_object()) entries.push_back({i, data[i]});
  }
  return entries;
}

std::string entry_name(const testing::TestParamInfo<Entry>& info) {
  // The index alone keeps names distinct and valid as gtest identifiers, e.g. "entry_213".
  return "entry_" + std::to_string(info.param.index);
}

// Entries whose call has no C++ form: the JavaScript API throws a TypeError for an argument
// combination that UrlPattern's typed overloads cannot express at all.
const std::map<std::pair<std::string, size_t>, const char*> kNotExpressible = {
    {{"urlpatterntestdata.json", 213},
     "exec/test with an init dictionary and a separate base URL string: the init carries its own "
     "base_url, there is no overload taking both"},
    {{"urlpatterntestdata.json", 283},
     "compile with an init dictionary and a separate base URL string: no such overload"},
    {{"urlpatterntestdata.json", 347},
     "compile with options before the base URL: argument order is fixed by the C++ signature"},
    {{"urlpattern-generate-test-data.json", 0},
     "component \"invalid\": UrlPatternComponent is an enum, an unknown component cannot be "
     "named"},
};

const char* not_expressible(const char* file, size_t index) {
  auto it = kNotExpressible.find({file, index});
  // nullptr means the entry runs; callers test the result inside an if-initializer.
  return it == kNotExpressible.end() ? nullptr : it->second;
}

// The eight components in the order the tests check them; both the name lookup and the
// per-component loops walk this table.
constexpr std::pair<const char*, UrlPatternComponent> kComponents[] = {
    {"protocol", UrlPatternComponent::protocol}, {"username", UrlPatternComponent::username},
    {"password", UrlPatternComponent::password}, {"hostname", UrlPatternComponent::hostname},
    {"port", UrlPatternComponent::port},         {"pathname", UrlPatternComponent::pathname},
    {"search", UrlPatternComponent::search},     {"hash", UrlPatternComponent::hash},
};

std::optional<UrlPatternComponent> component_named(const std::string& name) {
  for (const auto& [n, c] : kComponents) {
    if (name == n) return c;
  }
  // An unknown name, such as "invalid", gives nullopt, which the compare and generate tests assert
  // against.
  return std::nullopt;
}

bool is_options(const json& value) {
  // The "ignoreCase" key is what tells an options dictionary apart from an init dictionary in the
  // argument list.
  return value.is_object() && value.contains("ignoreCase");
}

// new URLPattern(...pattern) for the argument shapes the data uses.
PatternResult<UrlPattern> compile_from(const json& args) {
  UrlPatternOptions options;
  if (!args.empty() && is_options(args.back())) {
    options.ignore_case = args.back()["ignoreCase"].get<bool>();
  }
  // No arguments, or options alone, compile an empty init with those options.
  if (args.empty() || is_options(args[0])) return UrlPattern::compile(UrlPatternInit{}, options);
  if (args[0].is_object()) return UrlPattern::compile(init_from_json(args[0]), options);
  std::optional<std::string> base;
  // A base is taken only from a string second argument; an options object in that place leaves the
  // base absent.
  if (args.size() > 1 && args[1].is_string()) base = args[1].get<std::string>();
  return UrlPattern::compile(args[0].get<std::string>(), base, options);
}

PatternResult<UrlPattern> compile_single(const json& value) {
  // Compare and generate data give a single pattern, a string or a dictionary, with no base and no
  // options.
  if (value.is_string()) return UrlPattern::compile(value.get<std::string>());
  return UrlPattern::compile(init_from_json(value));
}

// The component pattern string the harness expects when the entry does not spell it out.
std::string default_expected_pattern(const json& entry, const std::string& component) {
  const json& pattern = entry["pattern"];
  std::optional<Url> base_url;
  if (!pattern.empty() && pattern[0].is_object() && pattern[0].contains("baseURL")) {
    base_url = Url::parse(pattern[0]["baseURL"].get<std::string>());
  } else if (pattern.size() > 1 && pattern[1].is_string()) {
    base_url = Url::parse(pattern[1].get<std::string>());
  }
  // Listed components, when given in the init, make this component default to "*" instead of
  // inheriting from the base; username and password list none.
  static const std::map<std::string, std::vector<std::string>> kEarlierComponents = {
      {"protocol", {}},
      {"hostname", {"protocol"}},
      {"port", {"protocol", "hostname"}},
      {"username", {}},
      {"password", {}},
      {"pathname", {"protocol", "hostname", "port"}},
      {"search", {"protocol", "hostname", "port", "pathname"}},
      {"hash", {"protocol", "hostname", "port", "pathname", "search"}},
  };
  // A member counts only when present and non-empty, so "pathname": "" falls through to the later
  // rules.
  auto truthy_member = [&](const std::string& key) {
    return !pattern.empty() && pattern[0].is_object() && pattern[0].contains(key) &&
           !pattern[0][key].get<std::string>().empty();
  };
  // Components listed as exactly empty expect "" ahead of every other rule.
  if (entry.contains("exactly_empty_components")) {
    for (const auto& name : entry["exactly_empty_components"]) {
      if (name == component) return "";
    }
  }
  if (truthy_member(component)) return pattern[0][component].get<std::string>();
  for (const std::string& earlier : kEarlierComponents.at(component)) {
    if (!pattern.empty() && pattern[0].is_object() && pattern[0].contains(earlier)) return "*";
  }
  // Username and password never inherit from the base, so they end at "*".
  if (base_url && component != "username" && component != "password") {
    if (component == "protocol") return std::string(base_url->scheme());
    if (component == "hostname") return std::string(base_url->hostname());
    if (component == "port") return std::string(base_url->port());
    if (component == "pathname") return std::string(base_url->pathname());
    // An absent query or fragment in the base gives the empty pattern.
    if (component == "search") return std::string(base_url->query().value_or(""));
    if (component == "hash") return std::string(base_url->fragment().value_or(""));
  }
  return "*";
}

void expect_input_echo(const UrlPatternInput& actual, const json& expected, size_t i) {
  SCOPED_TRACE("inputs[" + std::to_string(i) + "]");
  // exec echoes its inputs in the form they were passed, so a string input must come back as a
  // string.
  if (expected.is_string()) {
    ASSERT_TRUE(std::holds_alternative<std::string>(actual));
    EXPECT_EQ(std::get<std::string>(actual), expected.get<std::string>());
    return;
  }
  ASSERT_TRUE(std::holds_alternative<UrlPatternInit>(actual));
  const UrlPatternInit& init = std::get<UrlPatternInit>(actual);
  // The expected init is read the same way as the one passed to exec; base_url is not compared.
  const UrlPatternInit want = init_from_json(expected);
  EXPECT_EQ(init.protocol, want.protocol);
  EXPECT_EQ(init.username, want.username);
  EXPECT_EQ(init.password, want.password);
  EXPECT_EQ(init.hostname, want.hostname);
  EXPECT_EQ(init.port, want.port);
  EXPECT_EQ(init.pathname, want.pathname);
  EXPECT_EQ(init.search, want.search);
  EXPECT_EQ(init.hash, want.hash);
}

using Groups = std::map<std::string, std::optional<std::string>>;

Groups groups_of(const UrlPatternComponentResult& result) {
  Groups groups;
  // Converting to a map drops the order of result.groups, as the data's JSON objects keep none
  // under nlohmann::json's default sorted objects; a repeated name keeps its last value.
  for (const auto& [name, value] : result.groups) groups[name] = value;
  return groups;
}

class UrlPatternWpt : public testing::TestWithParam<Entry> {};

// Runs one entry in order: skip the inexpressible ones, compile, compare the eight component
// pattern strings, then check test() and exec() against the expected match.
TEST_P(UrlPatternWpt, Entry) {
  const json& entry = GetParam().data;
  if (const char* reason = not_expressible("urlpatterntestdata.json", GetParam().index)) {
    GTEST_SKIP() << reason;
  }
  auto pattern = compile_from(entry["pattern"]);
  // "expected_obj": "error" means compiling must fail, and nothing else is checked.
  if (entry.contains("expected_obj") && entry["expected_obj"] == "error") {
    EXPECT_FALSE(pattern.has_value()) << "compiled, but the data expects a compile error";
    return;
  }
  ASSERT_TRUE(pattern.has_value()) << "compile error: " << pattern.error().message;

  // A missing expected_obj makes every component fall back to default_expected_pattern.
  const json expected_obj = entry.value("expected_obj", json::object());
  for (const auto& [name, component] : kComponents) {
    const std::string expected = expected_obj.contains(name)
                                     ? expected_obj[name].get<std::string>()
                                     : default_expected_pattern(entry, name);
    EXPECT_EQ(pattern->component(component), expected) << "pattern string of " << name;
  }

  // Entries without inputs check only compiling and the pattern strings.
  if (!entry.contains("inputs")) return;
  const json& inputs = entry["inputs"];
  bool tested = false;
  std::optional<UrlPatternMatch> result;
  // An empty list or a leading dictionary goes through the init overloads; a leading string may
  // carry a base as the second element.
  if (inputs.empty() || inputs[0].is_object()) {
    const UrlPatternInit init = inputs.empty() ? UrlPatternInit{} : init_from_json(inputs[0]);
    tested = pattern->test(init);
    result = pattern->exec(init);
  } else {
    std::optional<std::string> base;
    if (inputs.size() > 1) base = inputs[1].get<std::string>();
    tested = pattern->test(inputs[0].get<std::string>(), base);
    result = pattern->exec(inputs[0].get<std::string>(), base);
  }
  const json& expected_match = entry["expected_match"];
  // Any non-object expected_match, such as null, means both test() and exec() must report no
  // match.
  EXPECT_EQ(tested, expected_match.is_object()) << "test() result";
  if (!expected_match.is_object()) {
    EXPECT_FALSE(result.has_value()) << "exec() matched";
    return;
  }
  ASSERT_TRUE(result.has_value()) << "exec() did not match";

  // expected_match.inputs, when given, replaces the passed inputs as the expected echo.
  const json& expected_inputs =
      expected_match.contains("inputs") ? expected_match["inputs"] : inputs;
  ASSERT_EQ(result->inputs.size(), expected_inputs.size());
  for (size_t i = 0; i < expected_inputs.size(); ++i) {
    expect_input_echo(result->inputs[i], expected_inputs[i], i);
  }

  std::vector<std::string> exactly_empty;
  if (entry.contains("exactly_empty_components")) {
    exactly_empty = entry["exactly_empty_components"].get<std::vector<std::string>>();
  }
  // For a component absent from expected_match, the input is "" and, unless listed exactly empty,
  // the groups are {"0": ""}, because its default "*" pattern matches the empty string in group 0.
  for (const auto& [name, component] : kComponents) {
    SCOPED_TRACE(std::string("exec() result for ") + name);
    std::string expected_input;
    Groups expected_groups;
    if (expected_match.contains(name)) {
      const json& expected = expected_match[name];
      expected_input = expected["input"].get<std::string>();
      for (const auto& [key, value] : expected["groups"].items()) {
        // A null group value stands for a group that took no part in the match, read as nullopt.
        expected_groups[key] =
            value.is_null() ? std::nullopt : std::optional<std::string>(value.get<std::string>());
      }
    } else if (std::find(exactly_empty.begin(), exactly_empty.end(), name) == exactly_empty.end()) {
      expected_groups["0"] = "";
    }
    const UrlPatternComponentResult& actual = result->component(component);
    EXPECT_EQ(actual.input, expected_input);
    EXPECT_EQ(groups_of(actual), expected_groups);
  }
}

INSTANTIATE_TEST_SUITE_P(Data, UrlPatternWpt,
                         testing::ValuesIn(entries_of("urlpatterntestdata.json")), entry_name);

class UrlPatternCompareWpt : public testing::TestWithParam<Entry> {};

TEST_P(UrlPatternCompareWpt, Entry) {
  const json& entry = GetParam().data;
  // Compare entries are not looked up in kNotExpressible, so every one of them runs.
  const auto component = component_named(entry["component"].get<std::string>());
  ASSERT_TRUE(component.has_value());
  auto left = compile_single(entry["left"]);
  auto right = compile_single(entry["right"]);
  ASSERT_TRUE(left.has_value() && right.has_value());
  // Swapping the operands must negate expected, e.g. 1 becomes -1, and each pattern must compare
  // equal to itself.
  const int expected = entry["expected"].get<int>();
  EXPECT_EQ(UrlPattern::compare_component(*component, *left, *right), expected);
  EXPECT_EQ(UrlPattern::compare_component(*component, *right, *left), -expected);
  EXPECT_EQ(UrlPattern::compare_component(*component, *left, *left), 0);
  EXPECT_EQ(UrlPattern::compare_component(*component, *right, *right), 0);
}

INSTANTIATE_TEST_SUITE_P(Data, UrlPatternCompareWpt,
                         testing::ValuesIn(entries_of("urlpattern-compare-test-data.json")),
                         entry_name);

class UrlPatternGenerateWpt : public testing::TestWithParam<Entry> {};

TEST_P(UrlPatternGenerateWpt, Entry) {
  const json& entry = GetParam().data;
  if (const char* reason =
          not_expressible("urlpattern-generate-test-data.json", GetParam().index)) {
    GTEST_SKIP() << reason;
  }
  const auto component = component_named(entry["component"].get<std::string>());
  ASSERT_TRUE(component.has_value());
  auto pattern = compile_single(entry["pattern"]);
  ASSERT_TRUE(pattern.has_value());
  std::vector<std::pair<std::string, std::string>> groups;
  // Group values must be strings; items() of a JSON object yields the keys in sorted order.
  for (const auto& [key, value] : entry["groups"].items()) {
    groups.emplace_back(key, value.get<std::string>());
  }
  auto generated = pattern->generate(*component, groups);
  // A null expected means generate must fail for these groups.
  if (entry["expected"].is_null()) {
    EXPECT_FALSE(generated.has_value()) << "generated " << *generated;
  } else {
    ASSERT_TRUE(generated.has_value()) << generated.error().message;
    EXPECT_EQ(*generated, entry["expected"].get<std::string>());
  }
}

INSTANTIATE_TEST_SUITE_P(Data, UrlPatternGenerateWpt,
                         testing::ValuesIn(entries_of("urlpattern-generate-test-data.json")),
                         entry_name);

}  // namespace
}  // namespace urlkit
