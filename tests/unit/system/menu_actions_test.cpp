// What choosing each of the system's own menu items does, on the mock backend.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "appshell/testing/mock.h"
#include "context/generated.h"
#include "lib/lib.h"
#include "menu/menu.h"
#include "test_context.h"

namespace kirva_desktop_lib::menu {
namespace {

namespace mock = appshell::mock;
using Calls = std::vector<mock::Call>;

// The application's configuration folder in a folder of the test's own, so that the window
// state store's file never lands in the home of whoever runs the tests.
class PrivateConfigHome {
 public:
  // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array; it returns the
  // new folder's path.
  PrivateConfigHome() {
    char pattern[] = "/tmp/kirva-menu-test-XXXXXX";
    path_ = mkdtemp(pattern);
    // Any earlier value is kept so the destructor can put it back; without one, the variable is
    // unset there.
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) old_ = old;
    setenv("XDG_CONFIG_HOME", path_.c_str(), 1);
  }
  ~PrivateConfigHome() {
    if (old_)
      setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    // Removes the folder and whatever the app wrote in it, including the window state file.
    std::filesystem::remove_all(path_);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::optional<std::string> old_;
};

class MenuActionsTest : public ::testing::Test {
 protected:
  MenuActionsTest() {
    // The app starts with one window, "main", at the given address, and setup must finish with run
    // returning 0.
    app_.emplace(std::move(assemble_app().build(testing::service_context(
                               {"main"}, "https://www.kirva.example/explore/feed?q=1#top")))
                     .value());
    EXPECT_EQ(app_->run([](appshell::AppHandle&, const appshell::RunEvent&) {}), 0);
    // Cleared after run so that URIs opened during startup are not counted by the tests.
    mock::clear_opened_uris();
    main_at_start_ = main_calls();
  }
  appshell::AppHandle handle() const { return app_->handle(); }
  void choose(std::string_view id) { mock::fire_menu_event(handle(), id); }
  const mock::WindowInfo& window(std::string_view label) const {
    const mock::WindowInfo* info = mock::window(handle(), label);
    // Throwing rather than returning null makes a missing window fail the test with its label.
    if (!info) throw std::runtime_error("no window " + std::string(label));
    return *info;
  }
  Calls main_calls() const { return window("main").calls; }

  // What the shell asked of a window is recorded from its creation on (the window state
  // store restores it, for one); the menu's actions come after.
  Calls after(const Calls& before, Calls more) const {
    Calls expected = before;
    expected.insert(expected.end(), more.begin(), more.end());
    return expected;
  }
  static bool has_op(const Calls& calls, std::string_view op) {
    return std::any_of(calls.begin(), calls.end(), [&](const mock::Call& c) { return c.op == op; });
  }

