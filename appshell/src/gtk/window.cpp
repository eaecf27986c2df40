// Creating a window with its webview, and the window's own lifecycle: moves, resizes, close
// requests and its end.
#include <string>

#include "core/core_events.h"
#include "native.h"

namespace appshell::backend {
namespace {

// One web context for the application, so that the local page scheme and the bridge's
// extension are set up once, before the first webview (and its web process) exists.
WebKitWebContext* ensure_web_context(NativeApp& app, const WindowSpec& spec) {
  if (!app.web_context) {
    app.bridge_key = spec.bridge_key;
    app.web_context = new_web_context(app);
    register_local_scheme(app, app.web_context.get());
    prepare_bridge_extension(app, app.web_context.get());
    refuse_downloads(app, app.web_context.get());
  }
  return app.web_context.get();
}

// Every window has a content manager of its own, so that its main-frame scripts reach no
// other window.
WebKitWebView* create_webview(WebKitWebContext* context, const WindowSpec& spec) {
  auto scripts = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  for (const std::string& source : spec.main_frame_scripts) {
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(scripts.get(), script);
    webkit_user_script_unref(script);
  }
  auto settings = GObjectPtr<WebKitSettings>::adopt(webkit_settings_new());
  webkit_settings_set_enable_developer_extras(settings.get(), spec.developer_extras);
  // Every window.open() reaches the core's new-window handler, not only those made during a
  // click: the handler decides, and no window is made for a page in any case.
  webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), TRUE);
  if (spec.config.user_agent)
    webkit_settings_set_user_agent(settings.get(), spec.config.user_agent->c_str());
  return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                      "user-content-manager", scripts.get(), "settings",
                                      settings.get(), nullptr));
}

gboolean on_configure_event(GtkWidget*, GdkEventConfigure* event, NativeWindow* window) {
  GdkRectangle now{event->x, event->y, event->width, event->height};
  GdkRectangle before = window->last_configure;
  window->last_configure = now;
  AppCore& core = window->app->core;
  std::string label = window->label;
  if (now.x != before.x || now.y != before.y) core_window_moved(core, label);
  if (now.width != before.width || now.height != before.height) core_window_resized(core, label);
  return FALSE;
}

gboolean on_delete_event(GtkWidget*, GdkEvent*, NativeWindow* window) {
  std::string label = window->label;
  core_window_close_requested(window->app->core, label);
  return FALSE;  // let GTK destroy the window
}

void forget_window(NativeApp& app, NativeWindow* window) {
  std::erase_if(app.windows, [window](const auto& held) { return held.get() == window; });
}

void on_destroy(GtkWidget*, NativeWindow* window) {
  NativeApp& app = *window->app;
  std::string label = window->label;
  disconnect_signals(*window);
  core_window_destroyed(app.core, label);
  forget_window(app, window);
}

}  // namespace

void connect_window_signals(NativeWindow& window) {
  g_signal_connect(window.window, "configure-event", G_CALLBACK(on_configure_event), &window);
  g_signal_connect(window.window, "delete-event", G_CALLBACK(on_delete_event), &window);
  g_signal_connect(window.window, "destroy", G_CALLBACK(on_destroy), &window);
}

void disconnect_signals(NativeWindow& window) {
  g_signal_handlers_disconnect_by_data(window.window, &window);
  g_signal_handlers_disconnect_by_data(window.webview, &window);
}

void destroy_window_silently(NativeWindow& window) {
  NativeApp& app = *window.app;
  disconnect_signals(window);
  gtk_widget_destroy(GTK_WIDGET(window.window));
  forget_window(app, &window);
}

Result<NativeWindow*> window_create(AppCore&, NativeApp* app, const WindowSpec& spec) {
  const std::string& label = spec.config.label;
  if (!g_application_get_is_registered(G_APPLICATION(app->application.get())))
    return make_error(ErrorKind::invalid_state, "windows are made once the application runs");
  if (find_window(*app, label))
    return make_error(ErrorKind::duplicate, "a window labelled \"" + label + "\" exists already");

  auto window = std::make_unique<NativeWindow>();
  window->app = app;
  window->label = label;
  window->webview = create_webview(ensure_web_context(*app, spec), spec);
  window->window = GTK_WINDOW(gtk_application_window_new(app->application.get()));
  gtk_container_add(GTK_CONTAINER(window->window), GTK_WIDGET(window->webview));
  gtk_widget_show(GTK_WIDGET(window->webview));
  apply_window_options(*window, spec);

  NativeWindow* created = window.get();
  app->windows.push_back(std::move(window));
  connect_window_signals(*created);
  connect_webview_signals(*created);
  connect_bridge_messages(*created);
  if (spec.config.drag_drop_enabled) refuse_outside_drops(*created);
  if (spec.config.visible) gtk_widget_show(GTK_WIDGET(created->window));
  webkit_web_view_load_uri(created->webview, spec.start_url.c_str());
  return created;
}

}  // namespace appshell::backend
