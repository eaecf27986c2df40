/*
 * Implements the core callbacks that the gtk backend calls, mostly turning each report into a line
 * in AppCore::events, and the runner that drives one application per test. run_recording_app
 * creates the native app, arms a time-out and runs the main loop. core_ready then builds the
 * test's one window from AppCore's fields and hands control to on_ready. Navigations are checked
 * against allowed_prefixes, local requests are served from pages, and bridge calls are answered
 * according to their command. core_window_destroyed clears AppCore::window, which finish checks
 * before closing.
 */
#include "recording_core.h"

#include <glib.h>

#include <algorithm>

#include <nlohmann/json.hpp>

namespace appshell {
namespace {

// A plain prefix match: an empty prefix allows every address, and with no prefixes every
// navigation is refused.
bool allowed(const AppCore& core, std::string_view url) {
  for (const std::string& prefix : core.allowed_prefixes)
    if (url.starts_with(prefix)) return true;
  return false;
}

gboolean on_timeout(gpointer data) {
  auto& core = *static_cast<AppCore*>(data);
  core.events.push_back("timeout");
  // Quitting with 99 makes app_run return that status. The recorded "timeout" tells
  // run_recording_app that this source is already gone, since G_SOURCE_REMOVE removes it.
  backend::app_quit(core.app, 99);
  return G_SOURCE_REMOVE;
}

}  // namespace

void core_ready(AppCore& core) {
  core.events.push_back("ready");
  backend::WindowSpec spec;
  spec.config.label = "main";
  spec.config.title = "appshell gtk test";
  spec.config.visible = core.visible;
  spec.start_url = core.start_url;
  spec.allow_origin = "appshell://localhost";
  spec.bridge_key = kRecordingKey;
  // A failed window is recorded rather than fatal, so on_ready still runs with core.window null
  // and the test sees the failure in events.
  Result<backend::NativeWindow*> window = backend::window_create(core, core.app, spec);
  if (window)
    core.window = *window;
  else
    core.events.push_back("window_create failed: " + window.error().message);
  if (core.on_ready) core.on_ready(core);
}

bool core_navigation(AppCore& core, std::string_view, std::string_view url) {
  bool allow = allowed(core, url);
  core.events.push_back(std::string(allow ? "navigation allowed " : "navigation refused ") +
                        std::string(url));
  return allow;
}

bool core_new_window(AppCore& core, std::string_view, std::string_view url,
                     const NewWindowFeatures&) {
  core.events.push_back("new window [" + std::string(url) + "]");
  // The request is recorded and then always refused.
  return false;
}

void core_page_load(AppCore& core, std::string_view, std::string_view url, PageLoadEvent event) {
  core.events.push_back(
      std::string(event == PageLoadEvent::started ? "load started " : "load finished ") +
      std::string(url));
}

void core_download(AppCore& core, std::string_view, std::string_view url) {
  core.events.push_back("download " + std::string(url));
}

void core_menu_event(AppCore& core, std::string_view id) {
  core.events.push_back("menu " + std::string(id));
}
void core_quit_requested(AppCore& core) {
  core.events.push_back("quit requested");
}
void core_open_urls(AppCore& core, const std::vector<std::string>& urls) {
  for (const std::string& url : urls) core.events.push_back("open " + url);
}
void core_activate(AppCore& core) {
  core.events.push_back("activate");
}

LocalResponse core_local_request(AppCore& core, std::string_view, std::string_view url) {
  auto page = core.pages.find(std::string(url));
  // The response is returned by value, so the table entry stays in place for later requests of the
  // same address.
  if (page != core.pages.end()) return page->second;
  // Any address not in the table gets a 404 with a plain-text body.
  return LocalResponse{404, "text/plain", "", "no page"};
}

// Command "report": the page tells the test what it saw. "listen": the page's listener with
// the id in the arguments' "handler" gets an event. Commands beginning with "answer" are
// answered with their own arguments ("raw" for raw bytes), "refuse" is rejected, any other
// command is never answered. The backend has checked the key before.
void core_ipc_request(AppCore& core, std::string_view, std::string_view origin,
                      std::string_view command, std::string_view key, InvokeBody body,
                      Responder responder) {
  // A wrong key is recorded and the call is dropped without any answer.
  if (key != kRecordingKey) {
    core.events.push_back("call with a wrong key");
    return;
  }
  if (command == "report") {
    responder.resolve("null");
    // "report" is answered before on_report runs and is not added to events, so reports do not
    // disturb event comparisons. A missing "text" gives an empty string.
    if (core.on_report) core.on_report(core, body.json->value("text", ""));
    return;
  }
  // A raw body is recorded as its bytes after "raw "; a JSON body as its compact dump.
  core.events.push_back("call " + std::string(command) + " from " + std::string(origin) + " body " +
                        (body.raw ? "raw " + body.raw_bytes : body.json->dump()));
  if (command == "listen") {
    // A missing "handler" gives 0. The delivery's result is discarded and the call is answered
    // either way.
    uint64_t handler = body.json->value("handler", uint64_t{0});
    (void)backend::window_deliver_event(core.window, handler, R"({"payload":"é"})");
    responder.resolve("null");
  }
  // The responder is moved out here. No later branch matches "keep", so the moved-from object is
  // not used again.
  if (command == "keep") core.kept.push_back(std::move(responder));
  // A raw call is answered with the JSON string "raw" instead of echoing its bytes.
  if (command.starts_with("answer")) responder.resolve(body.raw ? "\"raw\"" : body.json->dump());
  // A command matching none of the branches leaves its responder unused, so the page's call stays
  // unanswered.
  if (command == "refuse") responder.reject("refusé");
}

void core_window_moved(AppCore&, std::string_view) {}
void core_window_resized(AppCore&, std::string_view) {}
void core_window_close_requested(AppCore& core, std::string_view) {
  core.events.push_back("close requested");
}
void core_window_destroyed(AppCore& core, std::string_view) {
  core.events.push_back("destroyed");
  // Clearing the pointer stops finish from closing a window that no longer exists.
  core.window = nullptr;
}

int run_recording_app(AppCore& core, unsigned timeout_ms) {
  // A fresh identifier per run, so that each run is the primary instance on the bus.
  static int runs = 0;
  // The counter rises on each call in this process, so every run registers under a new application
  // id.
  std::string id = "example.appshell.gtktest.run" + std::to_string(++runs);
  Result<backend::NativeAppPtr> app = backend::app_create(core, id);
  if (!app) return 98;
  backend::NativeAppPtr owned = std::move(app).value();
  core.app = owned.get();
  guint timer = g_timeout_add(timeout_ms, on_timeout, &core);
  char name[] = "appshell_gtk_tests";
  char* argv[] = {name, nullptr};
  int status = backend::app_run(core.app, 1, argv);
  // If the time-out fired, its source is already removed and is left alone. Otherwise it is
  // removed so it cannot fire into a later run with a stale core pointer.
  if (std::find(core.events.begin(), core.events.end(), "timeout") == core.events.end())
    g_source_remove(timer);
  // The app is destroyed before core.app is cleared, so the pointer never outlives the object.
  owned.reset();
  core.app = nullptr;
  return status;
}

void finish(AppCore& core) {
  if (core.window) (void)backend::window_close(core.window);
}

}  // namespace appshell
