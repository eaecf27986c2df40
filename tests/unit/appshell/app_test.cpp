// The application builder, the run loop and events, on the mock backend.
#include <gtest/gtest.h>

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
using testing::test_context;

// The facility's setup hook appends its name to `setups`. The lambda keeps the pointer, so the
// vector must outlive the built app, while `name` is copied into the lambda.
Facility named_facility(std::string name, std::vector<std::string>* setups) {
  Facility facility;
  facility.name = name;
  facility.on_setup = [setups, name](AppHandle&) { setups->push_back(name); };
  return facility;
}

// A plain state type, used to check state lookup by type and the rule of one managed value per
// type.
struct Journal {
  std::vector<std::string> entries;
};

// Facility setup hooks run inside `build`, while the builder's own setup hook waits for `run`.
// Library facilities and test facilities share one list in registration order.
TEST(Builder, KeepsFacilitiesInRegistrationOrderAndSetsThemUpAtBuild) {
  std::vector<std::string> setups;
  bool hook_ran = false;
  window_state::Options size_and_position;
  // The flags are bits and are OR-ed together, so both size and position are remembered.
  size_and_position.flags = window_state::REMEMBER_SIZE | window_state::REMEMBER_POSITION;
  Builder builder;
  builder.facility(opener::init())
      .facility(deep_link::init())
      .facility(window_state::init(size_and_position))
      .facility(named_facility("first", &setups))
      .facility(named_facility("second", &setups))
      .manage(std::make_shared<Journal>())
      .setup([&](AppHandle&) -> Status {
        hook_ran = true;
        return {};
      });

  // `facilities()` lists the library facilities next to the test's own ones, keeping the order of
  // the `facility` calls.
  std::vector<std::string> names;
  for (const Facility& facility : builder.facilities()) names.push_back(facility.name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"opener", "deep-link", "window-state", "first", "second"}));

  App app = build(builder);
  // Only the two named facilities write to `setups`, so the library facilities leave it untouched
  // even though their setup also ran.
  EXPECT_EQ(setups, (std::vector<std::string>{"first", "second"}));
  EXPECT_FALSE(hook_ran) << "the setup hook waits for the loop";
  AppHandle handle = app.handle();
  EXPECT_NE(handle.try_state<opener::Opener>(), nullptr);
  EXPECT_NE(handle.try_state<deep_link::DeepLink>(), nullptr);
  EXPECT_NE(handle.try_state<Journal>(), nullptr);
  // A type never passed to `manage` gives a null pointer from `try_state` rather than ending the
  // process.
  EXPECT_EQ(handle.try_state<std::string>(), nullptr);

  // With a null run callback on the mock, `run` returns 0, and the setup hook has run by the time
  // it returns.
  EXPECT_EQ(app.run(nullptr), 0);
  EXPECT_TRUE(hook_ran);
}

// Managing a second value of a type already managed on the builder ends the process with status 1
// and a message containing "state already managed".
TEST(BuilderDeathTest, SecondStateOfTheSameTypeStopsTheProcess) {
  EXPECT_EXIT(
      {
        Builder builder;
        builder.manage(std::make_shared<Journal>()).manage(std::make_shared<Journal>());
      },
      ::testing::ExitedWithCode(1), "state already managed");
}

// Once the app is built, `manage` returns false for a managed type and keeps the first value. It
// returns true for a new type.
TEST(AppHandle, StateOfAnotherTypeCanBeAddedButNotReplaced) {
  Builder builder;
  builder.manage(std::make_shared<Journal>(Journal{{"first"}}));
  App app = build(builder);
  AppHandle handle = app.handle();
  EXPECT_FALSE(handle.manage(std::make_shared<Journal>(Journal{{"second"}})));
  EXPECT_EQ(handle.state<Journal>().entries, std::vector<std::string>{"first"});
  EXPECT_TRUE(handle.manage(std::make_shared<int>(7)));
  EXPECT_EQ(handle.state<int>(), 7);
}

// The anchored pattern requires the whole output to be that one line: the prefix chain, then the
// error kind and its text.
TEST(AppDeathTest, SetupHookErrorStopsStartUpWithItsDescription) {
  EXPECT_EXIT(
      {
        Builder builder;
        builder.setup(
            [](AppHandle&) -> Status { return make_error(ErrorKind::platform, "no display"); });
        App app = build(builder);
        app.run(nullptr);
      },
      ::testing::ExitedWithCode(1),
      "^Failed to setup app: error encountered during setup hook: platform error: no display\n$");
}

// Windows are only created during `run`, so the failure can be armed after `build` and still hit
// the hook's `build()`. Its error travels back through the hook into the same exit message.
TEST(AppDeathTest, FailedWindowBuildInTheSetupHookStopsStartUp) {
  EXPECT_EXIT(
      {
        Builder builder;
        builder.setup([](AppHandle& app) -> Status {
          Result<WebviewWindowBuilder> window =
              WebviewWindowBuilder::from_config(app, app.config().windows.front());
          if (!window) return window.error();
          Result<WebviewWindow> built = window->build();
          if (!built) return built.error();
          return {};
        });
        App app = build(builder);
        mock::fail_next_window_create(app.handle(),
                                      make_error(ErrorKind::platform, "webview refused"));
        app.run(nullptr);
      },
      ::testing::ExitedWithCode(1),
      "^Failed to setup app: error encountered during setup hook: platform error: webview "
      "refused\n$");
}

// `fatal` prints its text with a trailing newline and exits with status 1. Non-ASCII text comes
// out unchanged.
TEST(AppDeathTest, FatalWritesTheMessageAndEndsWithStatusOne) {
  EXPECT_EXIT(fatal("fenêtre main"), ::testing::ExitedWithCode(1), "^fenêtre main\n$");
}

