// Windows by label and the webview window builder, on the mock backend.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "appshell/app.h"
#include "appshell/facilities.h"
#include "appshell/testing/mock.h"
#include "appshell/window.h"
#include "test_support.h"

namespace appshell {
namespace {

using testing::build;
using testing::url;

class WindowTest : public ::testing::Test {
 protected:
  WindowTest() : app_(build(builder_)), handle_(app_.handle()) { app_.run(nullptr); }

  Result<WebviewWindow> build_local(const std::string& label, const std::string& page) {
    return WebviewWindowBuilder(handle_, label, WebviewUrl::app(page)).build();
  }

  // Members are initialized in declaration order, not in the order of the constructor's list. The
  // builder must come before the app, and the app before the handle, because each is built from
  // the one before it; reordering them would read an uninitialized member.
  Builder builder_;
  App app_;
  AppHandle handle_;
};

// A WebviewWindow acts as a label that is looked up again on each call. After close, every
// operation fails with not_found instead of reaching a stale window. Once a new window takes the
// label, the old object drives the new window.
TEST_F(WindowTest, HandlesLookTheWindowUpAgainAtEachUse) {
  ASSERT_TRUE(build_local("journal", "journal.html"));
  std::optional<WebviewWindow> journal = handle_.get_webview_window("journal");
  ASSERT_TRUE(journal);
  EXPECT_FALSE(handle_.get_webview_window("Journal")) << "labels are compared exactly";

  EXPECT_TRUE(journal->show());
  EXPECT_TRUE(journal->close());
  EXPECT_FALSE(handle_.get_webview_window("journal"));
  // The four Status-returning operations are checked in one loop. inner_size returns a Result, so
  // it is checked on its own below.
  for (Status status : {journal->show(), journal->set_focus(), journal->eval("1"),
                        journal->navigate(url("appshell://localhost/index.html"))}) {
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().kind, ErrorKind::not_found);
  }
  Result<PhysicalSize> size = journal->inner_size();
  ASSERT_FALSE(size);
  EXPECT_EQ(size.error().kind, ErrorKind::not_found);

  // The mock keeps the record of a closed window. Its log holds only show and close, so the calls
  // that failed after close never reached the backend.
  const mock::WindowInfo* info = mock::window(handle_, "journal");
  ASSERT_NE(info, nullptr);
  EXPECT_FALSE(info->open);
  EXPECT_EQ(info->calls, (std::vector<mock::Call>{{"show", ""}, {"close", ""}}));

  // The label is free again: a new window takes it, and the old handle reaches the new one.
  ASSERT_TRUE(build_local("journal", "journal.html"));
  EXPECT_TRUE(journal->set_focus());
  // The rebuilt window's log starts empty and holds only the focus sent through the old handle.
  // Nothing from the first window's log carries over.
  EXPECT_EQ(mock::window(handle_, "journal")->calls, (std::vector<mock::Call>{{"focus", ""}}));
}

TEST_F(WindowTest, OperationsReachTheWindowInOrder) {
  Result<WebviewWindow> window = build_local("main", "index.html");
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->navigate(url("https://www.kirva.example/auth/callback?code=1")));
  EXPECT_TRUE(window->show());
  EXPECT_TRUE(window->set_focus());
  EXPECT_TRUE(window->eval("history.back()"));
  // The mock logs calls in the order they were made, each with its argument. url() then reports
  // the navigated address, not the index.html start page.
  EXPECT_EQ(mock::window(handle_, "main")->calls,
            (std::vector<mock::Call>{{"navigate", "https://www.kirva.example/auth/callback?code=1"},
                                     {"show", ""},
                                     {"focus", ""},
                                     {"eval", "history.back()"}}));
  Result<urlkit::Url> current = window->url();
  ASSERT_TRUE(current);
  EXPECT_EQ(current->href(), "https://www.kirva.example/auth/callback?code=1");
}

