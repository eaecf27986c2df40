// Downloads of the main window. The shell has already cancelled each one, so the webview never
// writes a file; a web address goes to the default browser, which asks the user where to save
// it, and anything else (data:, blob:, ...) is dropped. Either way the journal says so.
#include <string>

#include "appshell/facilities.h"
#include "journal/kinds.h"
#include "lib/lib.h"

namespace kirva_desktop_lib {

void on_download_request(const appshell::AppHandle& app, const urlkit::Url& url) {
  bool to_browser = url.scheme() == "http" || url.scheme() == "https";
  std::string detail = to_browser ? "externe " : "refusé ";
  detail += url.href();
  record(app, journal::kKindDownload, detail);
  if (to_browser) (void)app.state<appshell::opener::Opener>().open_url(url.href());
}

}  // namespace kirva_desktop_lib
