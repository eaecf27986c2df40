#include <string>

#include "appshell/facilities.h"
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
  record(app, "navigation", detail);
  if (!inside) (void)app.state<appshell::opener::Opener>().open_url(url.href());
  return inside;
}

appshell::NewWindowResponse on_new_window_request(const appshell::AppHandle& app,
                                                  const urlkit::Url& url,
                                                  const appshell::NewWindowFeatures&) {
  if (navigation_policy(app, url)) {
    if (auto main = app.get_webview_window(kMainLabel)) (void)main->navigate(url);
  }
  return appshell::NewWindowResponse::deny;
}

void log_page_load(appshell::WebviewWindow& webview, const appshell::PageLoadPayload& payload) {
  std::string detail = payload.event == appshell::PageLoadEvent::started ? "début " : "fin ";
  detail += payload.url.href();
  record(webview.app_handle(), "page", detail);
}

}  // namespace kirva_desktop_lib
