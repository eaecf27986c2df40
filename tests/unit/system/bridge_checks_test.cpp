// The command bridge with the system's own rules, facilities and journal handler, on the mock:
// who may call what, the exact rejection texts, dropped calls and bad input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appshell/testing/mock.h"
#include "appshell/window.h"
#include "context/generated.h"
#include "journal/journal.h"
#include "lib/lib.h"
#include "test_context.h"

namespace kirva_desktop_lib {
namespace {

namespace mock = appshell::mock;

// Each test builds the assembled app on the service context, runs it on the mock shell and adds
// three windows before firing bridge calls through the fixture's call helper, which signs each
// call with this launch's bridge key. The bridge first judges a call by rules on window label,
// origin and command name, and only then lets the command read its arguments and apply its own
// scope. The tests compare the reply flag and text exactly, and check side effects through the
// Journal state, the mock's list of opened addresses and each window's recorded calls.
constexpr const char* kLocal = "appshell://localhost";
constexpr const char* kLog = R"({"kind":"page","detail":"d"})";

// Builds an address on the service origin: the default empty rest gives the bare origin, and rest
// may add a path, query or fragment.
std::string service(std::string_view rest = "") {
  return std::string(context::kServiceOrigin) + std::string(rest);
}

// The exact text the rules give when they refuse a command, with the name echoed as sent, so table
// rows can state each rejection in one call.
std::string acl(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

class BridgeChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    // The App sits in an optional so each test builds a fresh one in SetUp rather than in the
    // fixture's constructor.
    app_.emplace(std::move(assemble_app().build(testing::service_context())).value());
    app_->run([](appshell::AppHandle&, const appshell::RunEvent&) {});
    // The label Main differs from main only by case, and other has no rights at all, so rows can
    // show that labels are matched exactly.
    for (const char* label : {"journal", "other", "Main"})
      ASSERT_TRUE(
          appshell::WebviewWindowBuilder(handle(), label, appshell::WebviewUrl::app("journal.html"))
              .build());
    // Cleared after setup so the later opened_uris checks see only what bridge calls opened.
    mock::clear_opened_uris();
  }

  appshell::AppHandle handle() { return app_->handle(); }
  journal::Journal& journal() { return handle().state<journal::Journal>(); }

  // Every call through this helper carries this launch's key, so a refusal here comes from the
  // rules or a handler, not from the key check that is tested on its own.
  mock::IpcAnswer call(std::string_view label, std::string_view origin, std::string_view command,
                       std::string_view args = "{}") {
    return mock::fire_ipc(handle(), label, origin, command, mock::bridge_key(handle()),
                          mock::json_args(args));
  }

