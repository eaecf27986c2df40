// The parser's straight-line path for the common shape of an absolute address against the full
// state machine: on every input both must give the same URL (href, every component, the host's
// kind, the port's value, the opaque path flag) or both fail. The inputs: every entry of
// urltestdata.json (with its base), the documentation set of real-world addresses, and edits
// of common-shape addresses at every position with the bytes the straight-line path must
// decline or must get right.
#include <gtest/gtest.h>
#include <urlkit/url.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "url_access.h"
#include "wpt_data.h"

namespace {

using urlkit::Url;
using urlkit::UrlAccess;
using urlkit_test::printable;

// Empty when both agree, else what differs.
std::string difference(const std::optional<Url>& a, const std::optional<Url>& b) {
  if (a.has_value() != b.has_value())
    return a ? "only the first parses: " + std::string(a->href())
             : "only the second parses: " + std::string(b->href());
  if (!a) return "";
  std::string out;
  const auto compare = [&](const char* what, auto x, auto y) {
    if (x != y) out += std::string(what) + " differs; ";
  };
  compare("href", a->href(), b->href());
  compare("protocol", a->protocol(), b->protocol());
  compare("scheme", a->scheme(), b->scheme());
  compare("username", a->username(), b->username());
  compare("password", a->password(), b->password());
  compare("host", a->host(), b->host());
  compare("hostname", a->hostname(), b->hostname());
  compare("port", a->port(), b->port());
  compare("port number", a->port_number(), b->port_number());
  compare("pathname", a->pathname(), b->pathname());
  compare("search", a->search(), b->search());
  compare("query", a->query(), b->query());
  compare("hash", a->hash(), b->hash());
  compare("fragment", a->fragment(), b->fragment());
  compare("origin", a->origin(), b->origin());
  compare("host kind", a->host_kind(), b->host_kind());
  compare("opaque path", a->has_opaque_path(), b->has_opaque_path());
  if (!out.empty()) out += "hrefs " + std::string(a->href()) + " and " + std::string(b->href());
  return out;
}

struct Outcome {
  bool took_common_shape = false;
  std::string difference;  // empty when the paths agree
};

// Runs `input` through the straight-line path alone, the parser as a whole and the state machine
// alone.
Outcome compare_paths(const std::string& input, const Url* base) {
  const std::optional<Url> full = UrlAccess::parse_with_state_machine(input, base);
  Outcome outcome;
  Url shape;
  outcome.took_common_shape = UrlAccess::parse_common_shape(input, shape);
  if (outcome.took_common_shape) outcome.difference = difference(shape, full);
  if (outcome.difference.empty())
    outcome.difference = difference(UrlAccess::parse(input, base), full);
  return outcome;
}

// Compares the paths on every input; returns how many took the straight-line path.
size_t expect_paths_agree(const std::vector<std::pair<std::string, std::optional<Url>>>& cases) {
  size_t taken = 0;
  for (const auto& [input, base] : cases) {
    const Outcome outcome = compare_paths(input, base ? &*base : nullptr);
    if (outcome.took_common_shape) ++taken;
    EXPECT_EQ(outcome.difference, "") << "input " << printable(input);
  }
  return taken;
}

TEST(UrlCommonShape, AgreesWithStateMachineOnUrlTestData) {
  std::vector<std::pair<std::string, std::optional<Url>>> cases;
  for (const char* file : {"urltestdata.json", "urltestdata-javascript-only.json"}) {
    for (const auto& entry : urlkit_test::load_input_entries(file)) {
      std::optional<Url> base;
      if (!entry.data["base"].is_null()) {
        base = UrlAccess::parse_with_state_machine(entry.data["base"].get<std::string>(), nullptr);
        if (!base) continue;  // the constructor fails before the input is parsed
      }
      cases.emplace_back(entry.data["input"].get<std::string>(), std::move(base));
    }
  }
  ASSERT_GT(cases.size(), 800u);
  // Some of the data's inputs have the common shape; most are there for the other paths.
  EXPECT_GT(expect_paths_agree(cases), 20u);
}

TEST(UrlCommonShape, AgreesWithStateMachineOnDocumentationAddresses) {
  std::ifstream file(URLKIT_DOC_URLS, std::ios::binary);
  ASSERT_TRUE(file) << "cannot read " << URLKIT_DOC_URLS;
  std::vector<std::pair<std::string, std::optional<Url>>> cases;
  for (std::string line; std::getline(file, line);) cases.emplace_back(line, std::nullopt);
  ASSERT_GT(cases.size(), 9000u);
  // Real-world addresses mostly have the common shape: the straight-line path must take them.
  const size_t taken = expect_paths_agree(cases);
  EXPECT_GT(taken, cases.size() * 9 / 10) << taken << " of " << cases.size();
}

// Which inputs the straight-line path takes: the shapes it must get right, and the near misses
// it must leave to the state machine (both parsers are compared in either case).
TEST(UrlCommonShape, TakesOnlyInputsThatAreTheirOwnSerialisation) {
  struct Case {
    const char* input;
    bool taken;
  };
  const Case cases[] = {
      {"https://example.com/a/b?q=1&r=2#frag", true},
      {"http://example.com", true},  // the empty path is written as "/"
      {"http://example.com?q", true},
      {"http://example.com#f", true},
      {"https://example.com:8443/x", true},
      {"http://example.com:65535/", true},
      {"ws://h/socket", true},
      {"ftp://h/pub/file.tar.gz", true},
      {"sc://host/p?q#f", true},  // a non-special scheme: opaque host, empty path kept empty
      {"sc://host", true},
      {"http://h//double//slashes/", true},
      {"http://h/a%20b", true},  // an escape inside a segment is kept as it is
      {"http://h/?q=a#'", true},
      {"HTTP://example.com/", false},
      {"http://Example.com/", false},
      {"http://user:pass@example.com/", false},
      {"http://1.2.3.4/", false},
      {"http://example.0x10/", false},
      {"http://[::1]/", false},
      {"http://example.com:80/", false},
      {"https://example.com:443/", false},
      {"http://example.com:080/", false},
      {"http://example.com:/", false},
      {"http://example.com:65536/", false},
      {"http://example.com:123456/", false},
      {"http:///example.com/", false},
      {"http:/example.com/", false},
      {"http:\\\\example.com\\", false},
      {"http://example.com\\a", false},
      {"http://example.com/a\\b", false},
      {"http://h/./a", false},
      {"http://h/a/..", false},
      {"http://h/%2e/a", false},
      {"http://h/.well-known/x", false},
      {"http://h/a b", false},
      {"http://h/a?b c", false},
      {"http://h/a#b c", false},
      {"http://h/a?'", false},  // a special URL's query encodes "'"
      {"sc://h/a?'", true},
      {"http://h/\xc3\xa9", false},
      {"http://h\xc3\xa9/", false},
      {" http://h/", false},
      {"http://h/ ", false},
      {"http://h/\t", false},
      {"ht\ttp://h/", false},
      {"http://h%41/", false},
      {"http://h/{x}", false},
      {"file://host/x", false},
      {"mailto:someone@example.com", false},
      {"sc:/path", false},
      {"sc://h:0/", false},
      {"sc://h:1/", true},
      {"http://", false},
      {"http://:80/", false},
      {"", false},
  };
  for (const auto& c : cases) {
    const Outcome outcome = compare_paths(c.input, nullptr);
    EXPECT_EQ(outcome.took_common_shape, c.taken) << "input " << printable(c.input);
    EXPECT_EQ(outcome.difference, "") << "input " << printable(c.input);
  }
}

// The base plays no part in the common shape: "scheme://" starts an authority against any base.
TEST(UrlCommonShape, AgreesAgainstBases) {
  const char* const bases[] = {"http://base.example/dir/file?q#f", "https://b/", "sc://b/x",
                               "file:///C:/x", "mailto:x"};
  const char* const inputs[] = {"http://h/p", "https://h", "sc://h/p", "ws://h?x"};
  for (const char* base_text : bases) {
    const auto base = UrlAccess::parse_with_state_machine(base_text, nullptr);
    ASSERT_TRUE(base.has_value()) << base_text;
    for (const char* input : inputs) {
      const Outcome outcome = compare_paths(input, &*base);
      EXPECT_TRUE(outcome.took_common_shape) << input;
      EXPECT_EQ(outcome.difference, "") << input << " against " << base_text;
    }
  }
}

// Every single-byte insertion and replacement, at every position of common-shape addresses,
// with the bytes that decide the shape: both paths must still agree, without a base and against
// one of the same scheme (a special scheme then reads "//" through a state of its own). Most
// edits are declined after the scheme or the authority, where the state machine takes over.
TEST(UrlCommonShape, AgreesOnEditsAtEveryPosition) {
  const std::string seeds[] = {
      "https://www.example.com:8080/a/b.html?x=1&y=2#top",
      "http://example.org",
      "http://127.0.0.1:18473/journal.html",
      "sc://host:1/p?q#f",
      "ws://h/x/y?z",
  };
  const auto base =
      UrlAccess::parse_with_state_machine("http://base.example/dir/file?q#f", nullptr);
  ASSERT_TRUE(base.has_value());
  std::string bytes = "\t\n \x01\x7f\x80/\\.%@:[]?#AZaz09'\"<>`{}^|";
  bytes.push_back('\0');
  std::vector<std::pair<std::string, std::optional<Url>>> cases;
  const auto add = [&](const std::string& input) {
    cases.emplace_back(input, std::nullopt);
    cases.emplace_back(input, base);
  };
  for (const auto& seed : seeds) {
    for (size_t at = 0; at <= seed.size(); ++at) {
      for (const char byte : bytes) {
        std::string inserted = seed;
        inserted.insert(at, 1, byte);
        add(inserted);
        if (at < seed.size()) {
          std::string replaced = seed;
          replaced[at] = byte;
          add(replaced);
        }
      }
    }
  }
  EXPECT_GT(expect_paths_agree(cases), 100u);
}

}  // namespace