// A window built from its configuration entry opens where and as the entry says; the builder's
// own settings, given after, win over the entry's.
TEST_F(WindowTest, BuilderFromConfigOpensTheEntryAndItsSettersOverrideIt) {
  WindowConfig entry;
  entry.label = "main";
  // create is false, yet from_config followed by build still makes the window.
  entry.create = false;
  entry.url = WebviewUrl::external(url("https://www.kirva.example/auth/login"));
  entry.title = "KIRVA";
  entry.width = 1280;
  entry.height = 800;
  entry.min_width = 1024;
  entry.min_height = 700;
  entry.theme = Theme::dark;
  entry.background_color = Color{12, 12, 12, 255};
  entry.visible = false;

  // Each row is a setter applied after from_config, with the title and sizes it should produce.
  // The first row applies nothing, so it shows the entry's own values.
  struct Case {
    const char* name;
    std::function<void(WebviewWindowBuilder&)> set;
    std::string title;
    double width, height, min_width, min_height;
  };
  const Case cases[] = {
      {"the entry alone", [](WebviewWindowBuilder&) {}, "KIRVA", 1280, 800, 1024, 700},
      {"title", [](WebviewWindowBuilder& b) { b.title("Journal"); }, "Journal", 1280, 800, 1024,
       700},
      {"inner size", [](WebviewWindowBuilder& b) { b.inner_size(640, 480); }, "KIRVA", 640, 480,
       1024, 700},
      {"minimum size", [](WebviewWindowBuilder& b) { b.min_inner_size(320, 200); }, "KIRVA", 1280,
       800, 320, 200},
  };
  // Each pass starts a fresh builder from the same entry, so one row's setter cannot leak into the
  // next.
  for (const Case& c : cases) {
    Result<WebviewWindowBuilder> builder = WebviewWindowBuilder::from_config(handle_, entry);
    ASSERT_TRUE(builder) << c.name;
    c.set(*builder);
    ASSERT_TRUE(builder->build()) << c.name;
    const mock::WindowInfo* info = mock::window(handle_, "main");
    ASSERT_NE(info, nullptr) << c.name;
    EXPECT_EQ(info->start_url, "https://www.kirva.example/auth/login") << c.name;
    EXPECT_EQ(info->config.title, c.title) << c.name;
    EXPECT_EQ(std::vector({info->config.width, info->config.height}),
              std::vector({c.width, c.height}))
        << c.name;
    // The minimum sizes are optional in the recorded config, so the expected pair is wrapped in
    // optionals for the comparison.
    EXPECT_EQ(std::vector({info->config.min_width, info->config.min_height}),
              std::vector<std::optional<double>>({c.min_width, c.min_height}))
        << c.name;
    // What no setter touches comes from the entry: a hidden window stays hidden.
    EXPECT_EQ(info->config.theme, Theme::dark) << c.name;
    EXPECT_FALSE(info->config.visible) << c.name;
    EXPECT_FALSE(info->visible) << c.name;
    // Closing frees the label "main" for the next row. Without it, the next build would fail with
    // duplicate.
    ASSERT_TRUE(handle_.get_webview_window("main")->close());
  }
}

TEST_F(WindowTest, StartAddressAndAllowedOrigin) {
  struct Case {
    std::string label;
    WebviewUrl start;
    std::string address, origin;
  };
  // Rows a and b show that a leading slash on an app page gives the same address. The allowed
  // origin is the start address's scheme, host and port only. Path, query and fragment are
  // dropped, while d's explicit port is kept.
  const Case cases[] = {
      {"a", WebviewUrl::app("journal.html"), "appshell://localhost/journal.html",
       "appshell://localhost"},
      {"b", WebviewUrl::app("/journal.html"), "appshell://localhost/journal.html",
       "appshell://localhost"},
      {"c", WebviewUrl::external(url("https://www.kirva.example/auth/login?x=1#top")),
       "https://www.kirva.example/auth/login?x=1#top", "https://www.kirva.example"},
      {"d", WebviewUrl::external(url("http://127.0.0.1:18473/auth/login")),
       "http://127.0.0.1:18473/auth/login", "http://127.0.0.1:18473"},
  };
  for (const Case& c : cases) {
    // Each row uses its own label, so the windows from earlier rows stay open without a duplicate
    // error.
    ASSERT_TRUE(WebviewWindowBuilder(handle_, c.label, c.start).build()) << c.label;
    const mock::WindowInfo* info = mock::window(handle_, c.label);
    EXPECT_EQ(info->start_url, c.address) << c.label;
    EXPECT_EQ(info->allow_origin, c.origin) << c.label;
  }
}

