// The gtk backend with real webviews: what reaches the core from navigations, new-window
// requests and page loads, and what pages get back from the local page scheme and the
// command bridge (the web-process extension). Pages are served by the recording core, so no
// server is needed.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gtk/native.h"
#include "recording_core.h"

namespace appshell {
namespace {

constexpr const char* kBase = "appshell://localhost/";

LocalResponse html(std::string body) {
  return LocalResponse{200, "text/html", "", "<!doctype html><meta charset=utf-8>" + body};
}

// Script helpers for the pages: `call` invokes a command through the bridge and answers
// "ok <reply as JSON>" or "error <text>"; `report` hands a text to the test.
constexpr const char* kPageHelpers = R"(<script>
async function call(command, args) {
  try { return "ok " + JSON.stringify(await window.__APPSHELL__.invoke(command, args)); }
  catch (e) { return "error " + e; }
}
function report(text) { return call("report", {text}); }
</script>)";

size_t position_of(const std::vector<std::string>& events, const std::string& event) {
  return static_cast<size_t>(std::find(events.begin(), events.end(), event) - events.begin());
}

int application_windows() {
  GList* toplevels = gtk_window_list_toplevels();
  int count = 0;
  for (GList* item = toplevels; item; item = item->next)
    if (GTK_IS_APPLICATION_WINDOW(item->data)) ++count;
  g_list_free(toplevels);
  return count;
}

TEST(GtkBackend, EveryNavigationAndNewWindowRequestReachesTheCoreAndNoWindowIsMade) {
  AppCore core;
  core.start_url = std::string(kBase) + "index.html";
  core.allowed_prefixes = {std::string(kBase) + "index.html", std::string(kBase) + "frame.html"};
  core.pages[std::string(kBase) + "index.html"] = html(std::string(kPageHelpers) + R"(
<iframe src="appshell://localhost/frame.html"></iframe>
<iframe src="appshell://localhost/refused-frame.html"></iframe>
<script>
onload = () => {
  window.open();
  window.open("appshell://localhost/popup.html");
  location.href = "appshell://localhost/refused.html";
  setTimeout(() => report("done"), 500);
};
</script>)");
  core.pages[std::string(kBase) + "frame.html"] = html("frame");
  int windows_at_report = -1;
  core.on_report = [&](AppCore& c, const std::string&) {
    windows_at_report = application_windows();
    finish(c);
  };

  EXPECT_EQ(run_recording_app(core), 0);

  const std::vector<std::string>& events = core.events;
  const std::string index = std::string(kBase) + "index.html";
  for (const std::string& expected : {
           "navigation allowed " + index,
           "load started " + index,
           "load finished " + index,
           "navigation allowed " + std::string(kBase) + "frame.html",
           "navigation refused " + std::string(kBase) + "refused-frame.html",
           std::string("new window []"),
           "new window [" + std::string(kBase) + "popup.html]",
           "navigation refused " + std::string(kBase) + "refused.html",
           std::string("close requested"),
           std::string("destroyed"),
       })
    EXPECT_LT(position_of(events, expected), events.size()) << expected;
  EXPECT_LT(position_of(events, "navigation allowed " + index),
            position_of(events, "load started " + index));
  EXPECT_LT(position_of(events, "load started " + index),
            position_of(events, "load finished " + index));
  EXPECT_EQ(std::count(events.begin(), events.end(), "load started " + index), 1);
  EXPECT_EQ(windows_at_report, 1);
  EXPECT_EQ(position_of(events, "timeout"), events.size());
}

// An address on a port the engine refuses (no connection is ever tried) fails with no word from
// the engine: the window shows the load-error page with the engine's reason, reported as one
// page load of that address, and nothing of the empty page the engine commits in its place.
TEST(GtkBackend, AnAddressOnARefusedPortShowsTheLoadErrorPageAsOnePageLoad) {
  const std::string refused = "http://127.0.0.1:1/auth/login";
  AppCore core;
  core.start_url = refused;
  core.allowed_prefixes = {refused};
  // Once the address has loaded, the page's text is read, then the window closes.
  struct Watch {
    AppCore* core;
    std::string awaited;
    std::string text;
  } watch{&core, "load finished " + refused, ""};
  guint poll = g_timeout_add(
      100,
      [](gpointer data) -> gboolean {
        auto* w = static_cast<Watch*>(data);
        const std::vector<std::string>& events = w->core->events;
        if (!w->core->window || std::find(events.begin(), events.end(), w->awaited) == events.end())
          return G_SOURCE_CONTINUE;
        webkit_web_view_evaluate_javascript(
            w->core->window->webview, "document.body.innerText", -1, nullptr, nullptr, nullptr,
            [](GObject* view, GAsyncResult* result, gpointer data) {
              auto* w = static_cast<Watch*>(data);
              JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view),
                                                                           result, nullptr);
              if (value) {
                gchar* text = jsc_value_to_string(value);
                w->text = text;
                g_free(text);
                g_object_unref(value);
              }
              finish(*w->core);
            },
            w);
        return G_SOURCE_REMOVE;
      },
      &watch);

  const int status = run_recording_app(core);
  if (status != 0) g_source_remove(poll);  // it never found the page: it would outlive `watch`
  EXPECT_EQ(status, 0);
  const std::vector<std::string>& events = core.events;
  EXPECT_NE(watch.text.find("Not allowed to use restricted network port"), std::string::npos)
      << watch.text;
  EXPECT_NE(watch.text.find(refused), std::string::npos) << watch.text;
  EXPECT_EQ(events, (std::vector<std::string>{"ready", "navigation allowed " + refused,
                                              "load started " + refused, "load finished " + refused,
                                              "close requested", "destroyed"}));
}

