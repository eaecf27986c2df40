/*
 * Tests assembly and startup. assemble_app() returns a builder with facilities in a fixed order.
 * build() creates the app and its journal but no window. run() executes the setup hook, which
 * creates the main window with the initialization script and handles the addresses the application
 * was launched with. Death tests check that setup ends the process with code 1 and a fixed message
 * when no window is labelled exactly "main", or when creating the window fails.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "appshell/facilities.h"
#include "appshell/testing/mock.h"
#include "journal/journal.h"
#include "lib/lib.h"
#include "test_context.h"

namespace kirva_desktop_lib {
namespace {

using testing::service_context;

// A build error is recorded as a non-fatal failure with its description before the value is taken.
appshell::App start(appshell::Context context) {
  appshell::Result<appshell::App> app = assemble_app().build(std::move(context));
  if (!app) ADD_FAILURE() << appshell::describe(app.error());
  return std::move(app).value();
}

// Facility order is opener, deep-link, window-state. After build(), the journal state exists with
// last_seq 0 while no main window exists yet; the window appears only once run() has executed the
// setup hook.
TEST(Assembly, RegistersTheFacilitiesInOrderAndTheJournalBeforeAnyWindow) {
  appshell::Builder builder = assemble_app();
  ASSERT_EQ(builder.facilities().size(), 3u);
  EXPECT_EQ(builder.facilities()[0].name, "opener");
  EXPECT_EQ(builder.facilities()[1].name, "deep-link");
  EXPECT_EQ(builder.facilities()[2].name, "window-state");

  appshell::App app = std::move(builder.build(service_context())).value();
  appshell::AppHandle handle = app.handle();
  // Built but not run: the setup hook has not run, no window exists, the journal does.
  EXPECT_EQ(appshell::mock::window(handle, "main"), nullptr);
  auto* journal = handle.try_state<journal::Journal>();
  ASSERT_NE(journal, nullptr);
  EXPECT_EQ(journal->last_seq(), 0u);

  EXPECT_EQ(app.run([](appshell::AppHandle&, const appshell::RunEvent&) {}), 0);
  EXPECT_NE(appshell::mock::window(handle, "main"), nullptr);
}

// The script the service's pages read to know they run in the desktop application: the
// version as a string and a mark on the document element where there is one, then the
// reporting script, which is the file of the tree as it stands without its final line feeds.
TEST(InitializationScript, MarksThePageWithTheVersionThenAddsTheReportingScript) {
  // The macro names the reporting script's file; it is read in binary so its bytes compare
  // exactly.
  std::ifstream file(KIRVA_REPORTING_SCRIPT, std::ios::binary);
  ASSERT_TRUE(file) << KIRVA_REPORTING_SCRIPT;
  std::string reporting((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  while (!reporting.empty() && reporting.back() == '\n') reporting.pop_back();
  // Both checks fail early if the file is not a single immediately invoked function, which is what
  // makes plain concatenation after the marker valid.
  ASSERT_TRUE(reporting.starts_with("(function () {\n")) << "one immediately invoked function";
  ASSERT_TRUE(reporting.ends_with("\n})();"));

  // The version is written as a quoted string and the dataset mark is guarded, so a page without a
  // document element does not throw.
  const struct {
    const char* version;
    const char* marker;
  } cases[] = {
      {"0.1.0",
       "window.__KIRVA_DESKTOP__ = \"0.1.0\";\n"
       "if (document.documentElement) document.documentElement.dataset.desktop = \"1\";\n"},
      {"12.30.4",
       "window.__KIRVA_DESKTOP__ = \"12.30.4\";\n"
       "if (document.documentElement) document.documentElement.dataset.desktop = \"1\";\n"},
  };
  // The composed script must be exactly the marker lines followed by the file with its trailing
  // line feeds removed.
  for (const auto& c : cases)
    EXPECT_EQ(compose_initialization_script(c.version), c.marker + reporting) << c.version;
}

// The window takes the start URL, title, width and minimum height from its context entry. Its last
// main-frame script is the initialization script for version "0.1.0", and no journal window is
// created at start.
TEST(SetupHook, BuildsTheMainWindowFromItsEntryWithTheScriptAndNothingElse) {
  appshell::App app = start(service_context());
  appshell::AppHandle handle = app.handle();
  ASSERT_EQ(app.run([](appshell::AppHandle&, const appshell::RunEvent&) {}), 0);

  const appshell::mock::WindowInfo* main = appshell::mock::window(handle, "main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->start_url, "https://www.kirva.example/auth/login");
  EXPECT_EQ(main->config.title, "KIRVA");
  EXPECT_EQ(main->config.width, 1280);
  EXPECT_EQ(main->config.min_height, 700);
  ASSERT_FALSE(main->main_frame_scripts.empty());
  EXPECT_EQ(main->main_frame_scripts.back(), compose_initialization_script("0.1.0"));
  EXPECT_EQ(handle.window_labels(), std::vector<std::string>{"main"});
  EXPECT_EQ(appshell::mock::window(handle, "journal"), nullptr);
}

// Body for EXPECT_EXIT. When fail_window is set, the next window creation fails with a platform
// error. std::exit(0) is reached only if run() returns, and the death tests count that as a
// failure.
void run_to_exit(appshell::Context context, bool fail_window) {
  appshell::App app = std::move(assemble_app().build(std::move(context))).value();
  if (fail_window)
    appshell::mock::fail_next_window_create(
        app.handle(), appshell::make_error(appshell::ErrorKind::platform, "no display"));
  app.run([](appshell::AppHandle&, const appshell::RunEvent&) {});
  std::exit(0);
}

// Labels are compared exactly: a different case, a trailing space, another name, or no windows at
// all each exit 1 with "fenêtre main".
TEST(SetupHookDeathTest, StopsWithoutAWindowLabelledExactlyMain) {
  for (const char* label : {"Main", "main ", "journal"}) {
    EXPECT_EXIT(run_to_exit(service_context({label}), false), ::testing::ExitedWithCode(1),
                "^fenêtre main\n$")
        << label;
  }
  EXPECT_EXIT(run_to_exit(service_context({}), false), ::testing::ExitedWithCode(1),
              "^fenêtre main\n$");
}

// The window error is surfaced through the setup-hook failure message, with the platform text at
// its end.
TEST(SetupHookDeathTest, WindowBuildFailureEndsStartUpWithTheHookMessage) {
  EXPECT_EXIT(run_to_exit(service_context(), true), ::testing::ExitedWithCode(1),
              "^Failed to setup app: error encountered during setup hook: .*no display\n$");
}

// URLs fired before run() are handled during setup. The deep link's path and query are loaded on
// the service origin in the main window, and the first journal entry is a "lien" entry with the
// code value masked and state kept.
TEST(SetupHook, HandlesTheAddressesThatLaunchedTheApplication) {
  appshell::App app = start(service_context());
  appshell::AppHandle handle = app.handle();
  appshell::mock::fire_open_urls(handle, {"kirva-desktop://auth/callback?code=abc&state=9"});
  ASSERT_EQ(app.run([](appshell::AppHandle&, const appshell::RunEvent&) {}), 0);

  const appshell::mock::WindowInfo* main = appshell::mock::window(handle, "main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->current_url, "https://www.kirva.example/auth/callback?code=abc&state=9");
  auto entries = handle.state<journal::Journal>().entries_after(0);
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries[0].kind, "lien");
  EXPECT_EQ(entries[0].detail, "kirva-desktop://auth/callback?code=\u2022\u2022\u2022&state=9");
}

}  // namespace
}  // namespace kirva_desktop_lib
