// The operations the core asks of a window: load, run script, show, hide, focus, close, and
// what it currently shows.
#include <optional>
#include <string>
#include <utility>

#include "core/core_events.h"
#include "native.h"

namespace appshell::backend {
namespace {

// A window that was never shown has no delete event to send, so it is ended from the loop.
// The request is the idle source's own: freed when the source goes, whether it ran or the
// application ended first (which removes the source).
struct CloseRequest {
  NativeApp* app;
  std::string label;
  guint source = 0;
};

gboolean close_unshown_window(gpointer data) {
  auto* request = static_cast<CloseRequest*>(data);
  if (find_window(*request->app, request->label)) {
    core_window_close_requested(request->app->core, request->label);
    if (NativeWindow* window = find_window(*request->app, request->label))
      gtk_widget_destroy(GTK_WIDGET(window->window));
  }
  return G_SOURCE_REMOVE;
}

void free_close_request(gpointer data) {
  const std::unique_ptr<CloseRequest> request(static_cast<CloseRequest*>(data));
  std::erase(request->app->idle_sources, request->source);
}

// The window manager places a window anew each time it is mapped, so a window shown again
// is put back where it was hidden.
void show_where_hidden(NativeWindow* window) {
  std::optional<GdkRectangle> frame = std::exchange(window->hidden_frame, std::nullopt);
  if (frame) gtk_window_move(window->window, frame->x, frame->y);
  gtk_widget_show(GTK_WIDGET(window->window));
  if (frame) gtk_window_move(window->window, frame->x, frame->y);
}

}  // namespace

Status window_navigate(NativeWindow* window, std::string_view url) {
  if (!window) return gone();
  webkit_web_view_load_uri(window->webview, std::string(url).c_str());
  return {};
}

Status window_eval(NativeWindow* window, std::string_view script) {
  if (!window) return gone();
  webkit_web_view_evaluate_javascript(window->webview, script.data(),
                                      static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
  return {};
}

Status window_show(NativeWindow* window) {
  if (!window) return gone();
  show_where_hidden(window);
  gtk_window_present(window->window);
  return {};
}

Status window_hide(NativeWindow* window) {
  if (!window) return gone();
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window->window));
  if (gdk_window && gtk_widget_get_mapped(GTK_WIDGET(window->window))) {
    GdkRectangle frame;
    gdk_window_get_frame_extents(gdk_window, &frame);
    window->hidden_frame = frame;
  }
  gtk_widget_hide(GTK_WIDGET(window->window));
  return {};
}

Status window_focus(NativeWindow* window) {
  if (!window) return gone();
  show_where_hidden(window);
  gtk_window_present_with_time(window->window, present_time(window->window));
  return {};
}

// Closing goes the way of the close button: close requested, then destroyed, both reported
// from the event loop, never from inside this call.
Status window_close(NativeWindow* window) {
  if (!window) return gone();
  if (gtk_widget_get_realized(GTK_WIDGET(window->window))) {
    gtk_window_close(window->window);
    return {};
  }
  auto* request =
      std::make_unique<CloseRequest>(CloseRequest{window->app, window->label}).release();
  request->source =
      g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, close_unshown_window, request, free_close_request);
  window->app->idle_sources.push_back(request->source);
  return {};
}

Result<std::string> window_url(NativeWindow* window) {
  if (!window) return gone();
  const gchar* uri = webkit_web_view_get_uri(window->webview);
  if (!uri) return make_error(ErrorKind::invalid_state, "the webview has loaded nothing yet");
  return std::string(uri);
}

Result<std::string> window_title(NativeWindow* window) {
  if (!window) return gone();
  const gchar* title = gtk_window_get_title(window->window);
  return std::string(title ? title : "");
}

Result<bool> window_is_maximized(NativeWindow* window) {
  if (!window) return gone();
  return static_cast<bool>(gtk_window_is_maximized(window->window));
}

Result<bool> window_is_minimized(NativeWindow* window) {
  if (!window) return gone();
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window->window));
  return gdk_window && (gdk_window_get_state(gdk_window) & GDK_WINDOW_STATE_ICONIFIED) != 0;
}

Result<bool> window_is_visible(NativeWindow* window) {
  if (!window) return gone();
  return static_cast<bool>(gtk_widget_get_visible(GTK_WIDGET(window->window)));
}

Status window_set_maximized(NativeWindow* window, bool maximized) {
  if (!window) return gone();
  if (maximized)
    gtk_window_maximize(window->window);
  else
    gtk_window_unmaximize(window->window);
  return {};
}

Status window_toggle_devtools(NativeWindow* window) {
  if (!window) return gone();
  WebKitSettings* settings = webkit_web_view_get_settings(window->webview);
  if (!webkit_settings_get_enable_developer_extras(settings)) return {};
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(window->webview);
  if (webkit_web_inspector_get_web_view(inspector))
    webkit_web_inspector_close(inspector);
  else
    webkit_web_inspector_show(inspector);
  return {};
}

}  // namespace appshell::backend
