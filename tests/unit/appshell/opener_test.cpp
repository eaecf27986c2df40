// The browser opener facility.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appshell/facilities.h"
#include "appshell/testing/mock.h"
#include "test_support.h"

namespace appshell {
namespace {

class OpenerTest : public ::testing::Test {
 protected:
  // The mock's list of opened addresses is cleared first, so the list comparisons at the end of
  // each test see only that test's opens; the facility is added to builder_ before any test builds
  // an app from it.
  OpenerTest() {
    mock::clear_opened_uris();
    builder_.facility(opener::init());
  }
  Builder builder_;
};

TEST_F(OpenerTest, OpensInTheDefaultBrowserAndReturnsItsErrors) {
  App app = testing::build(builder_);
  const opener::Opener& opener = app.handle().state<opener::Opener>();

  EXPECT_TRUE(opener.open_url("https://elsewhere.example/a?b#c"));
  // The mock fails only the next handoff to the desktop, and the platform error it is given is
  // expected back from open_url unchanged, so the opener passes the desktop's errors through.
  mock::fail_next_open_uri(make_error(ErrorKind::platform, "no handler for the address"));
  Status failed = opener.open_url("mailto:someone@example.com");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().kind, ErrorKind::platform);

  // Naming a browser is refused with invalid_argument, and the final list shows this address never
  // reached the desktop.
  Status named = opener.open_url("https://elsewhere.example/", "firefox");
  ASSERT_FALSE(named);
  EXPECT_EQ(named.error().kind, ErrorKind::invalid_argument);

  // Only the first address is listed: the mailto handoff that failed is not recorded, and the
  // named-browser call never got that far.
  EXPECT_EQ(mock::opened_uris(), std::vector<std::string>{"https://elsewhere.example/a?b#c"});
}

// The desktop gets web, mail and phone addresses only, in the form that was checked.
TEST_F(OpenerTest, HandsOnlyWebMailAndPhoneAddressesToTheDesktop) {
  App app = testing::build(builder_);
  const opener::Opener& opener = app.handle().state<opener::Opener>();
  const char* opened[] = {"http://elsewhere.example/",     "HTTPS://Elsewhere.example/a",
                          "mailto:someone@example.com",    "tel:+33123456789",
                          "https://elsewhere.example",     "HTTPS://Elsewhere.example",
                          "https://elsewhere.example:8443"};
  // Refused are schemes other than http, https, mailto and tel (a custom one included), a file
  // address behind leading whitespace, and text that does not parse.
  const char* refused[] = {"file:///etc/passwd",
                           "smb://server/share/setup.exe",
                           "javascript:alert(1)",
                           "kirva-desktop://auth/callback?code=a",
                           "data:text/html,<p>x</p>",
                           "made-up:thing",
                           "ftp://elsewhere.example/",
                           "\t file:///etc/passwd",
                           "not an address"};
  for (const char* url : opened) EXPECT_TRUE(opener.open_url(url)) << url;
  for (const char* url : refused) {
    // Each refusal is invalid_argument, not platform, and none appears in the opened list, so the
    // check happens before the desktop is asked.
    Status status = opener.open_url(url);
    ASSERT_FALSE(status) << url;
    EXPECT_EQ(status.error().kind, ErrorKind::invalid_argument) << url;
  }
  EXPECT_EQ(mock::opened_uris(),
            (std::vector<std::string>{"http://elsewhere.example/", "https://elsewhere.example/a",
                                      "mailto:someone@example.com", "tel:+33123456789",
                                      // A bare origin as written; otherwise the checked form.
                                      "https://elsewhere.example", "https://elsewhere.example/",
                                      "https://elsewhere.example:8443"}));
}

}  // namespace
}  // namespace appshell
