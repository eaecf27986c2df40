#include "appshell/facilities.h"
#include "lib/lib.h"
#include "menu/menu.h"

namespace kirva_desktop_lib {

appshell::Status setup_app(appshell::AppHandle& app) {
  if (appshell::Status menu_bar = menu::build_menu_bar(app); !menu_bar) return menu_bar;

  const appshell::WindowConfig* entry = find_main_entry(app.config());
  if (!entry) appshell::fatal("fenêtre main");

  appshell::Result<appshell::WebviewWindowBuilder> builder =
      appshell::WebviewWindowBuilder::from_config(app, *entry);
  if (!builder) return builder.error();

  builder->initialization_script_for_main_only(compose_initialization_script(app.config().version));
  // Each handler holds its own copy of the application handle; the page-load handler holds
  // nothing and reaches the application through the webview it is given.
  builder->on_navigation(
      [handle = app](const urlkit::Url& url) { return navigation_policy(handle, url); });
  builder->on_new_window(
      [handle = app](const urlkit::Url& url, const appshell::NewWindowFeatures& features) {
        return on_new_window_request(handle, url, features);
      });
  builder->on_page_load(log_page_load);
  builder->on_download(
      [handle = app](const urlkit::Url& url) { on_download_request(handle, url); });

  appshell::Result<appshell::WebviewWindow> window = builder->build();
  if (!window) return window.error();

  // Subscribe before reading the current addresses, so that no delivery falls between the two.
  app.state<appshell::deep_link::DeepLink>().on_open_url(
      [handle = app](const appshell::Event& event) { on_deep_link_event(handle, event.payload); });
  if (auto current = app.state<appshell::deep_link::DeepLink>().get_current())
    for (const urlkit::Url& url : *current) handle_deep_link(app, url);
  return {};
}

}  // namespace kirva_desktop_lib
