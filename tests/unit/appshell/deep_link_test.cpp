// The deep link facility: delivery of opened addresses as an event and as current addresses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appshell/facilities.h"
#include "appshell/testing/mock.h"
#include "appshell/window.h"
#include "test_support.h"

namespace appshell {
namespace {

// Collects each address's href text in order. It calls value() on the optional, so it throws
// std::bad_optional_access when nothing has been delivered yet; the tests call it only after a
// delivery.
std::vector<std::string> hrefs(const std::optional<std::vector<urlkit::Url>>& urls) {
  std::vector<std::string> out;
  for (const urlkit::Url& url : urls.value()) out.emplace_back(url.href());
  return out;
}

// Each test gets an application built with the deep link facility and "main" as its window to
// activate. A handler records every open-url payload and whether get_current() already held
// addresses while the handler ran.
class DeepLinkTest : public ::testing::Test {
 protected:
  // Members are initialised in declaration order: builder_, then app_, then handle_. This is why
  // build_with_deep_link can use builder_ here, and why handle_ can read app_.
  DeepLinkTest() : app_(build_with_deep_link()), handle_(app_.handle()) {
    // Points into state owned by app_, so it stays usable for as long as the fixture holds the
    // application.
    deep_link_ = &handle_.state<deep_link::DeepLink>();
    deep_link_->on_open_url([this](const Event& event) {
      payloads_.push_back(event.payload);
      // The current addresses are recorded after the event.
      current_during_event_.push_back(deep_link_->get_current().has_value());
    });
  }
  // Needs builder_ to be constructed already, which its earlier declaration guarantees.
  App build_with_deep_link() {
    builder_.facility(deep_link::init()).activate_window("main");
    return testing::build(builder_);
  }

  Builder builder_;
  App app_;
  AppHandle handle_;
  deep_link::DeepLink* deep_link_ = nullptr;
  std::vector<std::string> payloads_;
  std::vector<bool> current_during_event_;
};

TEST_F(DeepLinkTest, DropsUnparsableAddressesAndSendsACompactArray) {
  EXPECT_EQ(deep_link_->get_current(), std::nullopt);
  mock::fire_open_urls(handle_,
                       {"KIRVA-DESKTOP://auth/callback?code=a b&state=1#frag", "not an address",
                        "https://x.example/é", "http://[::1", "mailto:a\"b\\c"});
  ASSERT_EQ(payloads_.size(), 1u);
  EXPECT_EQ(payloads_[0],
            "[\"kirva-desktop://auth/callback?code=a%20b&state=1#frag\","
            "\"https://x.example/%C3%A9\",\"mailto:a\\\"b\\\\c\"]");
  EXPECT_EQ(hrefs(deep_link_->get_current()),
            (std::vector<std::string>{"kirva-desktop://auth/callback?code=a%20b&state=1#frag",
                                      "https://x.example/%C3%A9", "mailto:a\"b\\c"}));
  EXPECT_EQ(current_during_event_, std::vector<bool>{false});
}

// A delivery whose addresses all fail still emits "[]" and replaces the current list with an empty
// one. That empty list is not nullopt, which keeps "delivered nothing" apart from "never
// delivered".
TEST_F(DeepLinkTest, EachDeliveryReplacesTheCurrentAddresses) {
  mock::fire_open_urls(handle_, {"kirva-desktop://auth/callback?code=1"});
  mock::fire_open_urls(handle_, {"not an address"});
  EXPECT_EQ(payloads_,
            (std::vector<std::string>{"[\"kirva-desktop://auth/callback?code=1\"]", "[]"}));
  ASSERT_TRUE(deep_link_->get_current());
  EXPECT_TRUE(deep_link_->get_current()->empty());
}

// Activating before "main" exists must do nothing. Once it exists, activation records exactly show
// and then focus on it.
TEST_F(DeepLinkTest, ActivationBringsTheMainWindowToTheFront) {
  mock::fire_activate(handle_);  // no main window: nothing to do
  ASSERT_TRUE(WebviewWindowBuilder(handle_, "main", WebviewUrl::app("index.html")).build());
  mock::fire_activate(handle_);
  EXPECT_EQ(mock::window(handle_, "main")->calls,
            (std::vector<mock::Call>{{"show", ""}, {"focus", ""}}));
}

// The window to bring forward is the application's choice: the shell brings none of its own.
TEST(Activation, BringsForwardOnlyTheWindowTheApplicationNamed) {
  Builder builder;
  builder.activate_window("journal");
  App app = testing::build(builder);
  AppHandle handle = app.handle();
  ASSERT_TRUE(WebviewWindowBuilder(handle, "main", WebviewUrl::app("index.html")).build());
  ASSERT_TRUE(WebviewWindowBuilder(handle, "journal", WebviewUrl::app("journal.html")).build());
  mock::fire_activate(handle);
  EXPECT_TRUE(mock::window(handle, "main")->calls.empty());
  EXPECT_EQ(mock::window(handle, "journal")->calls,
            (std::vector<mock::Call>{{"show", ""}, {"focus", ""}}));

  // A builder that names no activation window leaves every window untouched, even one labelled
  // "main".
  Builder unnamed;
  App other = testing::build(unnamed);
  ASSERT_TRUE(WebviewWindowBuilder(other.handle(), "main", WebviewUrl::app("index.html")).build());
  mock::fire_activate(other.handle());
  EXPECT_TRUE(mock::window(other.handle(), "main")->calls.empty());
}

// Without the facility, nobody emits the new-url event, so a listener for it by name hears
// nothing.
TEST(DeepLinkWithoutFacility, OpenedAddressesAreIgnored) {
  Builder builder;
  App app = testing::build(builder);
  std::vector<std::string> seen;
  app.handle().listen(std::string(deep_link::kNewUrlEvent),
                      [&](const Event& e) { seen.push_back(e.payload); });
  mock::fire_open_urls(app.handle(), {"kirva-desktop://auth/callback?code=1"});
  EXPECT_TRUE(seen.empty());
}

}  // namespace
}  // namespace appshell
