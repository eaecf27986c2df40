// The core's bookkeeping on the mock backend: the pages' listeners follow their windows, a weak
// handle does not keep the application, the facility list survives a command that releases the
// application, and the core stays on the main thread.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "appshell/app.h"
#include "appshell/facilities.h"
#include "appshell/testing/mock.h"
#include "appshell/window.h"
#include "test_support.h"

namespace appshell {
namespace {

constexpr const char* kLocal = "appshell://localhost";

class PageListenersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Context context = testing::test_context();
    for (const char* command : {"plugin:event|listen", "plugin:event|unlisten",
                                "plugin:app|register_listener", "plugin:app|remove_listener"})
      context.access_rules.allowed_grants[command] = {CommandGrant::for_local({LabelPattern{"*"}})};
    Builder builder;
    app_.emplace(testing::build(builder, std::move(context)));
    app_->run(nullptr);
    open("one");
    open("two");
  }

  AppHandle handle() { return app_->handle(); }

  void open(const std::string& label) {
    ASSERT_TRUE(WebviewWindowBuilder(handle(), label, WebviewUrl::app("index.html")).build());
  }

  mock::IpcAnswer call(std::string_view label, std::string_view command, std::string_view args) {
    return mock::fire_ipc(handle(), label, kLocal, command, mock::bridge_key(handle()),
                          mock::json_args(args));
  }

  // The listening functions the window's page was told to let go, in order.
  std::vector<std::string> released(const std::string& label) {
    std::vector<std::string> handlers;
    for (const mock::Call& made : mock::window(handle(), label)->calls)
      if (made.op == "release") handlers.push_back(made.arg);
    return handlers;
  }

  // The handler ids of the events the window's page was handed, in order.
  std::vector<std::string> delivered(const std::string& label) {
    std::vector<std::string> handlers;
    for (const mock::Call& made : mock::window(handle(), label)->calls)
      if (made.op == "event") handlers.push_back(made.arg.substr(0, made.arg.find(' ')));
    return handlers;
  }

  std::optional<App> app_;
};

// A window that closes takes its page's listeners with it: a new window under the same label
// has a new page whose callback ids mean other functions.
TEST_F(PageListenersTest, ListenersOfAClosedWindowAreDroppedWithIt) {
  ASSERT_TRUE(call("one", "plugin:event|listen", R"({"event":"ping","handler":4})").ok);
  ASSERT_TRUE(call("two", "plugin:event|listen", R"({"event":"ping","handler":9})").ok);
  handle().emit("ping", "1");
  EXPECT_EQ(delivered("one"), std::vector<std::string>{"4"});

  mock::fire_window_closed(handle(), "one");
  open("one");
  handle().emit("ping", "2");
  EXPECT_TRUE(delivered("one").empty()) << "the new window's page listens to nothing";
  EXPECT_EQ(delivered("two"), (std::vector<std::string>{"9", "9"}));
}

// A callback id is a whole number from 1 to 2^53 - 1; anything else is refused before it is
// converted, however large.
TEST_F(PageListenersTest, ListenRefusesHandlersThatAreNotCallbackIds) {
  const std::string refused =
      "invalid args `handler` for command `listen`: invalid value, expected a callback id";
  const struct {
    const char* handler;
    bool accepted;
  } cases[] = {
      {"1", true},      {"9007199254740991", true},
      {"0", false},     {"-3", false},
      {"2.5", false},   {"9007199254740992", false},
      {"1e19", false},  {"22222222222000000002224", false},
      {"1e308", false}, {"-1e308", false},
  };
  for (const auto& c : cases) {
    mock::IpcAnswer answer = call("one", "plugin:event|listen",
                                  std::string(R"({"event":"ping","handler":)") + c.handler + "}");
    EXPECT_EQ(answer.ok, c.accepted) << c.handler;
    if (!c.accepted) {
      EXPECT_EQ(answer.text, refused) << c.handler;
    }
  }
}

