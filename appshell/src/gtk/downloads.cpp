// The webview never writes a file. A download (a link with `download`, a response sent as an
// attachment, a data: or blob: address) is cancelled as soon as it starts, before any
// destination exists, and only then reported to the core for its window.
#include <string>

#include "core/core_events.h"
#include "native.h"

namespace appshell::backend {
namespace {

// A second guard: should a destination ever be asked for, none is given.
gboolean on_decide_destination(WebKitDownload* download, gchar*, gpointer) {
  webkit_download_cancel(download);
  return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, NativeApp* app) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  const gchar* uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
  std::string address = uri ? uri : "";
  WebKitWebView* view = webkit_download_get_web_view(download);
  webkit_download_cancel(download);
  NativeWindow* window = view ? find_window_by_view(*app, view) : nullptr;
  if (!window) return;
  std::string label = window->label;
  core_download(app->core, label, address);
}

}  // namespace

void refuse_downloads(NativeApp& app, WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), &app);
}

}  // namespace appshell::backend