  std::optional<appshell::App> app_;
};

// One bridge call and its expected reply: ok is the success flag, and text is the exact reply,
// JSON on success and a plain message on refusal.
struct Row {
  const char* label;
  std::string origin;
  std::string command;
  std::string args;
  bool ok;
  std::string text;
};

TEST_F(BridgeChecks, EachCallerGetsItsReplyOrTheExactRejection) {
  // Rows run in order against one app. A path, query and fragment on the service origin do not
  // change the verdict, and journal is still admitted when the local address carries a port. The
  // path plugin resolves .. against the segment before it, so a/../b/c.txt gives b/c.txt, and
  // extname keeps only the last suffix, gz. Among the granted keys nothing serves, the tray
  // rejection names the plugin and the other three name the command. A missing url passes the
  // rules and fails in argument reading.
  const std::vector<Row> rows = {
      // The service's pages: debug_log only, from window main only.
      {"main", service(), "debug_log", kLog, true, "null"},
      {"main", service("/app/x?tab=2#top"), "debug_log", kLog, true, "null"},
      {"main", service(), "debug_read", R"({"after":0})", false, acl("debug_read")},
      {"main", service(), "debug_clear", "{}", false, acl("debug_clear")},
      {"main", service(), "plugin:opener|open_url", R"({"url":"https://other.example/"})", false,
       acl("plugin:opener|open_url")},
      {"main", service(), "plugin:event|listen", R"({"event":"e","handler":1})", false,
       acl("plugin:event|listen")},
      {"journal", service(), "debug_log", kLog, false, acl("debug_log")},
      // The development server on port 5173 of this machine, and nothing next to it.
      {"main", "http://localhost:5173", "debug_log", kLog, true, "null"},
      {"main", "http://127.0.0.1:5173", "debug_log", kLog, true, "null"},
      {"main", "http://localhost:5174", "debug_log", kLog, false, acl("debug_log")},
      // Other hosts, and frames whose origin is opaque or unreadable.
      {"main", "https://evil.example", "debug_log", kLog, false, acl("debug_log")},
      {"main", "null", "debug_log", kLog, false, acl("debug_log")},
      {"main", "", "debug_log", kLog, false, acl("debug_log")},
      {"main", "appshell://evil.example", "debug_read", R"({"after":0})", false, acl("debug_read")},
      // The local pages of main and journal.
      {"main", kLocal, "debug_log", kLog, true, "null"},
      {"journal", kLocal, "debug_log", kLog, false, acl("debug_log")},
      {"journal", kLocal, "debug_clear", "{}", true, "null"},
      {"journal", "appshell://localhost:8080", "plugin:window|title", "{}", true, R"("appshell")"},
      {"journal", kLocal, "plugin:app|appshell_version", "{}", true, R"("0.1.0")"},
      {"journal", kLocal, "plugin:app|name", "{}", true, R"("KIRVA")"},
      {"journal", kLocal, "plugin:app|supports_multiple_windows", "{}", true, "true"},
      {"journal", kLocal, "plugin:deep-link|get_current", "{}", true, "null"},
      {"journal", kLocal, "plugin:window-state|filename", "{}", true, R"(".window-state.json")"},
      {"journal", kLocal, "plugin:path|join", R"({"paths":["a","..","b","c.txt"]})", true,
       R"("b/c.txt")"},
      {"journal", kLocal, "plugin:path|extname", R"({"path":"/x/y.tar.gz"})", true, R"("gz")"},
      {"journal", kLocal, "plugin:webview|webview_position", "{}", true, R"({"x":0,"y":0})"},
      // Any other window, whatever the caller; labels are case-sensitive.
      {"other", kLocal, "debug_read", R"({"after":0})", false, acl("debug_read")},
      {"other", kLocal, "plugin:event|listen", R"({"event":"e","handler":1})", false,
       acl("plugin:event|listen")},
      {"other", service(), "debug_log", kLog, false, acl("debug_log")},
      {"Main", kLocal, "debug_log", kLog, false, acl("debug_log")},
      {"Main", kLocal, "plugin:window|title", "{}", false, acl("plugin:window|title")},
      // Names without a row are refused by the rules before any handler is asked.
      {"main", kLocal, "debug_nothing", "{}", false, acl("debug_nothing")},
      {"main", kLocal, "Debug_log", kLog, false, acl("Debug_log")},
      {"main", kLocal, "plugin:window|set_title", R"({"value":"x"})", false,
       acl("plugin:window|set_title")},
      {"main", kLocal, "plugin:window", "{}", false, acl("plugin:window")},
      {"main", kLocal, "plugin:", "{}", false, acl("plugin:")},
      {"main", kLocal, "plugin:window|title|x", "{}", false, acl("plugin:window|title|x")},
      {"main", kLocal, "debug_\xff\xfe", "{}", false, acl("debug_\xff\xfe")},
      // Granted keys that nothing serves.
      {"main", kLocal, "plugin:tray|new", "{}", false, "plugin tray not found"},
      {"main", kLocal, "plugin:image|new", "{}", false, "Command new not found"},
      {"main", kLocal, "plugin:menu|popup", "{}", false, "Command popup not found"},
      {"main", kLocal, "plugin:resources|close", "{}", false, "Command close not found"},
      // The window state store's commands, on the local pages only.
      {"main", kLocal, "plugin:window-state|save_window_state", R"({"flags":64})", false,
       "Invalid state flags bits: 64"},
      {"journal", kLocal, "plugin:window-state|restore_state", R"({"label":"nowhere","flags":3})",
       false, "Couldn't find window with label: nowhere"},
      {"main", kLocal, "plugin:window-state|restore_state", R"({"label":"journal","flags":3})",
       true, "null"},
      {"main", service(), "plugin:window-state|save_window_state", R"({"flags":3})", false,
       acl("plugin:window-state|save_window_state")},
      {"other", kLocal, "plugin:window-state|restore_state", R"({"label":"main","flags":3})", false,
       acl("plugin:window-state|restore_state")},
      // The opener's scope.
      {"main", kLocal, "plugin:opener|open_url", R"({"url":"ftp://files.example/a"})", false,
       "Not allowed to open url ftp://files.example/a"},
      {"main", kLocal, "plugin:opener|open_url", R"({"url":"https://a.example/","with":"firefox"})",
       false, "Not allowed to open url https://a.example/ with firefox"},
      {"main", kLocal, "plugin:opener|open_url", R"({"url":"javascript:alert(1)//http://x"})",
       false, "Not allowed to open url javascript:alert(1)//http://x"},
      {"main", kLocal, "plugin:opener|open_url", R"({})", false,
       "invalid args `url` for command `open_url`: command open_url missing required key url"},
  };
  for (const Row& row : rows) {
    mock::IpcAnswer answer = call(row.label, row.origin, row.command, row.args);
    // The trace names the row in any failure, since all rows share a single loop.
    SCOPED_TRACE(std::string(row.label) + " " + row.origin + " " + row.command);
    EXPECT_TRUE(answer.answered);
    EXPECT_EQ(answer.ok, row.ok);
    EXPECT_EQ(answer.text, row.text);
  }
  // No open_url row is admitted, so nothing may have reached the browser, including the calls
  // refused by the opener's scope.
  EXPECT_TRUE(mock::opened_uris().empty());
}

TEST_F(BridgeChecks, ARefusedCallLeavesTheJournalUntouched) {
  // One entry is logged. Then come three refused calls: two from the service page and journal's
  // own debug_log.
  ASSERT_TRUE(call("main", service(), "debug_log", kLog).ok);
  EXPECT_FALSE(call("main", service(), "debug_clear").ok);
  EXPECT_FALSE(call("main", service(), "debug_read", R"({"after":0})").ok);
  EXPECT_FALSE(call("journal", kLocal, "debug_log", kLog).ok);
  // Count and last sequence both stay 1: a refused debug_clear that ran anyway would have emptied
  // the list, and a refused debug_log would have made last_seq 2.
  EXPECT_EQ(journal().entries_after(0).size(), 1u);
  EXPECT_EQ(journal().last_seq(), 1u);
  // journal's local page may read, and it sees the single entry as seq 1 with its kind and detail.
  EXPECT_EQ(call("journal", kLocal, "debug_read", R"({"after":0})").text,
            R"([{"seq":1,"kind":"page","detail":"d"}])");
}

TEST_F(BridgeChecks, CallsWithoutThisLaunchsKeyAreNeverAnsweredAndRunNothing) {
  // A second app, built from the same context but never run, supplies a key from another launch.
  appshell::App earlier = std::move(assemble_app().build(testing::service_context())).value();
  const std::string old_key = mock::bridge_key(earlier.handle());
  const std::string key = mock::bridge_key(handle());
  // The key is 20 characters, so the wrong keys below are: none, the other launch's key, this key
  // with its last character changed, its first 19 characters, and the key plus one more character.
  ASSERT_EQ(key.size(), 20u);
  ASSERT_NE(old_key, key);
  std::string flipped = key;
  // a becomes b and anything else becomes a, so the flipped key always differs from the real one.
  flipped.back() = flipped.back() == 'a' ? 'b' : 'a';
  for (const std::string& wrong : {std::string(), old_key, flipped, key.substr(0, 19), key + "x"}) {
    for (const char* command : {"debug_log", "debug_clear", "plugin:opener|open_url", "nothing"}) {
      // The args carry everything debug_log and open_url need, so only the key can explain a
      // missing answer.
      mock::IpcAnswer answer = mock::fire_ipc(handle(), "main", kLocal, command, wrong,
                                              mock::json_args(R"({"kind":"k","detail":"d",)"
                                                              R"("url":"https://a.example/"})"));
      EXPECT_FALSE(answer.answered) << command << " with key '" << wrong << "'";
    }
  }
  // last_seq 0 shows that no unanswered debug_log ran anyway, and the open_url attempts opened
  // nothing.
  EXPECT_EQ(journal().last_seq(), 0u);
  EXPECT_TRUE(mock::opened_uris().empty());
  // A window the shell does not know gets nothing either.
  EXPECT_FALSE(call("gone", kLocal, "debug_log", kLog).answered);
}

// This open_url, from journal's local page, passes both the rules and the opener's scope, and the
// mock records the address exactly once.
TEST_F(BridgeChecks, AnAdmittedAddressOpensInTheBrowserOnce) {
  mock::IpcAnswer answer =
      call("journal", kLocal, "plugin:opener|open_url", R"({"url":"mailto:a@kirva.example"})");
  EXPECT_TRUE(answer.ok) << answer.text;
  EXPECT_EQ(mock::opened_uris(), std::vector<std::string>{"mailto:a@kirva.example"});
}

TEST_F(BridgeChecks, BadInputGetsItsAnswerAndTheJournalsLimitsHold) {
  // 10,000 levels of arrays.
  std::string nested = std::string(10000, '[') + std::string(10000, ']');
  // The reader gets through 10,000 nested arrays and rejects the value as the wrong type for kind.
  // The same value sent to open_url from the service page gets the rules' rejection instead, with
  // no argument error.
  EXPECT_EQ(call("main", service(), "debug_log", R"({"kind":)" + nested + "}").text,
            "invalid args `kind` for command `debug_log`: invalid type: sequence, expected a "
            "string");
  EXPECT_EQ(call("main", service(), "plugin:opener|open_url", R"({"url":)" + nested + "}").text,
            acl("plugin:opener|open_url"));
  // A 10 MiB detail is stored capped.
  std::string huge(10 * 1024 * 1024, 'x');
  // A 10 MiB detail is accepted, and the single stored entry has its detail cut to
  // MAX_DETAIL_BYTES.
  EXPECT_EQ(
      call("main", service(), "debug_log", R"({"kind":"page","detail":")" + huge + "\"}").text,
      "null");
  ASSERT_EQ(journal().entries_after(0).size(), 1u);
  EXPECT_EQ(journal().entries_after(0).back().detail.size(), journal::MAX_DETAIL_BYTES);
  // A 10 MiB command text is refused with the text as sent.
  std::string long_command = "plugin:" + huge;
  // A 10 MiB name starting with plugin: is refused, and the whole name is echoed in the text.
  EXPECT_EQ(call("main", kLocal, long_command).text, acl(long_command));
  // Raw bytes instead of JSON.
  mock::IpcAnswer raw = mock::fire_ipc(handle(), "main", service(), "debug_log",
                                       mock::bridge_key(handle()), mock::raw_args("\x01\x02"));
  // A bytes body passes the rules from the service page and fails when debug_log reads kind, its
  // first key.
  EXPECT_EQ(raw.text,
            "invalid args `kind` for command `debug_log`: command debug_log expected a value for "
            "key kind but the IPC call used a bytes payload");
  // A burst: every call answered, the journal keeps the last 400.
  for (int i = 0; i < 5000; ++i) {
    // Each of the 5,000 calls must be answered and succeed, with no dropping under load.
    mock::IpcAnswer answer = call("main", service(), "debug_log",
                                  R"({"kind":"page","detail":")" + std::to_string(i) + "\"}");
    ASSERT_TRUE(answer.answered && answer.ok) << i;
  }
  EXPECT_EQ(journal().entries_after(0).size(), journal::MAX_ENTRIES);
  // The capped entry plus 5,000 more make last_seq 5001. A front seq of 4602 means the journal
  // keeps the newest 400: 5001 - 400 + 1 = 4602.
  EXPECT_EQ(journal().last_seq(), 5001u);
  EXPECT_EQ(journal().entries_after(0).front().seq, 4602u);
}

TEST_F(BridgeChecks, EventsReachListeningPagesAndNativeListeners) {
  std::vector<std::string> native;
  // The native listener on the handle receives each ping payload as JSON text.
  handle().listen("ping", [&](const appshell::Event& e) { native.push_back(e.payload); });
  // The journal page subscribes to ping for any target with handler 7. The reply text is the
  // listener id, which is used below in the delivered event and in unlisten.
  mock::IpcAnswer id = call("journal", kLocal, "plugin:event|listen",
                            R"({"event":"ping","target":{"kind":"Any"},"handler":7})");
  ASSERT_TRUE(id.ok) << id.text;
  // Main's page listens for other only, so pings do not reach it until it subscribes to ping
  // further down.
  ASSERT_TRUE(call("main", kLocal, "plugin:event|listen", R"({"event":"other","handler":3})").ok);

  ASSERT_TRUE(
      call("main", kLocal, "plugin:event|emit", R"({"event":"ping","payload":{"n":"é"}})").ok);
  // The payload arrives natively with its non-ASCII character intact.
  EXPECT_EQ(native, std::vector<std::string>{R"({"n":"é"})"});
  const mock::WindowInfo* journal_window = mock::window(handle(), "journal");
  ASSERT_FALSE(journal_window->calls.empty());
  EXPECT_EQ(journal_window->calls.back().op, "event");
  // A page delivery is recorded as an event call. Its arg is the handler number, a space, then a
  // JSON object with the event name, the listener id from the listen reply and the payload.
  EXPECT_EQ(journal_window->calls.back().arg,
            "7 {\"event\":\"ping\",\"id\":" + id.text + ",\"payload\":{\"n\":\"é\"}}");
  size_t main_calls = mock::window(handle(), "main")->calls.size();

  // emit_to reaches the target window's pages only.
  ASSERT_TRUE(call("journal", kLocal, "plugin:event|emit_to",
                   R"({"target":"main","event":"ping","payload":1})")
                  .ok);
  // emit_to with a plain label string targets main, whose page listens only for other, so main
  // records no new call.
  EXPECT_EQ(mock::window(handle(), "main")->calls.size(), main_calls);
  size_t journal_calls = journal_window->calls.size();
  ASSERT_TRUE(call("main", kLocal, "plugin:event|emit_to",
                   R"({"target":{"kind":"WebviewWindow","label":"journal"},"event":"ping"})")
                  .ok);
  // An object target of kind WebviewWindow naming journal delivers exactly one call to journal's
  // page.
  EXPECT_EQ(journal_window->calls.size(), journal_calls + 1);

  // After unlisten the page lets its function go, and nothing more reaches it; nor after the
  // page is replaced.
  ASSERT_TRUE(call("journal", kLocal, "plugin:event|unlisten",
                   R"({"event":"ping","eventId":)" + id.text + "}")
                  .ok);
  // Unlisten makes the page drop handler 7, which is recorded as a release call carrying that
  // number.
  EXPECT_EQ(journal_window->calls.back().op, "release");
  EXPECT_EQ(journal_window->calls.back().arg, "7");
  handle().emit("ping", "2");
  // journal_calls + 2 counts the emit_to delivery and the release. The native emit after unlisten
  // adds nothing.
  EXPECT_EQ(journal_window->calls.size(), journal_calls + 2);
  ASSERT_TRUE(call("main", kLocal, "plugin:event|listen", R"({"event":"ping","handler":1})").ok);
  // After a page load starts on main, the ping listener main set up just before gets nothing.
  mock::fire_page_load(handle(), "main", service("/x"), appshell::PageLoadEvent::started);
  // The count is taken after the load, so only a delivery of the next ping could change it.
  main_calls = mock::window(handle(), "main")->calls.size();
  handle().emit("ping", "3");
  EXPECT_EQ(mock::window(handle(), "main")->calls.size(), main_calls);
}

}  // namespace
}  // namespace kirva_desktop_lib