// Once no listener of its window names a page's function, the page is told to let it go: after
// the last unlisten or remove_listener naming it, and only in that window.
TEST_F(PageListenersTest, APageLetsAFunctionGoOnceNoListenerNamesIt) {
  auto listen = [&](const char* label, const std::string& args) {
    mock::IpcAnswer answer = call(label, "plugin:event|listen", args);
    EXPECT_TRUE(answer.ok) << answer.text;
    return answer.text;
  };
  auto unlisten = [&](const char* label, const char* event, const std::string& id) {
    EXPECT_TRUE(call(label, "plugin:event|unlisten",
                     std::string(R"({"event":")") + event + R"(","eventId":)" + id + "}")
                    .ok);
  };
  std::string ping = listen("one", R"({"event":"ping","handler":4})");
  std::string pong = listen("one", R"({"event":"pong","handler":4})");
  std::string other = listen("two", R"({"event":"ping","handler":4})");
  ASSERT_TRUE(call("one", "plugin:app|register_listener", R"({"event":"resumed","handler":7})").ok);

  unlisten("one", "ping", ping);
  EXPECT_TRUE(released("one").empty()) << "the pong listener still names 4";
  unlisten("two", "pong", pong);
  EXPECT_TRUE(released("one").empty()) << "another window's unlisten removes nothing here";
  unlisten("one", "pong", pong);
  EXPECT_EQ(released("one"), std::vector<std::string>{"4"});
  unlisten("one", "pong", pong);
  EXPECT_EQ(released("one"), std::vector<std::string>{"4"}) << "nothing left to let go";
  EXPECT_TRUE(released("two").empty());

  ASSERT_TRUE(call("one", "plugin:app|remove_listener", R"({"event":"resumed","handler":7})").ok);
  EXPECT_EQ(released("one"), (std::vector<std::string>{"4", "7"}));
  handle().emit("ping", "1");
  EXPECT_EQ(delivered("two"), std::vector<std::string>{"4"}) << other;
  EXPECT_TRUE(delivered("one").empty());
}

// A page removes an application event listener by its function's id, and only in its own
// window.
TEST_F(PageListenersTest, AppEventListenersAreRemovedByTheirOwnWindowOnly) {
  ASSERT_TRUE(call("one", "plugin:app|register_listener", R"({"event":"resumed","handler":5})").ok);
  ASSERT_TRUE(call("two", "plugin:app|register_listener", R"({"event":"resumed","handler":5})").ok);

  ASSERT_TRUE(call("two", "plugin:app|remove_listener", R"({"event":"resumed","handler":5})").ok);
  ASSERT_TRUE(call("one", "plugin:app|remove_listener", R"({"event":"resumed","handler":6})").ok);
  ASSERT_TRUE(call("one", "plugin:app|remove_listener", R"({"event":"paused","handler":5})").ok);
  handle().emit("app://resumed", "null");
  EXPECT_EQ(delivered("one"), std::vector<std::string>{"5"});
  EXPECT_TRUE(delivered("two").empty());
}

TEST(WeakAppHandle, LocksWhileTheApplicationLivesAndNotOnceItHasGone) {
  Builder builder;
  builder.plugin(deep_link::init());  // its state refers back to the application
  std::optional<App> app = testing::build(builder);
  app->run(nullptr);
  WeakAppHandle weak(app->handle());
  std::optional<AppHandle> locked = weak.lock();
  ASSERT_TRUE(locked);
  EXPECT_EQ(locked->config().identifier, "example.kirva.test");
  locked.reset();

  app.reset();
  EXPECT_FALSE(weak.lock()) << "nothing the application stored keeps it alive";
  EXPECT_FALSE(WeakAppHandle().lock());
}

// A command may end the application while it runs: the dispatch must not walk a facility list
// that went with it.
TEST(Facilities, ACommandThatReleasesTheApplicationIsAnsweredSafely) {
  std::optional<App> app;
  Facility releasing;
  releasing.name = "releasing";
  releasing.on_command = [&app](CommandCall& call) {
    app.reset();
    call.responder.resolve("null");
    return true;
  };
  Facility after;
  after.name = "after";
  Builder builder;
  builder.plugin(std::move(releasing)).plugin(std::move(after));
  Context context = testing::test_context();
  context.access_rules.allowed_grants["plugin:releasing|go"] = {
      CommandGrant::for_local({LabelPattern{"*"}})};
  app.emplace(testing::build(builder, std::move(context)));
  app->run(nullptr);
  AppHandle handle = app->handle();
  ASSERT_TRUE(WebviewWindowBuilder(handle, "one", WebviewUrl::app("index.html")).build());

  mock::IpcAnswer answer = mock::fire_ipc(handle, "one", kLocal, "plugin:releasing|go",
                                          mock::bridge_key(handle), mock::json_args("{}"));
  EXPECT_FALSE(app);
  EXPECT_TRUE(answer.answered && answer.ok);
  EXPECT_TRUE(handle.window_labels().empty()) << "the application was released";
}

TEST(CoreDeathTest, CallsOffTheMainThreadStopADebugBuild) {
#ifdef NDEBUG
  GTEST_SKIP() << "the check is compiled out of release builds";
#else
  Builder builder;
  App app = testing::build(builder);
  app.run(nullptr);
  AppHandle handle = app.handle();
  EXPECT_DEATH(std::thread([&] {
                 mock::fire_navigation(handle, "main", "https://www.kirva.example/");
               }).join(),
               "main thread");
#endif
}

}  // namespace
}  // namespace appshell