// Facilities are registered as opener, silent, second. silent has no page_script and adds no
// script. The main-frame scripts therefore run opener, then second, then the two initialization
// scripts in the order they were given. on_window_ready of second fires exactly once, for "main".
TEST(WindowScripts, BridgeThenFacilityScriptsInRegistrationOrderThenInitScripts) {
  std::vector<std::string> ready;
  Facility second;
  second.name = "second";
  second.page_script = "/* second */";
  second.on_window_ready = [&](AppHandle&, WebviewWindow& w) { ready.push_back(w.label()); };
  Facility silent;
  silent.name = "silent";
  Builder builder;
  builder.facility(opener::init()).facility(silent).facility(second);
  App app = build(builder);
  app.run(nullptr);

  ASSERT_TRUE(WebviewWindowBuilder(app.handle(), "main", WebviewUrl::app("index.html"))
                  .initialization_script_for_main_only("/* one */")
                  .initialization_script_for_main_only("/* two */")
                  .build());
  const mock::WindowInfo* main = mock::window(app.handle(), "main");
  const std::vector<std::string>& scripts = main->main_frame_scripts;
  // Four scripts: opener's, second's, and the two initialization scripts.
  ASSERT_EQ(scripts.size(), 4u);
  // The bridge is the backend's own, handed this launch's key; no page script carries the key.
  EXPECT_EQ(main->bridge_key, mock::bridge_key(app.handle()));
  // The key is 20 characters here. The loop below checks that none of the page scripts contains
  // it.
  EXPECT_EQ(main->bridge_key.size(), 20u);
  for (const std::string& script : scripts)
    EXPECT_EQ(script.find(main->bridge_key), std::string::npos) << script;
  EXPECT_EQ(scripts[0], opener::init().page_script);
  // Checks that opener's script is the one invoking the plugin:opener|open_url command.
  EXPECT_NE(scripts[0].find("plugin:opener|open_url"), std::string::npos);
  EXPECT_EQ(scripts[1], "/* second */");
  EXPECT_EQ(scripts[2], "/* one */");
  EXPECT_EQ(scripts[3], "/* two */");
  EXPECT_EQ(ready, std::vector<std::string>{"main"});
}

TEST_F(WindowTest, DuplicateLabelIsRefusedWithoutAskingTheBackend) {
  ASSERT_TRUE(build_local("main", "index.html"));
  Result<WebviewWindow> again = build_local("main", "journal.html");
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().kind, ErrorKind::duplicate);
  // The first window's start address is unchanged, so the refused build did not replace or
  // renavigate it.
  EXPECT_EQ(mock::window(handle_, "main")->start_url, "appshell://localhost/index.html");
}

TEST_F(WindowTest, FailedCreationLeavesNoWindowBehind) {
  // Arms a failure for the next window creation only; the build after it is unaffected.
  mock::fail_next_window_create(handle_, make_error(ErrorKind::platform, "no webview"));
  Result<WebviewWindow> failed = build_local("journal", "journal.html");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().kind, ErrorKind::platform);
  EXPECT_EQ(failed.error().message, "no webview");
  EXPECT_FALSE(handle_.get_webview_window("journal"));
  // A failed build leaves no label behind. The final build, with the same label, succeeds.
  EXPECT_TRUE(handle_.window_labels().empty());
  EXPECT_TRUE(build_local("journal", "journal.html"));
}

TEST(WindowExtras, DeveloperExtrasFollowTheConfiguration) {
  // Each pass builds a fresh app from its own context, so the flag set in the first pass cannot
  // reach the second. The window is built without calling run, and developer_extras passes
  // straight from the Context to the window.
  for (bool extras : {false, true}) {
    Context context = testing::test_context();
    context.developer_extras = extras;
    Builder builder;
    App app = build(builder, context);
    ASSERT_TRUE(WebviewWindowBuilder(app.handle(), "main", WebviewUrl::app("index.html")).build());
    EXPECT_EQ(mock::window(app.handle(), "main")->developer_extras, extras);
  }
}

}  // namespace
}  // namespace appshell
