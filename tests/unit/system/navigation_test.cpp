/*
 * Tests how the desktop shell decides where each address goes. Each test builds and runs the app,
 * then either calls navigation_policy directly or fires mock webview events: navigation, new
 * window, download and page load. It then checks the decision, the single journal entry the event
 * must leave, and the URIs handed to the mock default handler. The fixture keeps a journal
 * sequence mark, so entries() returns only what was written after the last forget_entries(). A
 * test must run start() before any mock window exists.
 */
#include <gtest/gtest.h>

#include "appshell/testing/mock.h"
#include "journal/journal.h"
#include "lib/lib.h"
#include "test_context.h"

namespace kirva_desktop_lib {
namespace {

// Holds one built and running app per test, plus the journal sequence number already seen, so
// assertions ignore entries left by setup or by earlier steps.
class NavigationTest : public ::testing::Test {
 protected:
  // Every test starts with the default service context, whose main window opens the service's
  // login page.
  void SetUp() override { start(testing::service_context()); }

  // Destroys any previous app before building the next one, because ComparesAddressHostsByValue
  // calls start() again with another context. The run, with a callback that does nothing, must
  // return 0 after setup has made the main window. The opened-URI log is then cleared, so a test
  // sees only the hand-offs it caused.
  void start(appshell::Context context) {
    app_.reset();
    app_.emplace(std::move(assemble_app().build(std::move(context))).value());
    ASSERT_EQ(app_->run([](appshell::AppHandle&, const appshell::RunEvent&) {}), 0);
    appshell::mock::clear_opened_uris();
  }
  appshell::AppHandle handle() const { return app_->handle(); }
  // seen_ starts at 0, so before any forget_entries() this returns every entry, including those
  // written during setup.
  std::vector<journal::JournalEntry> entries() const {
    return handle().state<journal::Journal>().entries_after(seen_);
  }
  // Marks everything journaled so far as seen; call it just before the step under test.
  void forget_entries() { seen_ = handle().state<journal::Journal>().last_seq(); }

