#include <optional>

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
  // The application keeps these handlers, so they hold it weakly: a strong handle would keep
  // it alive through its own window. The page-load handler holds nothing and reaches the
  // application through the webview it is given.
  appshell::WeakAppHandle weak(app);
  builder->on_navigation([weak](const urlkit::Url& url) {
    std::optional<appshell::AppHandle> handle = weak.lock();
    return handle && navigation_policy(*handle, url);
  });
  builder->on_new_window(
      [weak](const urlkit::Url& url, const appshell::NewWindowFeatures& features) {
        std::optional<appshell::AppHandle> handle = weak.lock();
        if (!handle) return appshell::NewWindowResponse::deny;
        return on_new_window_request(*handle, url, features);
      });
  builder->on_page_load(log_page_load);
  builder->on_download([weak](const urlkit::Url& url) {
    if (std::optional<appshell::AppHandle> handle = weak.lock()) on_download_request(*handle, url);
  });

  appshell::Result<appshell::WebviewWindow> window = builder->build();
  if (!window) return window.error();

  // Subscribe before reading the current addresses, so that no delivery falls between the two.
  app.state<appshell::deep_link::DeepLink>().on_open_url([weak](const appshell::Event& event) {
    if (std::optional<appshell::AppHandle> handle = weak.lock())
      on_deep_link_event(*handle, event.payload);
  });
  if (auto current = app.state<appshell::deep_link::DeepLink>().get_current())
    for (const urlkit::Url& url : *current) handle_deep_link(app, url);
  return {};
}

}  // namespace kirva_desktop_lib
