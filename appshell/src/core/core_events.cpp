// What the backends report, turned into the shell's behaviour: the ready step with the setup
// hook, the webviews' navigation, new-window and page-load requests, menu events, addresses
// opened with the application, local page requests and the windows' lifecycle.
#include "core/core_events.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "appshell/window.h"
#include "core/backend.h"
#include "core/core.h"

namespace appshell {
namespace {

constexpr std::string_view kSetupFailure =
    "Failed to setup app: error encountered during setup hook: ";

[[noreturn]] void setup_failed(const Error& error) {
  fatal(std::string(kSetupFailure) + describe(error));
}

// Windows whose configuration entry asks the shell to create them.
void create_configured_windows(AppCore& core) {
  AppHandle app = handle_of(core);
  std::vector<WindowConfig> entries = core.context().windows;
  for (const WindowConfig& entry : entries) {
    if (!entry.create) continue;
    Result<WebviewWindowBuilder> builder = WebviewWindowBuilder::from_config(app, entry);
    if (!builder) setup_failed(builder.error());
    Result<WebviewWindow> window = builder->build();
    if (!window) setup_failed(window.error());
  }
}

// Tells each facility that follows windows, in registration order. The list is held while the
// hooks run: a hook may release the application meanwhile.
void tell_facilities(AppCore& core, WindowEventKind kind, std::string_view label) {
  AppHandle app = handle_of(core);
  WindowEvent event{kind, std::string(label)};
  std::shared_ptr<const std::vector<Facility>> facilities = core.facilities();
  for (const Facility& facility : *facilities)
    if (facility.on_window_event) facility.on_window_event(app, event);
}

}  // namespace

void core_ready(AppCore& core) {
  core.assert_main_thread();
  if (!core.mark_ready()) return;
  create_configured_windows(core);
  if (SetupHook hook = core.setup_hook()) {
    AppHandle app = handle_of(core);
    Status status = hook(app);
    if (!status) setup_failed(status.error());
  }
  core.dispatch_run_event(RunEvent{RunEventKind::ready});
}

bool core_navigation(AppCore& core, std::string_view label, std::string_view url) {
  core.assert_main_thread();
  WindowEntry* entry = core.find_window(label);
  if (!entry) return false;
  std::optional<urlkit::Url> parsed = urlkit::Url::parse(url);
  if (!parsed) return false;
  NavigationHandler handler = entry->navigation;
  if (!handler) return true;
  return handler(*parsed);
}

bool core_new_window(AppCore& core, std::string_view label, std::string_view url,
                     const NewWindowFeatures& features) {
  core.assert_main_thread();
  WindowEntry* entry = core.find_window(label);
  if (!entry) return false;
  std::optional<urlkit::Url> parsed = urlkit::Url::parse(url.empty() ? "about:blank" : url);
  if (!parsed) return false;
  NewWindowHandler handler = entry->new_window;
  if (!handler) return false;
  return handler(*parsed, features) == NewWindowResponse::allow;
}

void core_page_load(AppCore& core, std::string_view label, std::string_view url,
                    PageLoadEvent event) {
  core.assert_main_thread();
  // A new document has none of the old one's listeners, and its bridge numbers its
  // callbacks afresh: the old listeners must not reach the new page's functions.
  if (event == PageLoadEvent::started) {
    if (auto page_gone = core.hooks().page_gone) page_gone(core, label);
  }
  WindowEntry* entry = core.find_window(label);
  if (!entry || !entry->page_load) return;
  std::optional<urlkit::Url> parsed = urlkit::Url::parse(url);
  if (!parsed) return;
  PageLoadHandler handler = entry->page_load;
  WebviewWindow window(handle_of(core), entry->label);
  handler(window, PageLoadPayload{std::move(*parsed), event});
}

void core_menu_event(AppCore& core, std::string_view id) {
  core.assert_main_thread();
  AppHandle app = handle_of(core);
  MenuEvent event{std::string(id)};
  std::vector<MenuEventHandler> handlers = core.menu_handlers();
  for (const MenuEventHandler& handler : handlers) handler(app, event);
}

void core_open_urls(AppCore& core, const std::vector<std::string>& urls) {
  core.assert_main_thread();
  AppHandle app = handle_of(core);
  std::shared_ptr<const std::vector<Facility>> facilities = core.facilities();
  for (const Facility& facility : *facilities)
    if (facility.on_open_urls) facility.on_open_urls(app, urls);
}

void core_activate(AppCore& core) {
  core.assert_main_thread();
  if (core.activate_label().empty()) return;
  std::optional<WebviewWindow> window = handle_of(core).get_webview_window(core.activate_label());
  if (!window) return;
  (void)window->show();
  (void)window->set_focus();
}

LocalResponse core_local_request(AppCore& core, std::string_view label,
                                 std::string_view request_url) {
  core.assert_main_thread();
  const WindowEntry* entry = core.find_window(label);
  std::string allow_origin = entry ? entry->allow_origin : std::string(kLocalBase);
  return serve_local_page(core.context().assets, request_url, allow_origin);
}

// Facilities follow moves and resizes (the window size and position store does), and see a
// window asked to close before it goes.
void core_window_moved(AppCore& core, std::string_view label) {
  core.assert_main_thread();
  tell_facilities(core, WindowEventKind::moved, label);
}
void core_window_resized(AppCore& core, std::string_view label) {
  core.assert_main_thread();
  tell_facilities(core, WindowEventKind::resized, label);
}
// Closing is never prevented: the backend goes on to destroy the window.
void core_window_close_requested(AppCore& core, std::string_view label) {
  core.assert_main_thread();
  tell_facilities(core, WindowEventKind::close_requested, label);
}

void core_window_destroyed(AppCore& core, std::string_view label) {
  core.assert_main_thread();
  if (!core.find_window(label)) return;
  core.remove_window(label);
  if (!core.has_windows()) core.request_exit(0);
}

}  // namespace appshell
