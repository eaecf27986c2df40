#include <string>

#include "appshell/facilities.h"
#include "journal/kinds.h"
#include "lib/lib.h"

namespace kirva_desktop_lib {

namespace {

// Disk images and installers always go to the browser, even from the service's own host.
bool is_download(const urlkit::Url& url) {
  std::string_view path = url.pathname();
  if (path.size() < 4) return false;
  std::string suffix(path.substr(path.size() - 4));
  for (char& c : suffix)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return suffix == ".dmg" || suffix == ".exe" || suffix == ".msi";
}

bool is_local_content(const urlkit::Url& url) {
  std::string_view scheme = url.scheme();
  return scheme == "about" || scheme == "blob" || scheme == "data";
}

// A page in any frame, a sandboxed one included, can ask for a window; the main window's own
// navigation would then show a data: or blob: page that the page could never have navigated
// the top level to itself. Those stay out of the main window.
bool may_replace_main_page(const urlkit::Url& url) {
  return url.scheme() != "data" && url.scheme() != "blob";
}

bool same_site(const urlkit::Url& url, const urlkit::Url& origin) {
  return url.scheme() == origin.scheme() && urlkit::same_host(url, origin) &&
         url.port_or_default() == origin.port_or_default();
}

}  // namespace

bool navigation_policy(const appshell::AppHandle& app, const urlkit::Url& url) {
  urlkit::Url origin = site_origin(app);
  bool inside = !is_download(url) && (is_local_content(url) || same_site(url, origin));
  std::string detail = inside ? "interne " : "externe ";
  detail += url.href();
  record(app, journal::kKindNavigation, detail);
  // The opener hands web, mail and phone addresses to the desktop and refuses the rest, which
  // then end with their "externe" entry.
  if (!inside) (void)app.state<appshell::opener::Opener>().open_url(url.href());
  return inside;
}

appshell::NewWindowResponse on_new_window_request(const appshell::AppHandle& app,
                                                  const urlkit::Url& url,
                                                  const appshell::NewWindowFeatures&) {
  if (navigation_policy(app, url) && may_replace_main_page(url)) {
    if (auto main = app.get_webview_window(kMainLabel)) (void)main->navigate(url);
  }
  return appshell::NewWindowResponse::deny;
}

void log_page_load(appshell::WebviewWindow& webview, const appshell::PageLoadPayload& payload) {
  std::string detail = payload.event == appshell::PageLoadEvent::started ? "début " : "fin ";
  detail += payload.url.href();
  record(webview.app_handle(), journal::kKindPage, detail);
}

}  // namespace kirva_desktop_lib