  // Held in an optional so start() can drop the running app and emplace a new one in its place.
  std::optional<appshell::App> app_;
  uint64_t seen_ = 0;
};

// An address, whether the policy keeps it inside, the journal entry it leaves (the address as
// parsed, codes masked) and what the desktop's default handler gets: only outside web, mail and
// telephone addresses go there, as parsed and unmasked.
struct PolicyCase {
  const char* address;
  bool inside;
  const char* entry;
  const char* browser = nullptr;
};

// Runs one policy case in isolation. It clears the URI log, records the last sequence number, asks
// the policy, and then requires exactly one new "navigation" entry with the expected text. The
// default handler must have received c.browser alone, or nothing when browser is null.
void expect_policy(const appshell::AppHandle& app, const PolicyCase& c) {
  appshell::mock::clear_opened_uris();
  uint64_t before = app.state<journal::Journal>().last_seq();
  // The parse result is dereferenced directly, so every case address must parse. The address is
  // streamed into each failure message to show which case broke.
  EXPECT_EQ(navigation_policy(app, *urlkit::Url::parse(c.address)), c.inside) << c.address;
  auto entries = app.state<journal::Journal>().entries_after(before);
  ASSERT_EQ(entries.size(), 1u) << c.address;
  EXPECT_EQ(entries[0].kind, "navigation");
  EXPECT_EQ(entries[0].detail, c.entry);
  EXPECT_EQ(appshell::mock::opened_uris(),
            c.browser ? std::vector<std::string>{c.browser} : std::vector<std::string>{})
      << c.address;
}

// The inside rule is matched on parsed values. For example, ":443" is dropped by parsing, so the
// login case stays inside and its entry shows no port, and the upper-case host is lowered. A path
// segment named "exe" stays inside, but .EXE, .dmg and .Msi endings go outside even when followed
// by a query or fragment. A data: text page ending in setup.exe is journaled outside yet handed to
// no one, because it is not a web address.
TEST_F(NavigationTest, KeepsTheServiceInsideAndSendsEverythingElseToTheBrowser) {
  const PolicyCase cases[] = {
      {"https://www.kirva.example/", true, "interne https://www.kirva.example/"},
      {"https://www.kirva.example/explore/events?x=1#top", true,
       "interne https://www.kirva.example/explore/events?x=1#top"},
      {"https://www.kirva.example:443/auth/login", true,
       "interne https://www.kirva.example/auth/login"},
      {"https://WWW.Kirva.Example/a", true, "interne https://www.kirva.example/a"},
      {"https://www.kirva.example/auth/callback?state=1&code=secret", true,
       "interne https://www.kirva.example/auth/callback?state=1&code=\u2022\u2022\u2022"},
      {"https://www.kirva.example/exe", true, "interne https://www.kirva.example/exe"},
      {"https://www.kirva.example/files/Setup.EXE", false,
       "externe https://www.kirva.example/files/Setup.EXE",
       "https://www.kirva.example/files/Setup.EXE"},
      {"https://www.kirva.example/files/setup.exe?x=1", false,
       "externe https://www.kirva.example/files/setup.exe?x=1",
       "https://www.kirva.example/files/setup.exe?x=1"},
      {"https://www.kirva.example/a.dmg", false, "externe https://www.kirva.example/a.dmg",
       "https://www.kirva.example/a.dmg"},
      {"https://www.kirva.example/b.Msi#x", false, "externe https://www.kirva.example/b.Msi#x",
       "https://www.kirva.example/b.Msi#x"},
      {"about:blank", true, "interne about:blank"},
      {"blob:https://www.kirva.example/0f1e", true, "interne blob:https://www.kirva.example/0f1e"},
      {"data:text/html,<p>hi</p>", true, "interne data:text/html,<p>hi</p>"},
      {"data:text/plain,setup.exe", false, "externe data:text/plain,setup.exe"},
      {"http://www.kirva.example/", false, "externe http://www.kirva.example/",
       "http://www.kirva.example/"},
      {"https://kirva.example/", false, "externe https://kirva.example/", "https://kirva.example/"},
      {"https://www.kirva.example:8443/", false, "externe https://www.kirva.example:8443/",
       "https://www.kirva.example:8443/"},
      {"https://other.example/?code=x", false,
       "externe https://other.example/?code=\u2022\u2022\u2022", "https://other.example/?code=x"},
      {"mailto:help@kirva.example", false, "externe mailto:help@kirva.example",
       "mailto:help@kirva.example"},
      {"tel:+33123456789", false, "externe tel:+33123456789", "tel:+33123456789"},
      {"kirva-desktop://auth/callback?code=a", false,
       "externe kirva-desktop://auth/callback?code=\u2022\u2022\u2022"},
      // Outside, journaled, and never handed to the desktop.
      {"file:///etc/passwd", false, "externe file:///etc/passwd"},
      {"smb://server/share/setup.exe", false, "externe smb://server/share/setup.exe"},
      {"javascript:alert(1)", false, "externe javascript:alert(1)"},
      {"made-up-scheme:payload", false, "externe made-up-scheme:payload"},
      {"ftp://www.kirva.example/", false, "externe ftp://www.kirva.example/"},
      {"appshell://localhost/journal.html", false, "externe appshell://localhost/journal.html"},
  };
  // Each case uses the same running app, and expect_policy resets the URI log and the sequence
  // mark itself.
  for (const PolicyCase& c : cases) expect_policy(handle(), c);
}

TEST_F(NavigationTest, ComparesAddressHostsByValue) {
  start(testing::service_context({"main"}, "http://127.0.0.1:18473/auth/login"));
  const PolicyCase cases[] = {
      {"http://127.0.0.1:18473/explore", true, "interne http://127.0.0.1:18473/explore"},
      {"http://127.1:18473/", true, "interne http://127.0.0.1:18473/"},
      {"http://0x7f000001:18473/", true, "interne http://127.0.0.1:18473/"},
      {"http://127.0.0.1:18474/", false, "externe http://127.0.0.1:18474/",
       "http://127.0.0.1:18474/"},
      {"http://127.0.0.1/", false, "externe http://127.0.0.1/", "http://127.0.0.1/"},
      {"http://localhost:18473/", false, "externe http://localhost:18473/",
       "http://localhost:18473/"},
      {"https://127.0.0.1:18473/", false, "externe https://127.0.0.1:18473/",
       "https://127.0.0.1:18473/"},
  };
  for (const PolicyCase& c : cases) expect_policy(handle(), c);
}

// A host with a space and a port of 99999 cannot parse. The shell refuses the load, writes no
// journal entry and opens nothing, so the policy is never consulted.
TEST_F(NavigationTest, ShellRefusesUnparsableAddressesWithoutAsking) {
  forget_entries();
  EXPECT_FALSE(appshell::mock::fire_navigation(handle(), "main", "https://exa mple.com:99999/"));
  EXPECT_TRUE(entries().empty());
  EXPECT_TRUE(appshell::mock::opened_uris().empty());
}

// A new-window request never makes a window: the service's pages load in the main window, other
// web addresses go to the browser only, and a frame (a sandboxed one too) asking for a window
// gets no data: or blob: page into the main window, which the policy would keep inside; a
// non-web outside address gets its entry and goes nowhere.
TEST_F(NavigationTest, NewWindowRequestsLoadInTheMainWindowOrTheBrowserAndNeverOpenAWindow) {
  // main_loads and browser are the only two places a new-window request may end up; both null
  // means the request is journaled and dropped.
  struct Case {
    const char* address;
    const char* entry;
    const char* main_loads;  // nullptr: the main window is left alone
    const char* browser;     // nullptr: nothing goes to the browser
  };
  // An empty address is treated as about:blank, so it is journaled inside and loaded into the main
  // window. data: and blob: are journaled inside but loaded nowhere.
  const Case cases[] = {
      {"https://www.kirva.example/explore/events",
       "interne https://www.kirva.example/explore/events",
       "https://www.kirva.example/explore/events", nullptr},
      {"", "interne about:blank", "about:blank", nullptr},
      {"https://other.example/x", "externe https://other.example/x", nullptr,
       "https://other.example/x"},
      {"data:text/html,<form>sign in</form>", "interne data:text/html,<form>sign in</form>",
       nullptr, nullptr},
      {"blob:https://www.kirva.example/0f1e", "interne blob:https://www.kirva.example/0f1e",
       nullptr, nullptr},
      {"file:///etc/passwd", "externe file:///etc/passwd", nullptr, nullptr},
      {"javascript:alert(1)", "externe javascript:alert(1)", nullptr, nullptr},
  };
  // Each case resets the sequence mark and the URI log, and snapshots the main window's call log,
  // so only calls made by this request are compared.
  for (const Case& c : cases) {
    forget_entries();
    appshell::mock::clear_opened_uris();
    const auto calls_before = appshell::mock::window(handle(), "main")->calls;
    // fire_new_window must return false for every case, since no new webview is ever created.
    EXPECT_FALSE(appshell::mock::fire_new_window(handle(), "main", c.address)) << c.address;
    auto e = entries();
    ASSERT_EQ(e.size(), 1u) << c.address;
    EXPECT_EQ(e[0].kind, "navigation");
    EXPECT_EQ(e[0].detail, c.entry);
    // The expected log is the earlier calls plus at most one "navigate" to main_loads; any other
    // call on the main window fails the comparison.
    auto calls = calls_before;
    if (c.main_loads) calls.push_back(appshell::mock::Call{"navigate", c.main_loads});
    EXPECT_EQ(appshell::mock::window(handle(), "main")->calls, calls) << c.address;
    EXPECT_EQ(appshell::mock::opened_uris(),
              c.browser ? std::vector<std::string>{c.browser} : std::vector<std::string>{})
        << c.address;
    // The label list must still be just "main" after each request.
    EXPECT_EQ(handle().window_labels(), std::vector<std::string>{"main"});
  }
}

// The main window loading a service page asked for as a new window passes the policy again.
TEST_F(NavigationTest, NewWindowForTheServiceIsCheckedAgainAsTheMainWindowLoadsIt) {
  // Expects two entries: one for the new-window request, and one for the navigation fired as the
  // main window loads the page. The second entry shows that the load is decided afresh rather than
  // passed through.
  forget_entries();
  EXPECT_FALSE(appshell::mock::fire_new_window(handle(), "main",
                                               "https://www.kirva.example/explore/events"));
  EXPECT_TRUE(appshell::mock::fire_navigation(handle(), "main",
                                              "https://www.kirva.example/explore/events"));
  auto e = entries();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[1].detail, "interne https://www.kirva.example/explore/events");
}

// The webview never saves a download: a web address goes to the browser, which asks the
// user; anything else is dropped. Each gets its entry.
TEST_F(NavigationTest, DownloadsGoToTheBrowserOrNowhereAndAreJournaled) {
  // Download cases, in the order they are fired: web addresses first, then non-web ones.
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
  // All downloads are fired in one batch, so the journal must hold one "téléchargement" entry per
  // case, in firing order. Web addresses are marked "externe" and the rest "refusé".
  forget_entries();
  for (const Case& c : cases) appshell::mock::fire_download(handle(), "main", c.address);
  auto e = entries();
  ASSERT_EQ(e.size(), std::size(cases));
  for (std::size_t i = 0; i < e.size(); ++i) {
    EXPECT_EQ(e[i].kind, "téléchargement");
    EXPECT_EQ(e[i].detail, cases[i].entry);
  }
  // Only the two web addresses reach the handler, in firing order; data:, blob:, file: and mailto:
  // never leave.
  EXPECT_EQ(appshell::mock::opened_uris(),
            (std::vector<std::string>{"https://www.kirva.example/files/report.pdf",
                                      "http://other.example/a.zip"}));
  // The main window's address is still its start page, which shows that a download never navigates
  // the webview.
  EXPECT_EQ(appshell::mock::window(handle(), "main")->current_url,
            "https://www.kirva.example/auth/login");
}

// The next open_uri fails; the policy must still return false, so a failed hand-off never falls
// back to loading the address inside.
TEST_F(NavigationTest, BrowserFailureStillKeepsTheAddressOut) {
  appshell::mock::fail_next_open_uri(
      appshell::make_error(appshell::ErrorKind::platform, "no browser"));
  EXPECT_FALSE(navigation_policy(handle(), *urlkit::Url::parse("https://other.example/")));
}

// Two page-load events for the same address give two "page" entries, "début" then "fin", in event
// order.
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

// In a forked child, the main window is pointed at a bundled local page. site_origin must exit
// with code 1 and print exactly that one line to stderr. std::exit(0) runs only if site_origin
// returns, which the expected exit code 1 turns into a failure.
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
