/*
 * Checks that deep-link addresses given to the app are recorded as journal entries with sign-in
 * codes masked, and that only well-formed sign-in callbacks make the main window navigate to the
 * service's callback page and then show and focus it. The fixture builds and runs the app on the
 * mock backend. It then marks the journal's last sequence number and the main window's call count,
 * so that new_entries and new_calls return only what a test itself caused. Tests that loop over
 * several inputs move those marks forward after each case. Other tests cover JSON event payloads,
 * the facility's open-urls event, a closed main window, very large inputs and has_code_param.
 */
#include <gtest/gtest.h>

#include "appshell/testing/mock.h"
#include "journal/journal.h"
#include "lib/lib.h"
#include "test_context.h"

namespace kirva_desktop_lib {
namespace {

// The three bullets the journal writes in place of each code value; each bullet is three bytes in
// UTF-8, so the mask is nine bytes.
const std::string kMask = "\u2022\u2022\u2022";

class DeepLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_.emplace(std::move(assemble_app().build(testing::service_context())).value());
    // The app must have run before the marks below are taken, so that entries and window calls
    // made during startup are left out of every test's view.
    ASSERT_EQ(app_->run([](appshell::AppHandle&, const appshell::RunEvent&) {}), 0);
    seen_ = journal().last_seq();
    calls_seen_ = main_calls().size();
  }
  appshell::AppHandle handle() const { return app_->handle(); }
  journal::Journal& journal() const { return handle().state<journal::Journal>(); }
  const std::vector<appshell::mock::Call>& main_calls() const {
    return appshell::mock::window(handle(), "main")->calls;
  }
  std::vector<journal::JournalEntry> new_entries() { return journal().entries_after(seen_); }
  std::vector<appshell::mock::Call> new_calls() {
    // Copies the main window's calls from the saved count onward; the cast gives the iterator
    // arithmetic its signed difference type.
    return {main_calls().begin() + static_cast<long>(calls_seen_), main_calls().end()};
  }

  std::optional<appshell::App> app_;
  uint64_t seen_ = 0;
  std::size_t calls_seen_ = 0;
};

// An address paired with the exact URL the main window must navigate to.
struct LinkCase {
  const char* address;
  const char* target;  // nullptr: only the "lien" entry
};

TEST_F(DeepLinkTest, SignInCallbacksLoadTheServiceCallbackPage) {
  // Accepted cases show that the fragment, user info and port are dropped while the query is kept
  // as written. Rejected cases show that an empty or absent code, a differently cased parameter
  // name, an uppercase host, a trailing slash, a differently cased path, a missing "//" and a
  // foreign scheme all yield no window call.
  const LinkCase cases[] = {
      {"kirva-desktop://auth/callback?code=abc&state=1",
       "https://www.kirva.example/auth/callback?code=abc&state=1"},
      {"kirva-desktop://auth/callback?code=abc&state=1#frag",
       "https://www.kirva.example/auth/callback?code=abc&state=1"},
      {"KIRVA-DESKTOP://auth/callback?code=z", "https://www.kirva.example/auth/callback?code=z"},
      {"kirva-desktop://auth/callback?code=+", "https://www.kirva.example/auth/callback?code=+"},
      {"kirva-desktop://auth/callback?code=%20",
       "https://www.kirva.example/auth/callback?code=%20"},
      {"kirva-desktop://auth/callback?x=1&&code=a",
       "https://www.kirva.example/auth/callback?x=1&&code=a"},
      {"kirva-desktop://user:pw@auth:99/callback?code=a",
       "https://www.kirva.example/auth/callback?code=a"},
      {"kirva-desktop://auth/callback?code=", nullptr},
      {"kirva-desktop://auth/callback?state=1", nullptr},
      {"kirva-desktop://auth/callback", nullptr},
      {"kirva-desktop://auth/callback?Code=a&codes=b", nullptr},
      {"kirva-desktop://AUTH/callback?code=a", nullptr},
      {"kirva-desktop://auth/callback/?code=a", nullptr},
      {"kirva-desktop://auth/Callback?code=a", nullptr},
      {"kirva-desktop:auth/callback?code=a", nullptr},
      {"https://www.kirva.example/auth/callback?code=a", nullptr},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.address);
    // Every address in the table must parse, since the result is dereferenced without a check.
    urlkit::Url url = *urlkit::Url::parse(c.address);
    handle_deep_link(handle(), url);
    auto entries = new_entries();
    ASSERT_GE(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, "lien");
    // Compared against the parsed URL's href after redact_codes, so the expectation uses the same
    // form of the address that the handler records.
    EXPECT_EQ(entries[0].detail, journal::redact_codes(url.href()));
    auto calls = new_calls();
    if (c.target) {
      ASSERT_EQ(calls.size(), 3u);
      EXPECT_EQ(calls[0], (appshell::mock::Call{"navigate", c.target}));
      EXPECT_EQ(calls[1].op, "show");
      EXPECT_EQ(calls[2].op, "focus");
    } else {
      // A rejected address still gets its "lien" entry but must not touch the main window at all.
      EXPECT_TRUE(calls.empty());
    }
    // Advance both marks so the next case sees only its own entries and calls.
    seen_ = journal().last_seq();
    calls_seen_ = main_calls().size();
  }
}