  // Declared before app_ so the temporary config folder exists before the app is built and is
  // removed only after the app is destroyed, since members are destroyed in reverse order.
  PrivateConfigHome config_home_;
  std::optional<appshell::App> app_;
  Calls main_at_start_;
};

TEST_F(MenuActionsTest, ServicePagesAndScriptsGoToTheMainWindow) {
  const struct {
    const char* id;
    mock::Call call;
  } cases[] = {
      {"release-notes", {"navigate", "https://www.kirva.example/settings/mises-a-jour"}},
      {"check-update", {"navigate", "https://www.kirva.example/settings/mises-a-jour/verifier"}},
      {"home", {"navigate", "https://www.kirva.example/explore/events"}},
      {"reload", {"eval", "location.reload()"}},
      {"back", {"eval", "history.back()"}},
      {"forward", {"eval", "history.forward()"}},
  };
  for (const auto& c : cases) {
    // Built from the calls before each choice, so each id must append exactly that one call and
    // nothing more.
    Calls expected = main_calls();
    expected.push_back(c.call);
    choose(c.id);
    EXPECT_EQ(main_calls(), expected) << c.id;
  }
  // No id in the table opens a window or a browser page.
  EXPECT_EQ(handle().window_labels(), std::vector<std::string>{"main"});
  EXPECT_TRUE(mock::opened_uris().empty());
}

TEST_F(MenuActionsTest, JournalWindowIsMadeOnceThenBroughtToTheFront) {
  choose("journal");
  const mock::WindowInfo& journal = window("journal");
  EXPECT_EQ(journal.start_url, "appshell://localhost/journal.html");
  EXPECT_EQ(journal.config.title, "Journal");
  EXPECT_EQ(journal.config.width, 520);
  EXPECT_EQ(journal.config.height, 680);
  EXPECT_EQ(journal.config.min_width, 360);
  EXPECT_EQ(journal.config.min_height, 320);
  EXPECT_FALSE(journal.config.max_width);
  EXPECT_FALSE(journal.config.x);
  EXPECT_TRUE(journal.config.resizable && journal.config.decorations && journal.config.visible &&
              journal.config.focus);
  // No script of the system's own: the main window's initialization script is not there.
  for (const std::string& script : journal.main_frame_scripts)
    EXPECT_EQ(script.find("__KIRVA_DESKTOP__"), std::string::npos);
  const Calls made = journal.calls;
  // A freshly made window has no focus call; a second choice on the same window appends show and
  // then focus.
  EXPECT_FALSE(has_op(made, "focus"));

  choose("journal");
  EXPECT_EQ(window("journal").calls, after(made, {{"show", ""}, {"focus", ""}}));
  EXPECT_EQ(handle().window_labels(), (std::vector<std::string>{"main", "journal"}));

  // Closed, then chosen again: a new journal window.
  mock::fire_window_closed(handle(), "journal");
  choose("journal");
  EXPECT_TRUE(window("journal").open);
  // A focus call here would mean the closed window was reused rather than a new one made.
  EXPECT_FALSE(has_op(window("journal").calls, "focus")) << "a new window, not the old one";
}

TEST_F(MenuActionsTest, AJournalWindowThatCannotBeMadeIsIgnored) {
  // Only the next creation fails, so the first choice leaves no window and the second makes one.
  mock::fail_next_window_create(handle(),
                                appshell::make_error(appshell::ErrorKind::platform, "no display"));
  choose("journal");
  EXPECT_EQ(mock::window(handle(), "journal"), nullptr);
  choose("journal");
  EXPECT_NE(mock::window(handle(), "journal"), nullptr);
}

TEST_F(MenuActionsTest, WithTheMainWindowClosedOnlyWebJournalAndRelaunchAct) {
  choose("journal");
  const Calls journal_made = window("journal").calls;
  mock::fire_window_closed(handle(), "main");
  Calls before = main_calls();
  // With main closed, these ids must add no call anywhere and must not quit the app.
  for (const char* id : {"release-notes", "check-update", "home", "reload", "back", "forward"})
    choose(id);
  EXPECT_EQ(main_calls(), before);
  EXPECT_EQ(window("journal").calls, journal_made) << "the journal page is never reloaded";
  EXPECT_FALSE(mock::quit_status(handle()));

  choose("web");
  EXPECT_EQ(mock::opened_uris(), std::vector<std::string>{std::string(context::kServiceOrigin)});
  choose("journal");
  EXPECT_EQ(window("journal").calls, after(journal_made, {{"show", ""}, {"focus", ""}}));
  // Relaunch still acts, which the mock reports by throwing.
  EXPECT_THROW(choose("relaunch"), mock::Relaunch);
}

TEST_F(MenuActionsTest, WebOpensTheOriginWithoutTrailingSlashWhateverTheBrowserAnswers) {
  // The origin the build is configured with (https://www.kirva.example by default).
  const std::string origin(context::kServiceOrigin);
  ASSERT_FALSE(origin.empty());
  EXPECT_NE(origin.back(), '/');
  // Two choices with the first open failing leave one recorded origin and no main-window call.
  mock::fail_next_open_uri(appshell::make_error(appshell::ErrorKind::platform, "no browser"));
  choose("web");
  choose("web");
  EXPECT_EQ(mock::opened_uris(), std::vector<std::string>{origin});
  EXPECT_EQ(main_calls(), main_at_start_);
}

TEST_F(MenuActionsTest, RelaunchSavesTheWindowsThenRestartsWithoutClosingAnything) {
  // The window state file lives in the private config folder under the app identifier, so the
  // assertion below shows it did not exist before the relaunch.
  const std::filesystem::path file = std::filesystem::path(config_home_.path()) /
                                     handle().config().identifier / ".window-state.json";
  ASSERT_FALSE(std::filesystem::exists(file));
  EXPECT_THROW(choose("relaunch"), mock::Relaunch);
  std::ifstream saved(file);
  std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\"main\""), std::string::npos) << text;
  // Saving does not close or change the main window, and no quit is requested.
  EXPECT_TRUE(window("main").open);
  EXPECT_EQ(main_calls(), main_at_start_);
  EXPECT_FALSE(mock::quit_status(handle()));
}

TEST_F(MenuActionsTest, OtherIdsDoNothing) {
  // Ids are matched exactly: a different case, a trailing space, unknown ids and the shell's
  // generated ids all do nothing.
  for (const char* id : {"", "Journal", "reload ", "quit", "about", "__appshell_item_1"})
    choose(id);
  EXPECT_EQ(main_calls(), main_at_start_);
  EXPECT_EQ(handle().window_labels(), std::vector<std::string>{"main"});
  EXPECT_TRUE(mock::opened_uris().empty());
  EXPECT_FALSE(mock::quit_status(handle()));
}

}  // namespace
}  // namespace kirva_desktop_lib::menu