// What a page reads back from a local page request: status, content type and the
// Access-Control-Allow-Origin header, each as the core gave them.
TEST(GtkBackend, LocalPagesCarryTheCoresStatusTypeAndAllowedOrigin) {
  struct Case {
    LocalResponse response;
    std::string seen;
  };
  const std::vector<Case> cases = {
      {{200, "application/json", "appshell://localhost", "{\"a\":1}"},
       "200|application/json|appshell://localhost|{\"a\":1}"},
      {{500, "text/plain", "https://www.kirva.example", "broken"},
       "500|text/plain|https://www.kirva.example|broken"},
      {{200, "text/html", "", "é"}, "200|text/html||é"},
  };
  for (const Case& test : cases) {
    AppCore core;
    core.start_url = std::string(kBase) + "index.html";
    core.allowed_prefixes = {kBase};
    core.pages[std::string(kBase) + "index.html"] = html(std::string(kPageHelpers) + R"(<script>
fetch("appshell://localhost/resource").then(async r => report([r.status,
    r.headers.get("Content-Type"), r.headers.get("Access-Control-Allow-Origin") || "",
    await r.text()].join("|")));
</script>)");
    core.pages[std::string(kBase) + "resource"] = test.response;
    std::string seen;
    core.on_report = [&](AppCore& c, const std::string& text) {
      seen = text;
      finish(c);
    };
    EXPECT_EQ(run_recording_app(core), 0);
    EXPECT_EQ(seen, test.seen);
  }
}

// The bridge end to end: the page's origin, the command, the arguments as JSON or raw bytes,
// the answers, a call that is never answered, an event for a listener, and the bridge object
// that the main frame has and a frame has not.
TEST(GtkBackend, BridgeCallsReachTheCoreAndTheirAnswersReachThePage) {
  AppCore core;
  core.start_url = std::string(kBase) + "index.html";
  core.allowed_prefixes = {kBase};
  core.pages[std::string(kBase) + "index.html"] = html(std::string(kPageHelpers) + R"(
<iframe id=frame src="appshell://localhost/frame.html"></iframe>
<script>
(async () => {
  await new Promise(done => onload = done);
  const seen = [];
  seen.push(await call("answer", {url: "https://é.example/"}));
  seen.push(await call("refuse", {}));
  seen.push(await call("answer raw", new Uint8Array([98, 121, 116, 101, 115])));
  seen.push(await call("answer buffer", new Uint8Array([1, 98, 2]).buffer));
  seen.push(await call("answer view", new DataView(new Uint8Array([1, 99, 2, 3]).buffer, 1, 2)));
  seen.push(await call("answer nothing"));
  const cyclic = {}; cyclic.self = cyclic;
  seen.push(await call("answer cyclic", cyclic));
  // A call the core never answers stays pending while the calls after it are answered.
  let settled = "pending";
  call("silent", {}).then(() => settled = "answered");
  const event = new Promise(done => {
    const handler = window.__APPSHELL__.callback(e => done(JSON.stringify(e)));
    call("listen", {handler});
  });
  seen.push(await event);
  const held = Object.getOwnPropertyDescriptor(window, "__APPSHELL__");
  seen.push([held.writable, held.configurable, Object.isFrozen(window.__APPSHELL__),
             Object.keys(window.__APPSHELL__).join(","),
             typeof document.getElementById("frame").contentWindow.__APPSHELL__].join(" "));
  seen.push(await call("answer after silent", {}));
  seen.push(settled);
  report(seen.join("\n"));
})();
</script>)");
  core.pages[std::string(kBase) + "frame.html"] = html("frame");
  std::string seen;
  core.on_report = [&](AppCore& c, const std::string& text) {
    seen = text;
    finish(c);
  };

  EXPECT_EQ(run_recording_app(core), 0);

  EXPECT_EQ(seen,
            "ok {\"url\":\"https://é.example/\"}\n"
            "error refusé\n"
            "ok \"raw\"\n"
            "ok \"raw\"\n"
            "ok \"raw\"\n"
            "ok {}\n"
            "error TypeError: JSON.stringify cannot serialize cyclic structures.\n"
            "{\"payload\":\"é\"}\n"
            "false false true invoke,callback,dispatch undefined\n"
            "ok {}\n"
            "pending");
  const std::vector<std::string>& events = core.events;
  for (const char* expected : {
           "call answer from appshell://localhost body {\"url\":\"https://é.example/\"}",
           "call answer raw from appshell://localhost body raw bytes",
           "call answer buffer from appshell://localhost body raw \x01"
           "b\x02",
           "call answer view from appshell://localhost body raw c\x02",
           "call answer nothing from appshell://localhost body {}",
           "call silent from appshell://localhost body {}",
       })
    EXPECT_LT(position_of(events, expected), events.size()) << expected;
  EXPECT_EQ(position_of(events, "call with a wrong key"), events.size());
}

