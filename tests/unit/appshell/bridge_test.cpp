// The bridge's own pieces: the key's encoding and comparison, the reading of a call's JSON
// arguments, the rule for callback ids, the caller's classification, the grant lookup's order, and
// the opener's address scope.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "appshell/access_rules.h"
#include "bridge/bridge_key.h"
#include "bridge/callback_id.h"
#include "bridge/caller.h"
#include "bridge/find_grants.h"
#include "bridge/json_arguments.h"
#include "bridge/remote_pattern.h"
#include "facilities/opener_scope.h"

namespace appshell {
namespace {

TEST(BridgeKey, Z85MatchesTheReferenceVectorAndKeysDifferPerDraw) {
  const std::array<uint8_t, 8> hello{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(z85_encode(hello), "HelloWorld");
  const std::array<uint8_t, 4> ones{0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(z85_encode(ones), "%nSc0");
  std::string a = draw_bridge_key(), b = draw_bridge_key();
  EXPECT_EQ(a.size(), 20u);
  EXPECT_NE(a, b);
  EXPECT_TRUE(bridge_keys_equal(a, a));
  EXPECT_FALSE(bridge_keys_equal(b, a));
  EXPECT_FALSE(bridge_keys_equal("", ""));
  EXPECT_FALSE(bridge_keys_equal(a.substr(0, 19), a));
}

// The arguments reader gives exactly what the JSON library's own reader gives: the same value
// with the same number kinds, or a discarded value. (Lone surrogates, which the library
// refuses, are read as U+FFFD: see the next test.)
std::string read_as_library(std::string_view text) {
  nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  return value.is_discarded() ? "discarded" : value.dump();
}
std::string read_as_bridge(std::string_view text) {
  nlohmann::json value = parse_json_arguments(text);
  return value.is_discarded() ? "discarded" : value.dump();
}

TEST(JsonArguments, ReadLikeTheLibrary) {
  const std::vector<std::string> texts = {
      R"({"kind":"page","detail":"x"})",
      R"( { "a" : [ 1 , -2 , 3.5 , -0 , 1e2 , true , null ] } )",
      R"({"a":1,"a":2})",
      R"("\u00e9\ud83d\ude00\/\b\f\n\r\t\"\\")",
      R"(18446744073709551616)",
      R"(-9223372036854775809)",
      R"([1e400])",
      R"(01)",
      R"({"a":})",
      R"({"a" 1})",
      R"([1,])",
      R"("\u12")",
      R"("\x")",
      "\"a\x01\"",
      "\"caf\xc3\xa9\"",
      "\"\xc3\x28\"",
      "\"\xe0\x80\x80\"",
      "\"\xed\xa0\x80\"",
      "\"\xf4\x90\x80\x80\"",
      "\xef\xbb\xbf{}",
      "",
      "   ",
      "nul",
      "true false",
      "{\"a\":\"" + std::string(70000, 'y') + "\"}",
      "[" + std::string(600, '[') + std::string(600, ']') + "]"};
  for (const std::string& text : texts)
    EXPECT_EQ(read_as_bridge(text), read_as_library(text)) << text.substr(0, 80);

  // Documents with long strings of every kind of character, whole and with one byte changed.
  std::mt19937 random(12);
  const std::vector<std::string> pieces = {"a",
                                           "bc",
                                           "\\\\",
                                           "\\\"",
                                           "\\n",
                                           "\\u0001",
                                           "\\u00e9",
                                           "\\ud83d\\ude00",
                                           "\\ud83d",
                                           "\\ude00",
                                           "\xc3\xa9",
                                           "\xe2\x80\xa2",
                                           "\xf0\x9f\x98\x80",
                                           "/",
                                           " ",
                                           "\x7f"};
  for (int round = 0; round < 300; ++round) {
    std::string text =
        "{\"kind\":\"page\",\"n\":" + std::to_string(random() % 1000) + ",\"detail\":\"";
    for (int i = random() % 200; i > 0; --i) text += pieces[random() % pieces.size()];
    text += "\"}";
    EXPECT_EQ(read_as_bridge(text), read_as_library(replace_lone_surrogates(text))) << text;
    text[random() % text.size()] = static_cast<char>(random() % 256);
    EXPECT_EQ(read_as_bridge(text), read_as_library(replace_lone_surrogates(text))) << text;
  }
}

// A surrogate without its other half (a page's text cut inside a character) is read as U+FFFD,
// in keys and values, deep or not; pairs and everything else stay as they are.
TEST(JsonArguments, LoneSurrogatesAreReadAsReplacementCharacters) {
  const std::string deep_open(600, '['), deep_close(600, ']');
  const struct {
    std::string text;
    std::string read;  // the value as the library writes it (UTF-8), or "discarded"
  } cases[] = {
      {R"("\ud83d")", "\"\uFFFD\""},
      {R"("\ude00x")", "\"\uFFFDx\""},
      {R"({"kind":"console","detail":"aaa\ud83d"})",
       "{\"detail\":\"aaa\uFFFD\",\"kind\":\"console\"}"},
      {R"({"\ud800":"a\udfff","\udc00k":1})", "{\"\uFFFD\":\"a\uFFFD\",\"\uFFFDk\":1}"},
      {R"("\ud83d\ud83d\ude00")", "\"\uFFFD\U0001F600\""},
      {R"("\ude00\ud83d")", "\"\uFFFD\uFFFD\""},
      {R"("\ud83d\u0041")", "\"\uFFFDA\""},
      {R"("\ud83d\n")", "\"\uFFFD\\n\""},
      {R"(["\uD83D\uDE00","\ud83d\ude00"])", "[\"\U0001F600\",\"\U0001F600\"]"},
      // An escaped backslash followed by "ud83d" is no escape of a surrogate.
      {R"("\\ud83d")", R"("\\ud83d")"},
      // Nested deeper than the fast reader goes: the library reads it, after the same change.
      {deep_open + R"("\udbff")" + deep_close, deep_open + "\"\uFFFD\"" + deep_close},
      // Broken text stays broken.
      {R"("\ud83d)", "discarded"},
      {R"("\ud83d\u12")", "discarded"},
      {R"("\ud83d\uzzzz")", "discarded"},
      {R"({"a":"\ud83d",})", "discarded"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_as_bridge(c.text), c.read) << c.text.substr(0, 80);
}

// The rule both sides of the bridge apply to a page's callback ids (the window's listen and the
// web-process extension's dispatch) before converting them: a whole number from 1 to 2^53 - 1.
// Run under UndefinedBehaviorSanitizer, this also shows nothing out of range is converted.
TEST(CallbackIds, AreWholeNumbersFromOneToTheLargestExactInteger) {
  const double infinity = std::numeric_limits<double>::infinity();
  const struct {
    double number;
    std::optional<uint64_t> id;
  } cases[] = {
      {1, 1},
      {42, 42},
      {9007199254740991.0, 9007199254740991u},
      {0, std::nullopt},
      {-0.0, std::nullopt},
      {-1, std::nullopt},
      {0.5, std::nullopt},
      {1.5, std::nullopt},
      {9007199254740992.0, std::nullopt},
      {18446744073709551616.0, std::nullopt},
      {1e300, std::nullopt},
      {-1e300, std::nullopt},
      {infinity, std::nullopt},
      {-infinity, std::nullopt},
      {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
      {std::numeric_limits<double>::denorm_min(), std::nullopt},
      {std::numeric_limits<double>::max(), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(callback_id(c.number), c.id) << c.number;
  // Counts and offsets start at 0.
  EXPECT_EQ(exact_whole_number(0, 0), 0u);
  EXPECT_EQ(exact_whole_number(-0.0, 0), 0u);
  EXPECT_EQ(exact_whole_number(-1, 0), std::nullopt);
  EXPECT_EQ(exact_whole_number(std::numeric_limits<double>::quiet_NaN(), 0), std::nullopt);
}

TEST(CallerClassification, LocalOnlyForTheLocalSchemeAtLocalhost) {
  struct Case {
    const char* address;
    const char* start;
    bool local;
  } cases[] = {
      {"appshell://localhost", "https://www.kirva.example/auth/login", true},
      {"appshell://localhost:9/x?y", "https://www.kirva.example/auth/login", true},
      {"appshell://localhost.evil", "appshell://localhost/index.html", false},
      {"appshell://evil", "appshell://localhost/index.html", false},
      // The service's own origin is remote even in the window that starts on it.
      {"https://www.kirva.example", "https://www.kirva.example/auth/login", false},
      {"null", "appshell://localhost/index.html", false},
      {"", "appshell://localhost/index.html", false},
      {"APPSHELL://localhost", "https://www.kirva.example/", true},
      {"appshell://LOCALHOST", "https://www.kirva.example/", false},
  };
  for (const Case& c : cases) {
    Caller caller = classify_caller(c.address, c.start);
    EXPECT_EQ(caller.local, c.local) << c.address;
    EXPECT_EQ(caller.address, c.address);
  }
}

CommandGrant grant(CommandGrant::Caller who, std::vector<std::string> windows,
                   std::optional<std::string> pattern = std::nullopt) {
  CommandGrant g;
  g.caller = who;
  for (auto& w : windows) g.window_patterns.push_back(LabelPattern{w});
  if (pattern) g.url_pattern = compile_remote_pattern(*pattern);
  return g;
}

TEST(FindGrants, DeniedCallerFirstThenMatchingAllowedGrantsInOrder) {
  using W = CommandGrant::Caller;
  AccessRules rules;
  rules.allowed_grants["cmd"] = {grant(W::local, {"main"}), grant(W::local, {}),
                                 grant(W::remote, {"m*"}, "https://a.example/*"),
                                 grant(W::local, {"ma?n"})};
  Caller local{true, "appshell://localhost"};
  Caller remote{false, "https://a.example/p?q#h"};
  EXPECT_EQ(find_grants(rules, "cmd", "main", "main", local).size(), 2u);
  EXPECT_EQ(find_grants(rules, "cmd", "main", "main", remote).size(), 1u);
  EXPECT_TRUE(find_grants(rules, "cmd", "journal", "journal", local).empty());
  EXPECT_TRUE(find_grants(rules, "cmd", "main", "main", Caller{false, "null"}).empty());
  EXPECT_TRUE(find_grants(rules, "other", "main", "main", local).empty());
  // A webview pattern alone is enough.
  CommandGrant by_webview = grant(W::local, {});
  by_webview.webview_patterns.push_back(LabelPattern{"view"});
  rules.allowed_grants["w"] = {by_webview};
  EXPECT_EQ(find_grants(rules, "w", "win", "view", local).size(), 1u);
  // A denied row for the caller empties the result, whatever the labels.
  rules.denied_grants["cmd"] = {grant(W::remote, {"nowhere"}, "https://a.example/*")};
  EXPECT_TRUE(find_grants(rules, "cmd", "main", "main", remote).empty());
  EXPECT_EQ(find_grants(rules, "cmd", "main", "main", local).size(), 2u);
}

TEST(OpenerScope, DeniedFirstThenAllowedWithTheNamedApplication) {
  auto values = [](std::initializer_list<const char*> texts) {
    std::vector<JsonValue> parsed;
    for (const char* text : texts) parsed.push_back(JsonValue::parse(text));
    return parsed;
  };
  ScopeRules scope;
  scope.allowed_values = values(
      {R"({"url":"https://*"})", R"({"url":"mailto:*"})", R"({"url":"http://*","app":"firefox"})"});
  scope.denied_values = values({R"({"url":"https://bad.example/*"})"});
  EXPECT_TRUE(opener_scope_allows(scope, "https://a.example/x/y?z", std::nullopt));
  EXPECT_FALSE(opener_scope_allows(scope, "https://bad.example/x", std::nullopt));
  EXPECT_FALSE(opener_scope_allows(scope, "https://a.example/", "firefox"));
  EXPECT_TRUE(opener_scope_allows(scope, "http://a.example/", "firefox"));
  EXPECT_FALSE(opener_scope_allows(scope, "http://a.example/", std::nullopt));
  EXPECT_FALSE(opener_scope_allows(scope, "ftp://a.example/", std::nullopt));
  EXPECT_FALSE(opener_scope_allows(scope, std::string("https://a\0b", 11), std::nullopt));
  EXPECT_EQ(opener_refusal("tel:1", "app"), "Not allowed to open url tel:1 with app");
}

}  // namespace
}  // namespace appshell
