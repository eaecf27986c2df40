// The gtk backend with real webviews: what reaches the core from navigations, new-window
// requests and page loads, and what pages get back from the local page scheme and the
// bridge's request scheme. Pages are served by the recording core, so no server is needed.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <vector>

#include "recording_core.h"

namespace appshell {
namespace {

constexpr const char* kBase = "appshell://localhost/";

LocalResponse html(std::string body) {
  return LocalResponse{200, "text/html", "", "<!doctype html><meta charset=utf-8>" + body};
}

// Script helpers for the pages: `call` posts to the bridge scheme and answers
// "<status> <body>" or "error"; `report` hands a text to the test.
constexpr const char* kPageHelpers = R"(<script>
async function call(command, key, body, type) {
  try {
    const r = await fetch("appshell-ipc://localhost/" + encodeURIComponent(command),
      {method: "POST", headers: {"Appshell-Invoke-Key": key,
                                 "Content-Type": type || "application/json"}, body});
    return r.status + " " + await r.text();
  } catch (e) { return "error"; }
}
function report(text) { return call("report", "report", JSON.stringify({text})); }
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

// The bridge's request scheme end to end: the page's origin, the command from the path, the
// body as JSON or raw bytes, the answer envelope, and a call that is never answered.
TEST(GtkBackend, BridgeCallsReachTheCoreAndTheirAnswersReachThePage) {
  AppCore core;
  core.start_url = std::string(kBase) + "index.html";
  core.allowed_prefixes = {kBase};
  core.pages[std::string(kBase) + "index.html"] = html(std::string(kPageHelpers) + R"(<script>
(async () => {
  const seen = [];
  seen.push(await call("plugin:opener|open_url", "answer", JSON.stringify({url: "https://é.example/"})));
  seen.push(await call("debug_log", "refuse", "{}"));
  seen.push(await call("raw", "answer", "bytes", "application/octet-stream"));
  seen.push(await call("bad", "answer", "{not json"));
  let settled = "pending";
  call("silent", "wrong key", "{}").then(() => settled = "answered");
  await new Promise(done => setTimeout(done, 500));
  seen.push(settled);
  report(seen.join("\n"));
})();
</script>)");
  std::string seen;
  core.on_report = [&](AppCore& c, const std::string& text) {
    seen = text;
    finish(c);
  };

  EXPECT_EQ(run_recording_app(core), 0);

  EXPECT_EQ(seen,
            "200 {\"ok\":true,\"value\":{\"url\":\"https://é.example/\"}}\n"
            "200 {\"ok\":false,\"error\":\"refusé\"}\n"
            "200 {\"ok\":true,\"value\":\"raw\"}\n"
            "400 {\"ok\":false,\"error\":\"invalid body\"}\n"
            "pending");
  const std::vector<std::string>& events = core.events;
  for (const char* expected : {
           "call plugin:opener|open_url from appshell://localhost body "
           "{\"url\":\"https://é.example/\"}",
           "call raw from appshell://localhost body raw bytes",
           "call silent from appshell://localhost body {}",
       })
    EXPECT_LT(position_of(events, expected), events.size()) << expected;
  EXPECT_EQ(position_of(events, "call bad from appshell://localhost body {not json"),
            events.size());
}

}  // namespace
}  // namespace appshell
