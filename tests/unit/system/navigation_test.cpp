#include <gtest/gtest.h>

#include "appshell/mock.h"
#include "journal/journal.h"
#include "lib/lib.h"
#include "test_context.h"

namespace kirva_desktop_lib {
namespace {

class NavigationTest : public ::testing::Test {
 protected:
  void SetUp() override { start(testing::service_context()); }

  void start(appshell::Context context) {
    app_.reset();
    app_.emplace(std::move(assemble_app().build(std::move(context))).value());
    ASSERT_EQ(app_->run([](appshell::AppHandle&, const appshell::RunEvent&) {}), 0);
    appshell::mock::clear_opened_uris();
  }
  appshell::AppHandle handle() const { return app_->handle(); }
  std::vector<journal::JournalEntry> entries() const {
    return journal::entries_after(handle().state<journal::Journal>(), seen_);
  }
  void forget_entries() { seen_ = handle().state<journal::Journal>().last_seq; }

  std::optional<appshell::App> app_;
  uint64_t seen_ = 0;
};

struct PolicyCase {
  const char* address;
  bool inside;
};

// Of the outside addresses, only these reach the desktop's default handler.
bool for_the_browser(const urlkit::Url& url) {
  for (std::string_view scheme : {"http", "https", "mailto", "tel"})
    if (url.scheme() == scheme) return true;
  return false;
}

void expect_policy(const appshell::AppHandle& app, const PolicyCase& c) {
  urlkit::Url url = *urlkit::Url::parse(c.address);
  appshell::mock::clear_opened_uris();
  uint64_t before = app.state<journal::Journal>().last_seq;
  EXPECT_EQ(navigation_policy(app, url), c.inside) << c.address;
  auto entries = journal::entries_after(app.state<journal::Journal>(), before);
  ASSERT_EQ(entries.size(), 1u) << c.address;
  EXPECT_EQ(entries[0].kind, "navigation");
  EXPECT_EQ(entries[0].detail,
            journal::redact_codes(std::string(c.inside ? "interne " : "externe ") +
                                  std::string(url.href())));
  if (c.inside || !for_the_browser(url))
    EXPECT_TRUE(appshell::mock::opened_uris().empty()) << c.address;
  else
    EXPECT_EQ(appshell::mock::opened_uris(), std::vector<std::string>{std::string(url.href())});
}

TEST_F(NavigationTest, KeepsTheServiceInsideAndSendsEverythingElseToTheBrowser) {
  const PolicyCase cases[] = {
      {"https://www.kirva.example/", true},
      {"https://www.kirva.example/explore/events?x=1#top", true},
      {"https://www.kirva.example:443/auth/login", true},
      {"https://WWW.Kirva.Example/a", true},
      {"https://www.kirva.example/exe", true},
      {"https://www.kirva.example/files/Setup.EXE", false},
      {"https://www.kirva.example/files/setup.exe?x=1", false},
      {"https://www.kirva.example/a.dmg", false},
      {"https://www.kirva.example/b.Msi#x", false},
      {"about:blank", true},
      {"blob:https://www.kirva.example/0f1e", true},
      {"data:text/html,<p>hi</p>", true},
      {"data:text/plain,setup.exe", false},
      {"http://www.kirva.example/", false},
      {"https://kirva.example/", false},
      {"https://www.kirva.example:8443/", false},
      {"https://other.example/", false},
      {"mailto:help@kirva.example", false},
      {"tel:+33123456789", false},
      {"kirva-desktop://auth/callback?code=a", false},
      // Outside, journaled, and never handed to the desktop.
      {"file:///etc/passwd", false},
      {"smb://server/share/setup.exe", false},
      {"javascript:alert(1)", false},
      {"made-up-scheme:payload", false},
      {"ftp://www.kirva.example/", false},
      {"appshell://localhost/journal.html", false},
  };
  for (const PolicyCase& c : cases) expect_policy(handle(), c);
}

TEST_F(NavigationTest, ComparesAddressHostsByValue) {
  start(testing::service_context({"main"}, "http://127.0.0.1:18473/auth/login"));
  const PolicyCase cases[] = {
      {"http://127.0.0.1:18473/explore", true},
      {"http://127.1:18473/", true},
      {"http://0x7f000001:18473/", true},
      {"http://127.0.0.1:18474/", false},
      {"http://127.0.0.1/", false},
      {"http://localhost:18473/", false},
      {"https://127.0.0.1:18473/", false},
  };
  for (const PolicyCase& c : cases) expect_policy(handle(), c);
}

TEST_F(NavigationTest, ShellRefusesUnparsableAddressesWithoutAsking) {
  forget_entries();
  EXPECT_FALSE(appshell::mock::fire_navigation(handle(), "main", "https://exa mple.com:99999/"));
  EXPECT_TRUE(entries().empty());
  EXPECT_TRUE(appshell::mock::opened_uris().empty());
}

TEST_F(NavigationTest, NewWindowForTheServiceLoadsItInTheMainWindow) {
  forget_entries();
  EXPECT_FALSE(appshell::mock::fire_new_window(handle(), "main",
                                               "https://www.kirva.example/explore/events"));
  auto e = entries();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].detail, "interne https://www.kirva.example/explore/events");
  const auto* main = appshell::mock::window(handle(), "main");
  ASSERT_FALSE(main->calls.empty());
  EXPECT_EQ(main->calls.back(),
            (appshell::mock::Call{"navigate", "https://www.kirva.example/explore/events"}));
  // The navigation that follows passes the policy again: a second "interne" entry.
  EXPECT_TRUE(appshell::mock::fire_navigation(handle(), "main",
                                              "https://www.kirva.example/explore/events"));
  e = entries();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[1].detail, e[0].detail);
  EXPECT_EQ(handle().window_labels(), std::vector<std::string>{"main"});
}