// The test context's "main" window has create: false. Only the added window is made, and it exists
// when the hook runs but not right after `build`.
TEST(App, CreatesConfiguredWindowsBeforeTheSetupHook) {
  Context context = test_context();
  WindowConfig extra;
  extra.label = "extra";
  extra.create = true;
  extra.url = WebviewUrl::app("index.html");
  context.windows.push_back(extra);

  std::vector<std::string> seen_by_hook;
  Builder builder;
  builder.setup([&](AppHandle& app) -> Status {
    seen_by_hook = app.window_labels();
    return {};
  });
  App app = build(builder, context);
  EXPECT_TRUE(app.handle().window_labels().empty());
  app.run(nullptr);
  // "main" says create: false, so only "extra" exists.
  EXPECT_EQ(seen_by_hook, std::vector<std::string>{"extra"});
}

// `names` is indexed by the integer value of the event kind, so its order must follow the kind
// enumeration. For example, a ready event with exit code 0 gives "ready(0) ".
std::string describe_run_events(const std::vector<RunEvent>& events) {
  std::string text;
  for (const RunEvent& event : events) {
    const char* names[] = {"ready", "exit_requested", "exit"};
    text += names[static_cast<int>(event.kind)];
    text += "(" + std::to_string(event.exit_code) + ") ";
  }
  return text;
}

// On the mock, `run` returns right after ready and exit. Window closings are fired afterwards, and
// the shell asks to quit only once no window is left.
TEST(App, LoopEndsWhenTheLastWindowCloses) {
  std::vector<RunEvent> facility_events, app_events;
  Facility watcher;
  watcher.name = "watcher";
  watcher.on_run_event = [&](AppHandle&, const RunEvent& e) { facility_events.push_back(e); };
  Builder builder;
  builder.facility(watcher).setup([](AppHandle& app) -> Status {
    for (const char* label : {"one", "two"}) {
      Result<WebviewWindow> window =
          WebviewWindowBuilder(app, label, WebviewUrl::app("index.html")).build();
      if (!window) return window.error();
    }
    return {};
  });
  App app = build(builder);
  AppHandle handle = app.handle();
  EXPECT_EQ(app.run([&](AppHandle&, const RunEvent& e) { app_events.push_back(e); }), 0);
  EXPECT_EQ(describe_run_events(app_events), "ready(0) exit(0) ");

  mock::fire_window_closed(handle, "one");
  EXPECT_EQ(mock::quit_status(handle), std::nullopt) << "a window is still open";
  mock::fire_window_closed(handle, "two");
  EXPECT_EQ(mock::quit_status(handle), 0);
  // The exit request for the last closed window arrives after the loop's own exit event, with
  // status 0.
  EXPECT_EQ(describe_run_events(app_events), "ready(0) exit(0) exit_requested(0) ");
  // A facility's run-event hook sees exactly the same sequence as the callback given to `run`.
  EXPECT_EQ(describe_run_events(facility_events), describe_run_events(app_events));
}

// An exit asked for in the setup hook comes before ready. Its code, 3, becomes both the exit
// event's code and `run`'s return value.
TEST(App, ExitAskedDuringStartUpIsTheLoopStatus) {
  std::vector<RunEvent> events;
  Builder builder;
  builder.setup([](AppHandle& app) -> Status {
    app.exit(3);
    return {};
  });
  App app = build(builder);
  EXPECT_EQ(app.run([&](AppHandle&, const RunEvent& e) { events.push_back(e); }), 3);
  EXPECT_EQ(describe_run_events(events), "exit_requested(3) ready(0) exit(3) ");
}

// Every registered menu handler gets each event once, in the order of the `on_menu_event` calls.
TEST(App, MenuEventsReachEveryHandlerInOrder) {
  std::vector<std::string> seen;
  Builder builder;
  builder.on_menu_event([&](AppHandle&, const MenuEvent& e) { seen.push_back("a:" + e.id); })
      .on_menu_event([&](AppHandle&, const MenuEvent& e) { seen.push_back("b:" + e.id); });
  App app = build(builder);
  app.run(nullptr);
  mock::fire_menu_event(app.handle(), "release-notes");
  EXPECT_EQ(seen, (std::vector<std::string>{"a:release-notes", "b:release-notes"}));
}

// Each `listen` returns a distinct id. Listeners get only events of their own name, so the "pong"
// listener never fires.
TEST(Events, ReachListenersOfTheirNameUntilUnlistened) {
  Builder builder;
  App app = build(builder);
  AppHandle handle = app.handle();
  std::vector<std::string> seen;
  uint64_t first = handle.listen("ping", [&](const Event& e) { seen.push_back("1" + e.payload); });
  handle.listen("pong", [&](const Event& e) { seen.push_back("x" + e.payload); });
  uint64_t third = 0;
  // `third` is captured by reference, so the lambda reads the id assigned here when it runs, not
  // the 0 it held at capture.
  third = handle.listen("ping", [&](const Event& e) {
    seen.push_back("3" + e.payload);
    handle.unlisten(third);  // a listener may leave while events are delivered
  });
  EXPECT_NE(first, third);

  handle.emit("ping", "[1]");
  handle.unlisten(first);
  // No one hears the second "ping": the first listener was removed explicitly, and the third
  // removed itself during the first delivery.
  handle.emit("ping", "[2]");
  EXPECT_EQ(seen, (std::vector<std::string>{"1[1]", "3[1]"}));
}

}  // namespace
}  // namespace appshell