TEST_F(DeepLinkTest, TheSignInCodeNeverReachesTheJournal) {
  handle_deep_link(handle(), *urlkit::Url::parse("kirva-desktop://auth/callback?code=s3cr3t"));
  // "s3cr3t" is replaced by the nine-byte mask and everything before it is kept.
  EXPECT_EQ(new_entries().at(0).detail, "kirva-desktop://auth/callback?code=" + kMask);
}

// A name spelt with an escape passes the callback test (names are decoded there), so the
// journal must mask it too: in the "lien" entry and in the navigation to the callback page.
TEST_F(DeepLinkTest, AnEscapedCodeNameIsAcceptedAndStillMasked) {
  handle_deep_link(handle(),
                   *urlkit::Url::parse("kirva-desktop://auth/callback?cod%65=s3cr3t&state=1"));
  const std::string target = "https://www.kirva.example/auth/callback?cod%65=s3cr3t&state=1";
  // Checked before indexing, because an empty result would make the index below undefined.
  ASSERT_FALSE(new_calls().empty());
  EXPECT_EQ(new_calls()[0], (appshell::mock::Call{"navigate", target}));
  // The navigation and the start of the page load each add a journal entry, "interne" and "début",
  // whose detail must mask the escaped name as well.
  EXPECT_TRUE(appshell::mock::fire_navigation(handle(), "main", target));
  appshell::mock::fire_page_load(handle(), "main", target, appshell::PageLoadEvent::started);

  std::vector<std::string> details;
  for (const journal::JournalEntry& entry : new_entries()) details.push_back(entry.detail);
  EXPECT_EQ(details,
            (std::vector<std::string>{
                "kirva-desktop://auth/callback?cod%65=" + kMask + "&state=1",
                "interne https://www.kirva.example/auth/callback?cod%65=" + kMask + "&state=1",
                "début https://www.kirva.example/auth/callback?cod%65=" + kMask + "&state=1"}));
}