TEST_F(NavigationTest, NewWindowForAnotherSiteOnlyOpensTheBrowser) {
  forget_entries();
  const auto calls_before = appshell::mock::window(handle(), "main")->calls.size();
  EXPECT_FALSE(appshell::mock::fire_new_window(handle(), "main", "https://other.example/x"));
  auto e = entries();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].detail, "externe https://other.example/x");
  EXPECT_EQ(appshell::mock::opened_uris(), std::vector<std::string>{"https://other.example/x"});
  EXPECT_EQ(appshell::mock::window(handle(), "main")->calls.size(), calls_before);
}

// A frame (a sandboxed one too) asking for a window must not get a data: or blob: page into
// the main window; the policy still keeps them inside, so nothing goes to the browser either.
// A non-web outside address gets its entry and goes nowhere.
TEST_F(NavigationTest, NewWindowNeverLoadsDataOrBlobPagesNorHandsOverForeignSchemes) {
  struct Case {
    const char* address;
    const char* entry;
  };
  const Case cases[] = {
      {"data:text/html,<form>sign in</form>", "interne data:text/html,<form>sign in</form>"},
      {"blob:https://www.kirva.example/0f1e", "interne blob:https://www.kirva.example/0f1e"},
      {"file:///etc/passwd", "externe file:///etc/passwd"},
      {"javascript:alert(1)", "externe javascript:alert(1)"},
  };
  const auto calls_before = appshell::mock::window(handle(), "main")->calls.size();
  for (const Case& c : cases) {
    forget_entries();
    EXPECT_FALSE(appshell::mock::fire_new_window(handle(), "main", c.address));
    auto e = entries();
    ASSERT_EQ(e.size(), 1u) << c.address;
    EXPECT_EQ(e[0].detail, c.entry);
  }
  EXPECT_EQ(appshell::mock::window(handle(), "main")->calls.size(), calls_before);
  EXPECT_TRUE(appshell::mock::opened_uris().empty());
}

// The webview never saves a download: a web address goes to the browser, which asks the
// user; anything else is dropped. Each gets its entry.
TEST_F(NavigationTest, DownloadsGoToTheBrowserOrNowhereAndAreJournaled) {
  struct Case {
    const char* address;
    const char* entry;
  };
  const Case cases[] = {
      {"https://www.kirva.example/files/report.pdf",
       "externe https://www.kirva.example/files/report.pdf"},
      {"http://other.example/a.zip", "externe http://other.example/a.zip"},
      {"data:application/octet-stream;base64,TVqQ",
       "refusé data:application/octet-stream;base64,TVqQ"},
      {"blob:https://www.kirva.example/0f1e", "refusé blob:https://www.kirva.example/0f1e"},
      {"file:///etc/passwd", "refusé file:///etc/passwd"},
      {"mailto:help@kirva.example", "refusé mailto:help@kirva.example"},
  };
  forget_entries();
  for (const Case& c : cases) appshell::mock::fire_download(handle(), "main", c.address);
  auto e = entries();
  ASSERT_EQ(e.size(), std::size(cases));
  for (std::size_t i = 0; i < e.size(); ++i) {
    EXPECT_EQ(e[i].kind, "téléchargement");
    EXPECT_EQ(e[i].detail, cases[i].entry);
  }
  EXPECT_EQ(appshell::mock::opened_uris(),
            (std::vector<std::string>{"https://www.kirva.example/files/report.pdf",
                                      "http://other.example/a.zip"}));
  EXPECT_EQ(appshell::mock::window(handle(), "main")->current_url,
            "https://www.kirva.example/auth/login");
}

TEST_F(NavigationTest, NewWindowWithoutAddressLoadsAboutBlank) {
  forget_entries();
  EXPECT_FALSE(appshell::mock::fire_new_window(handle(), "main", ""));
  auto e = entries();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].detail, "interne about:blank");
  EXPECT_EQ(appshell::mock::window(handle(), "main")->calls.back(),
            (appshell::mock::Call{"navigate", "about:blank"}));
}

TEST_F(NavigationTest, BrowserFailureStillKeepsTheAddressOut) {
  appshell::mock::fail_next_open_uri(
      appshell::make_error(appshell::ErrorKind::platform, "no browser"));
  EXPECT_FALSE(navigation_policy(handle(), *urlkit::Url::parse("https://other.example/")));
}

TEST_F(NavigationTest, PageLoadsAreRecordedStartedThenFinished) {
  forget_entries();
  appshell::mock::fire_page_load(handle(), "main", "https://www.kirva.example/auth/login",
                                 appshell::PageLoadEvent::started);
  appshell::mock::fire_page_load(handle(), "main", "https://www.kirva.example/auth/login",
                                 appshell::PageLoadEvent::finished);
  auto e = entries();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].kind, "page");
  EXPECT_EQ(e[0].detail, "début https://www.kirva.example/auth/login");
  EXPECT_EQ(e[1].detail, "fin https://www.kirva.example/auth/login");
}

TEST(SiteOriginDeathTest, StopsOnAMainWindowThatLoadsALocalPage) {
  EXPECT_EXIT(
      {
        appshell::Context context = testing::service_context();
        context.windows[0].url = appshell::WebviewUrl::app("index.html");
        appshell::App app = std::move(assemble_app().build(std::move(context))).value();
        (void)site_origin(app.handle());
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "^la fenêtre main charge une URL distante\n$");
}

}  // namespace
}  // namespace kirva_desktop_lib
