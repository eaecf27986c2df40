// The actions behind the system's own menu items. Every failure of an action is ignored: the
// handler reports nothing and the next choice is handled as if nothing had happened.
#include <string>

#include "appshell/facilities.h"
#include "appshell/window.h"
#include "context/generated.h"
#include "lib/lib.h"
#include "menu/menu.h"

namespace kirva_desktop_lib::menu {
namespace {

struct ServicePageAction {
  std::string_view id;
  std::string_view path;
};

constexpr ServicePageAction kServicePages[] = {
    {"release-notes", "/settings/mises-a-jour"},
    {"check-update", "/settings/mises-a-jour/verifier"},
    {"home", "/explore/events"},
};

struct ScriptAction {
  std::string_view id;
  std::string_view script;
};

constexpr ScriptAction kScripts[] = {
    {"reload", "location.reload()"},
    {"back", "history.back()"},
    {"forward", "history.forward()"},
};

constexpr std::string_view kJournalLabel = "journal";

// The service's page at `path` in the main window; nothing of the page shown before (its
// query, its fragment) carries over.
void load_service_page(const appshell::AppHandle& app, std::string_view path) {
  std::optional<appshell::WebviewWindow> main = app.get_webview_window(kMainLabel);
  if (!main) return;
  urlkit::Url address = site_origin(app);
  address.set_pathname(path);
  address.set_search("");
  address.set_hash("");
  (void)main->navigate(address);
}

void run_in_main_window(const appshell::AppHandle& app, std::string_view script) {
  std::optional<appshell::WebviewWindow> main = app.get_webview_window(kMainLabel);
  if (!main) return;
  (void)main->eval(script);
}

// Brings the journal window to the front, or creates it. It has no script or handler of the
// system's own.
void show_journal(const appshell::AppHandle& app) {
  if (std::optional<appshell::WebviewWindow> journal = app.get_webview_window(kJournalLabel)) {
    (void)journal->show();
    (void)journal->set_focus();
    return;
  }
  appshell::WebviewWindowBuilder builder(app, std::string(kJournalLabel),
                                         appshell::WebviewUrl::app("journal.html"));
  builder.title("Journal").inner_size(520, 680).min_inner_size(360, 320);
  (void)builder.build();
}

// Saves the windows' sizes and places, whatever comes of it, then starts anew: the shell's
// exit processing does not run, so the file holds what this save wrote.
[[noreturn]] void relaunch(const appshell::AppHandle& app) {
  using namespace appshell::window_state;
  (void)save_window_state(app, REMEMBER_SIZE | REMEMBER_POSITION);
  app.restart();
}

void open_service_in_browser(const appshell::AppHandle& app) {
  (void)app.state<appshell::opener::Opener>().open_url(context::kServiceOrigin);
}

}  // namespace

void handle_menu_event(appshell::AppHandle& app, const appshell::MenuEvent& event) {
  const std::string& id = event.id;
  for (const ServicePageAction& action : kServicePages)
    if (action.id == id) return load_service_page(app, action.path);
  for (const ScriptAction& action : kScripts)
    if (action.id == id) return run_in_main_window(app, action.script);
  if (id == "journal") return show_journal(app);
  if (id == "relaunch") relaunch(app);
  if (id == "web") return open_service_in_browser(app);
}

}  // namespace kirva_desktop_lib::menu
