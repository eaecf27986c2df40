// The remote pattern's memo of answers: a remembered answer is the answer the compiled pattern
// gives, before and after the memo's bound drops old texts, and the bound holds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appshell/access_rules.h"
#include "bridge/pattern_memo.h"
#include "bridge/remote_pattern.h"

namespace appshell {
namespace {

// Callers' address texts: admitted ones, near misses of each part, and texts that do not parse.
const std::vector<std::string> kAddresses = {
    "https://www.kirva.example",
    "https://www.kirva.example/",
    "https://www.kirva.example/auth/login?next=1#top",
    "https://WWW.KIRVA.EXAMPLE",
    "https://www.kirva.example:443",
    "https://www.kirva.example:8443",
    "http://www.kirva.example",
    "https://kirva.example",
    "https://www.kirva.example.evil.example",
    "https://evil.example/www.kirva.example",
    "https://user@www.kirva.example",
    "null",
    "",
    "not an address",
    "appshell://localhost",
    std::string(PatternMemo::kLongestText + 1, 'a'),
    "https://www.kirva.example/" + std::string(PatternMemo::kLongestText, 'p'),
};

// The same compiled pattern without a memo: matched every time.
RemotePattern unremembered(const RemotePattern& pattern) {
  return RemotePattern{pattern.text, pattern.compiled, nullptr};
}

TEST(PatternMemo, RememberedAnswersEqualTheCompiledPatternsOnEveryCall) {
  const RemotePattern pattern = compile_remote_pattern("https://www.kirva.example/*");
  ASSERT_NE(pattern.memo, nullptr);
  const RemotePattern reference = unremembered(pattern);
  int admitted = 0;
  for (int round = 0; round < 3; ++round) {
    for (const std::string& address : kAddresses) {
      const bool expected = reference.matches(address);
      EXPECT_EQ(pattern.matches(address), expected) << "round " << round << ": " << address;
      admitted += expected ? 1 : 0;
    }
  }
  // Seven texts are admitted each round (the first five, the user's and the long path), the rest
  // refused: a memo answering one way for every text would fail.
  EXPECT_EQ(admitted, 3 * 7);
  // Every text but the two over the length limit is held.
  EXPECT_EQ(pattern.memo->size(), kAddresses.size() - 2);
  EXPECT_EQ(pattern.memo->find("https://www.kirva.example"), true);
  EXPECT_EQ(pattern.memo->find("https://kirva.example"), false);
  EXPECT_EQ(pattern.memo->find(kAddresses[15]), std::nullopt);
}

TEST(PatternMemo, TheBoundHoldsAndEvictedTextsAreAnsweredAgainCorrectly) {
  RemotePattern pattern = compile_remote_pattern("https://*.kirva.example");
  const RemotePattern reference = unremembered(pattern);
  constexpr size_t kCapacity = 4;
  pattern.memo = std::make_shared<PatternMemo>(kCapacity);
  std::vector<std::string> addresses;
  for (int i = 0; i < 10; ++i) {
    addresses.push_back("https://host" + std::to_string(i) + ".kirva.example");
    addresses.push_back("https://host" + std::to_string(i) + ".other.example");
  }
  for (int round = 0; round < 3; ++round) {
    for (const std::string& address : addresses) {
      EXPECT_EQ(pattern.matches(address), reference.matches(address)) << address;
      EXPECT_LE(pattern.memo->size(), kCapacity);
    }
  }
  EXPECT_EQ(pattern.memo->size(), kCapacity);
  // The oldest texts went first: the last four stay.
  EXPECT_EQ(pattern.memo->find(addresses[0]), std::nullopt);
  EXPECT_EQ(pattern.memo->find(addresses[18]), true);
  EXPECT_EQ(pattern.memo->find(addresses[19]), false);
}

TEST(PatternMemo, CopiesOfAGrantShareOneMemo) {
  const CommandGrant grant = CommandGrant::for_remote("https://www.kirva.example", {{"main"}});
  const CommandGrant copy = grant;
  ASSERT_TRUE(copy.url_pattern && grant.url_pattern);
  EXPECT_TRUE(copy.url_pattern->matches("https://www.kirva.example"));
  EXPECT_EQ(grant.url_pattern->memo->find("https://www.kirva.example"), true);
}

}  // namespace
}  // namespace appshell