// Show, hide and focus as the core asks them of a window made hidden; focus shows a hidden
// window too. What is read back is the window's own visibility in GTK.
TEST(GtkBackend, ShowHideAndFocusSetWhetherTheWindowIsVisible) {
  AppCore core;
  core.start_url = std::string(kBase) + "index.html";
  core.allowed_prefixes = {kBase};
  core.pages[std::string(kBase) + "index.html"] = html("page");
  core.visible = false;
  std::vector<std::string> seen;
  core.on_ready = [&](AppCore& c) {
    auto look = [&](const char* step, Status status) {
      Result<bool> visible = backend::window_is_visible(c.window);
      std::string state = !visible ? "unknown" : *visible ? "visible" : "hidden";
      seen.push_back(std::string(step) + (status ? " " : " failed ") + state);
    };
    look("made", {});
    look("show", backend::window_show(c.window));
    look("hide", backend::window_hide(c.window));
    look("focus", backend::window_focus(c.window));
    look("hide", backend::window_hide(c.window));
    look("show", backend::window_show(c.window));
    finish(c);
  };

  EXPECT_EQ(run_recording_app(core), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"made hidden", "show visible", "hide hidden",
                                            "focus visible", "hide hidden", "show visible"}));
  EXPECT_EQ(position_of(core.events, "timeout"), core.events.size());
}

// A window that was never shown has no close button to press: closing it still goes the usual
// way (close requested, then destroyed), from the event loop, and the application then ends.
TEST(GtkBackend, ClosingAWindowNeverShownEndsItFromTheLoop) {
  AppCore core;
  core.start_url = std::string(kBase) + "index.html";
  core.allowed_prefixes = {kBase};
  core.pages[std::string(kBase) + "index.html"] = html("page");
  core.visible = false;
  size_t events_after_close = 0;
  core.on_ready = [&](AppCore& c) {
    EXPECT_TRUE(backend::window_close(c.window));
    events_after_close = c.events.size();
  };

  EXPECT_EQ(run_recording_app(core), 0);
  const std::vector<std::string>& events = core.events;
  EXPECT_EQ(position_of(events, "close requested"), events_after_close)
      << "reported from the loop, after the call returned";
  EXPECT_EQ(position_of(events, "destroyed"), events_after_close + 1);
  EXPECT_EQ(position_of(events, "timeout"), events.size());
}

// The application may end before the loop gets to such a close: the close goes with the
// application, and nothing of it runs on a later turn of the loop.
TEST(GtkBackend, AClosePendingWhenTheApplicationEndsGoesWithIt) {
  AppCore core;
  core.start_url = std::string(kBase) + "index.html";
  core.allowed_prefixes = {kBase};
  core.pages[std::string(kBase) + "index.html"] = html("page");
  core.visible = false;
  core.on_ready = [](AppCore& c) {
    EXPECT_TRUE(backend::window_close(c.window));
    backend::app_quit(c.app, 7);
  };

  EXPECT_EQ(run_recording_app(core), 7);
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_EQ(position_of(core.events, "close requested"), core.events.size());
  EXPECT_EQ(application_windows(), 0);
}

}  // namespace
}  // namespace appshell
