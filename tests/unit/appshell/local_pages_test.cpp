// The local page scheme and the embedded pages table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appshell/assets.h"
#include "appshell/testing/mock.h"
#include "appshell/window.h"
#include "test_support.h"

namespace appshell {
namespace {

using testing::kIndexPage;
using testing::kJournalPage;
using testing::PageTable;

// Passed as the requesting origin; every response in the first test must echo it as its
// Access-Control-Allow-Origin.
constexpr const char* kOrigin = "https://www.kirva.example";

// The table shows the lookup rules. An empty path or "/" serves /index.html, and a bare "/journal"
// also finds /journal.html. One trailing "/" is dropped before the lookup. The query and fragment
// are cut off at whichever of "?" or "#" comes first. Percent escapes are decoded, so %2E matches
// ".". "/docs" finds /docs/index.html. Anything unmatched, or any other scheme or host, gets the
// start page.
TEST(ServeLocalPage, LooksPagesUpWithFallbacks) {
  const PageTable table({{"/index.html", kIndexPage},
                         {"/journal.html", kJournalPage},
                         {"/app.js", "console.log(1)"},
                         {"/docs/index.html", "<p>docs</p>"},
                         {"/\xEF\xBF\xBD", "<p>replacement</p>"},
                         {"/data.bin", "\x01\x02"},
                         {"/notes", "plain words"}});
  // Content types follow the extension: .js is text/javascript and .bin is
  // application/octet-stream. .html and a path with no extension, like /notes, are text/html.
  struct Case {
    const char* request;
    std::string body;
    const char* content_type;
  };
  const Case cases[] = {
      {"appshell://localhost/", kIndexPage, "text/html"},
      {"appshell://localhost", kIndexPage, "text/html"},
      {"appshell://localhost/journal", kJournalPage, "text/html"},
      {"appshell://localhost/journal/", kJournalPage, "text/html"},
      {"appshell://localhost/journal.html?x=1#y", kJournalPage, "text/html"},
      {"appshell://localhost/journal.html#y?x=1", kJournalPage, "text/html"},
      {"appshell://localhost/journal%2Ehtml", kJournalPage, "text/html"},
      {"appshell://localhost/missing", kIndexPage, "text/html"},
      {"appshell://localhost/docs", "<p>docs</p>", "text/html"},
      {"appshell://localhost/app.js", "console.log(1)", "text/javascript"},
      {"appshell://localhost/data.bin", "\x01\x02", "application/octet-stream"},
      {"appshell://localhost/notes", "plain words", "text/html"},
      // Invalid UTF-8 in an escape decodes to U+FFFD, and the page of that name answers.
      {"appshell://localhost/%FF", "<p>replacement</p>", "text/html"},
      // Only one trailing "/" is dropped; another base serves the start page.
      {"appshell://localhost/journal//", kIndexPage, "text/html"},
      {"https://www.kirva.example/journal.html", kIndexPage, "text/html"},
      {"appshell://localhostx/journal.html", kIndexPage, "text/html"},
  };
  for (const Case& c : cases) {
    // Every case answers 200 because the table holds /index.html, which catches each miss.
    LocalResponse response = serve_local_page(table.assets(), c.request, kOrigin);
    EXPECT_EQ(response.status, 200) << c.request;
    EXPECT_EQ(response.body, c.body) << c.request;
    EXPECT_EQ(response.content_type, c.content_type) << c.request;
    EXPECT_EQ(response.access_control_allow_origin, kOrigin) << c.request;
  }
}

// With no /index.html to fall back on, a miss is a 500 with a non-empty plain-text message. The
// allowed origin is still echoed.
TEST(ServeLocalPage, NoMatchingPageIsAServerError) {
  const PageTable table(testing::Pages{{"/journal.html", kJournalPage}});
  LocalResponse response =
      serve_local_page(table.assets(), "appshell://localhost/missing", "appshell://localhost");
  EXPECT_EQ(response.status, 500);
  EXPECT_EQ(response.content_type, "text/plain");
  EXPECT_EQ(response.access_control_allow_origin, "appshell://localhost");
  EXPECT_FALSE(response.body.empty());
}

TEST(ServeLocalPage, RequestsAreAnsweredForTheWindowsStartOrigin) {
  Builder builder;
  App app = testing::build(builder);
  AppHandle handle = app.handle();
  Result<WebviewWindowBuilder> main =
      WebviewWindowBuilder::from_config(handle, handle.config().windows.front());
  ASSERT_TRUE(main);
  ASSERT_TRUE(main->build());
  ASSERT_TRUE(WebviewWindowBuilder(handle, "journal", WebviewUrl::app("journal.html")).build());

  LocalResponse from_main = mock::fire_local_request(handle, "main", "appshell://localhost/");
  EXPECT_EQ(from_main.access_control_allow_origin, "https://www.kirva.example");
  EXPECT_EQ(from_main.body, kIndexPage);
  LocalResponse from_journal =
      mock::fire_local_request(handle, "journal", "appshell://localhost/journal.html");
  EXPECT_EQ(from_journal.access_control_allow_origin, "appshell://localhost");
  EXPECT_EQ(from_journal.body, kJournalPage);
}

// Builds a text of at least 50000 characters from multiples of 7919 joined by commas, for example
// "0,7919,15838,…". get decodes this on each read. A stored empty page reads as "", while an
// absent key reads as nullopt, and find returns nullptr for it.
TEST(EmbeddedAssets, DecodesEachReadAndRefusesDamagedBytes) {
  std::string large;
  for (int i = 0; large.size() < 50000; ++i) large += std::to_string(i * 7919) + ",";
  const PageTable table({{"/large.txt", large}, {"/empty.txt", ""}});
  EmbeddedAssets assets = table.assets();
  EXPECT_EQ(assets.get("/large.txt"), large);
  EXPECT_EQ(assets.get("/empty.txt"), "");
  EXPECT_EQ(assets.get("/absent"), std::nullopt);
  EXPECT_EQ(assets.find("/absent"), nullptr);

  // There are three damaged inputs: the first half of a valid Brotli stream, the whole stream plus
  // one extra zero byte, and four arbitrary bytes. get refuses each one, including a complete
  // stream that has data after it.
  std::vector<uint8_t> whole = testing::brotli_compress(large);
  std::vector<uint8_t> truncated(whole.begin(), whole.begin() + whole.size() / 2);
  std::vector<uint8_t> trailing = whole;
  trailing.push_back(0);
  std::vector<uint8_t> garbage = {0xff, 0xff, 0xff, 0xff};
  const EmbeddedAsset damaged[] = {
      {"/truncated", truncated}, {"/trailing", trailing}, {"/garbage", garbage}};
  EmbeddedAssets broken{damaged};
  for (const EmbeddedAsset& asset : damaged) {
    EXPECT_EQ(broken.get(asset.key), std::nullopt) << asset.key;
  }
  // broken holds no decodable /garbage and no start page, so the request is answered 500 in plain
  // text rather than with partial bytes.
  LocalResponse response = serve_local_page(broken, "appshell://localhost/garbage", kOrigin);
  EXPECT_EQ(response.status, 500);
  EXPECT_EQ(response.content_type, "text/plain");
}

}  // namespace
}  // namespace appshell