TEST_F(DeepLinkTest, EventPayloadsAreHandledWholeOrNotAtAll) {
  struct Case {
    const char* payload;
    std::size_t entries;
  };
  // A payload is handled only when it is a JSON array made solely of strings that all parse as
  // URLs. Whitespace around the array is allowed, but one bad element, a non-string, trailing text
  // or an invalid UTF-8 byte discards the whole payload: two addresses with one bad yield 0
  // entries, not 1.
  const Case cases[] = {
      {R"(["kirva-desktop://x/1","kirva-desktop://x/2"])", 2},
      {R"( [ "kirva-desktop://x/1" ] )", 1},
      {R"(["kirva-desktop://x/1","not a url"])", 0},
      {R"([])", 0},
      {R"({"url":"kirva-desktop://x/1"})", 0},
      {R"(["kirva-desktop://x/1", 5])", 0},
      {R"("kirva-desktop://x/1")", 0},
      {R"(["kirva-desktop://x/1"] trailing)", 0},
      {"[\"kirva-desktop://x/\xff\"]", 0},
      {"", 0},
      // Byte for byte: a byte-order mark before the array is not JSON text.
      {"\xEF\xBB\xBF[\"kirva-desktop://x/1\"]", 0},
  };
  for (const Case& c : cases) {
    on_deep_link_event(handle(), c.payload);
    auto entries = new_entries();
    EXPECT_EQ(entries.size(), c.entries) << c.payload;
    if (c.entries == 2) {
      EXPECT_EQ(entries[0].detail, "kirva-desktop://x/1");
      EXPECT_EQ(entries[1].detail, "kirva-desktop://x/2");
    }
    // Only the journal mark moves, because none of these addresses is a callback, so no window
    // calls are expected.
    seen_ = journal().last_seq();
  }
}

TEST_F(DeepLinkTest, LaterDeliveriesReachTheHandlerThroughTheFacilityEvent) {
  // Unlike an event payload, the facility event drops only the address that fails to parse, here
  // "::bad::", and still delivers the callback.
  appshell::mock::fire_open_urls(handle(), {"kirva-desktop://auth/callback?code=q", "::bad::"});
  auto entries = new_entries();
  // The facility drops what does not parse and delivers the rest.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].detail, "kirva-desktop://auth/callback?code=" + kMask);
  EXPECT_EQ(new_calls().at(0),
            (appshell::mock::Call{"navigate", "https://www.kirva.example/auth/callback?code=q"}));
}

TEST_F(DeepLinkTest, CallbackWithoutAMainWindowOnlyRecordsTheLink) {
  // With the main window gone, the callback is still recorded, and no other entry appears.
  appshell::mock::fire_window_closed(handle(), "main");
  handle_deep_link(handle(), *urlkit::Url::parse("kirva-desktop://auth/callback?code=a"));
  EXPECT_EQ(new_entries().size(), 1u);
}

// Names and values are form-decoded, and a present "code" with a non-empty decoded value is
// required; "code=&code=" fails because both values are empty.
TEST(HasCodeParam, DecodesNamesAndValuesAsFormData) {
  EXPECT_TRUE(has_code_param("code=a"));
  EXPECT_TRUE(has_code_param("c%6Fde=a"));
  EXPECT_TRUE(has_code_param("code=%FF"));  // replacement character, not empty
  EXPECT_FALSE(has_code_param("code"));
  EXPECT_FALSE(has_code_param("code=&code="));
  EXPECT_FALSE(has_code_param(""));
  EXPECT_FALSE(has_code_param("&&&"));
}

}  // namespace
}  // namespace kirva_desktop_lib

namespace kirva_desktop_lib {
namespace {

TEST_F(DeepLinkTest, OversizedAndMalformedAddressesAreHandledAsAnyOther) {
  // A code of 1 << 20 = 1,048,576 bytes, far past the journal's detail cap.
  const std::string huge = "kirva-desktop://auth/callback?code=" + std::string(1 << 20, 'a');
  appshell::mock::fire_open_urls(handle(), {huge, "kirva-desktop://auth/callback?code=\xff\xfe",
                                            "kirva-desktop://auth/callback?code=%FF%00"});
  auto entries = new_entries();
  ASSERT_EQ(entries.size(), 3u);
  // The code never shows, and no detail passes the journal's cap.
  EXPECT_EQ(entries[0].detail, "kirva-desktop://auth/callback?code=" + kMask);
  for (const auto& entry : entries) {
    EXPECT_EQ(entry.kind, "lien");
    EXPECT_LE(entry.detail.size(), journal::kMaxDetailBytes);
    // "%FF" appears in these addresses only inside code values, so its absence shows every value
    // was masked.
    EXPECT_EQ(entry.detail.find("%FF"), std::string::npos);
  }
  // Each is a sign-in callback: three navigations, each followed by show and focus.
  auto calls = new_calls();
  // Three callbacks, each giving navigate, show and focus: 3 × 3 = 9 calls.
  ASSERT_EQ(calls.size(), 9u);
  // The navigation target keeps the code unmasked and uncut: the prefix plus all 1,048,576 bytes.
  EXPECT_EQ(calls[0].arg.size(),
            std::string("https://www.kirva.example/auth/callback?code=").size() + (1u << 20));
}

TEST_F(DeepLinkTest, ThousandsOfAddressesInOneLaunchAreEachRecordedOnce) {
  std::vector<std::string> texts;
  // Odd values of i give URLs and even values give text that does not parse: 2,500 of each.
  for (int i = 0; i < 5000; ++i)
    texts.push_back(i % 2 ? "kirva-desktop://x/" + std::to_string(i)
                          : "not a url " + std::to_string(i));
  appshell::mock::fire_open_urls(handle(), texts);
  // Only the 2,500 URLs are recorded, each exactly once, so the sequence number advances by 2,500.
  EXPECT_EQ(journal().last_seq() - seen_, 2500u);
  // The journal holds only its newest kMaxEntries, ending with the last address given.
  EXPECT_EQ(journal().entries_after(0).size(), journal::kMaxEntries);
  EXPECT_EQ(journal().entries_after(0).back().detail, "kirva-desktop://x/4999");
  // Paths under "x/" are not callbacks, so the main window receives no calls.
  EXPECT_TRUE(new_calls().empty());
}

}  // namespace
}  // namespace kirva_desktop_lib
