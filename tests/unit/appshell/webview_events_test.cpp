// Navigation, new-window and page-load requests of a webview reach the window's handlers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appshell/app.h"
#include "appshell/testing/mock.h"
#include "appshell/window.h"
#include "test_support.h"

namespace appshell {
namespace {

using testing::build;

class WebviewEventsTest : public ::testing::Test {
 protected:
  // builder_ is declared before app_ and handle_, so it is constructed first and can be used to
  // build the app. The app is running before any test body starts.
  WebviewEventsTest() : app_(build(builder_)), handle_(app_.handle()) { app_.run(nullptr); }

  // A window whose handlers record what they receive and answer from `allow_host`.
  void build_recording_window(const std::string& label) {
    WebviewWindowBuilder builder(handle_, label, WebviewUrl::app("index.html"));
    builder
        .on_navigation([this](const urlkit::Url& url) {
          navigations_.emplace_back(url.href());
          return url.hostname() == "www.kirva.example";
        })
        .on_new_window([this](const urlkit::Url& url, const NewWindowFeatures&) {
          new_windows_.emplace_back(url.href());
          return url.hostname() == "www.kirva.example" ? NewWindowResponse::allow
                                                       : NewWindowResponse::deny;
        })
        .on_page_load([this](WebviewWindow& window, const PageLoadPayload& load) {
          // Each entry reads "label href started|finished", so a test can tell which window
          // received which load.
          page_loads_.push_back(window.label() + " " + std::string(load.url.href()) +
                                (load.event == PageLoadEvent::started ? " started" : " finished"));
        });
    // An ASSERT inside this void helper returns only from the helper, so a failed build still lets
    // the calling test go on and fail on later checks.
    ASSERT_TRUE(builder.build());
  }

  Builder builder_;
  App app_;
  AppHandle handle_;
  std::vector<std::string> navigations_, new_windows_, page_loads_;
};

TEST_F(WebviewEventsTest, NavigationIsParsedThenDecidedByTheHandler) {
  build_recording_window("main");
  struct Case {
    const char* text;
    bool allowed;
    const char* handler_saw;  // nullptr: the handler is not called
  };
  // The second case shows the handler gets the parsed, normalized address: scheme and host
  // lower-cased and "a/../b" resolved to "/b". Texts that do not parse are refused without calling
  // the handler.
  const Case cases[] = {
      {"https://www.kirva.example/explore", true, "https://www.kirva.example/explore"},
      {"HTTPS://WWW.KIRVA.EXAMPLE/a/../b", true, "https://www.kirva.example/b"},
      {"https://elsewhere.example/", false, "https://elsewhere.example/"},
      {"http://[::1", false, nullptr},
      {"", false, nullptr},
      {"no scheme", false, nullptr},
  };
  for (const Case& c : cases) {
    // Cleared per case so each comparison sees only that case's calls.
    navigations_.clear();
    EXPECT_EQ(mock::fire_navigation(handle_, "main", c.text), c.allowed) << c.text;
    if (c.handler_saw) {
      EXPECT_EQ(navigations_, std::vector<std::string>{c.handler_saw}) << c.text;
    } else {
      EXPECT_TRUE(navigations_.empty()) << c.text;
    }
  }
}

TEST_F(WebviewEventsTest, WithoutHandlersNavigationGoesOnAndNewWindowsAreRefused) {
  ASSERT_TRUE(WebviewWindowBuilder(handle_, "bare", WebviewUrl::app("index.html")).build());
  // With no handler, any address that parses is allowed, one that does not parse is still refused,
  // new windows are refused, and an unknown label ("gone") gives false.
  EXPECT_TRUE(mock::fire_navigation(handle_, "bare", "https://anywhere.example/"));
  EXPECT_FALSE(mock::fire_navigation(handle_, "bare", "http://[::1"));
  EXPECT_FALSE(mock::fire_new_window(handle_, "bare", "https://www.kirva.example/"));
  EXPECT_FALSE(mock::fire_navigation(handle_, "gone", "https://www.kirva.example/"));
}

TEST_F(WebviewEventsTest, NewWindowRequestsAreParsedWithEmptyAsAboutBlank) {
  build_recording_window("main");
  EXPECT_TRUE(mock::fire_new_window(handle_, "main", "https://www.kirva.example/x"));
  // Empty text reaches the handler as "about:blank" (see the list below) and is then denied by its
  // host rule; the unparsable text never reaches the handler.
  EXPECT_FALSE(mock::fire_new_window(handle_, "main", ""));
  EXPECT_FALSE(mock::fire_new_window(handle_, "main", "http://[::1"));
  EXPECT_EQ(new_windows_, (std::vector<std::string>{"https://www.kirva.example/x", "about:blank"}));
}

TEST_F(WebviewEventsTest, PageLoadsReachTheirWindowsHandler) {
  build_recording_window("main");
  build_recording_window("journal");
  mock::fire_page_load(handle_, "main", "https://www.kirva.example/auth/login",
                       PageLoadEvent::started);
  mock::fire_page_load(handle_, "journal", "appshell://localhost/journal.html",
                       PageLoadEvent::finished);
  // Neither this unparsable address nor the unknown label "nowhere" on the next line reaches any
  // handler; the expected list holds only the first two loads.
  mock::fire_page_load(handle_, "main", "not an address", PageLoadEvent::finished);
  mock::fire_page_load(handle_, "nowhere", "https://www.kirva.example/", PageLoadEvent::started);
  EXPECT_EQ(page_loads_,
            (std::vector<std::string>{"main https://www.kirva.example/auth/login started",
                                      "journal appshell://localhost/journal.html finished"}));
}

TEST_F(WebviewEventsTest, HandlerMayCloseItsOwnWindow) {
  ASSERT_TRUE(WebviewWindowBuilder(handle_, "main", WebviewUrl::app("index.html"))
                  .on_page_load([](WebviewWindow& window, const PageLoadPayload&) {
                    EXPECT_TRUE(window.close());
                    // Once closed, the same WebviewWindow object still exists but answers
                    // not_found, and the app no longer finds the label.
                    EXPECT_EQ(window.show().error().kind, ErrorKind::not_found);
                  })
                  .build());
  mock::fire_page_load(handle_, "main", "appshell://localhost/index.html", PageLoadEvent::finished);
  EXPECT_FALSE(handle_.get_webview_window("main"));
}

}  // namespace
}  // namespace appshell
