// The application object: a GtkApplication that is unique on the session bus when a bus is
// reachable, and that hands a second launch's addresses to the first instance.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/core_events.h"
#include "native.h"

namespace appshell::backend {
namespace {

// The first activation or open starts the application; later ones come from a second launch.
void on_activate(GApplication*, NativeApp* app) {
  if (!app->ready) {
    app->ready = true;
    core_ready(app->core);
    return;
  }
  core_activate(app->core);
}

void on_open(GApplication*, GFile** files, gint n_files, gchar*, NativeApp* app) {
  std::vector<std::string> urls;
  urls.reserve(n_files);
  for (gint i = 0; i < n_files; ++i) {
    gchar* uri = g_file_get_uri(files[i]);
    if (uri) urls.emplace_back(uri);
    g_free(uri);
  }
  // At launch the addresses go first: the deep link facility then holds them as its current
  // addresses when the setup hook asks for them during core_ready.
  core_open_urls(app->core, urls);
  if (!app->ready) {
    app->ready = true;
    core_ready(app->core);
  }
}

GStrv process_arguments() {
  gchar* contents = nullptr;
  gsize length = 0;
  GStrvBuilder* builder = g_strv_builder_new();
  if (g_file_get_contents("/proc/self/cmdline", &contents, &length, nullptr)) {
    for (gsize start = 0; start < length; start += strlen(contents + start) + 1)
      g_strv_builder_add(builder, contents + start);
  }
  g_free(contents);
  GStrv arguments = g_strv_builder_end(builder);
  g_strv_builder_unref(builder);
  return arguments;
}

// The arguments GApplication may hand on: a second instance sends each address to the first
// as a D-Bus string, which must be UTF-8. An argument that is not is no address the
// application could open, so it is left out here, quietly, as the first instance would drop it.
GStrv utf8_arguments(int argc, char** argv) {
  GStrvBuilder* builder = g_strv_builder_new();
  for (int i = 0; i < argc; ++i)
    if (i == 0 || g_utf8_validate(argv[i], -1, nullptr)) g_strv_builder_add(builder, argv[i]);
  GStrv arguments = g_strv_builder_end(builder);
  g_strv_builder_unref(builder);
  return arguments;
}

void connect_app_signals(NativeApp& app) {
  g_signal_connect(app.application.get(), "activate", G_CALLBACK(on_activate), &app);
  g_signal_connect(app.application.get(), "open", G_CALLBACK(on_open), &app);
}

}  // namespace

NativeWindow* find_window(NativeApp& app, std::string_view label) {
  for (auto& window : app.windows)
    if (window->label == label) return window.get();
  return nullptr;
}

NativeWindow* find_window_by_view(NativeApp& app, WebKitWebView* webview) {
  for (auto& window : app.windows)
    if (window->webview == webview) return window.get();
  return nullptr;
}

Result<NativeAppPtr> app_create(AppCore& core, std::string_view app_id) {
  std::string id(app_id);
  if (!g_application_id_is_valid(id.c_str()))
    return make_error(ErrorKind::invalid_argument, "not a valid application identifier: " + id);
  NativeAppPtr app(new NativeApp(core));
  // Read now, before an upgrade can replace the file: a relaunch starts what is installed there.
  app->executable = installed_executable();
  app->application = GObjectPtr<GtkApplication>::adopt(
      gtk_application_new(id.c_str(), G_APPLICATION_HANDLES_OPEN));
  if (!app->application)
    return make_error(ErrorKind::platform, "the application object could not be created");
  connect_app_signals(*app);
  return app;
}

int app_run(NativeApp* app, int argc, char** argv) {
  // Without the caller's arguments, the process's own are read, so that addresses given at
  // launch still reach the application.
  GStrv own_arguments = nullptr;
  if (argc == 0 || !argv) {
    own_arguments = process_arguments();
    argc = static_cast<int>(g_strv_length(own_arguments));
    argv = own_arguments;
  }
  GStrv arguments = utf8_arguments(argc, argv);
  g_strfreev(own_arguments);
  // GtkApplication keeps the loop running while it has windows, so the loop ends when the
  // last window closes or when app_quit asks for it.
  int status = g_application_run(G_APPLICATION(app->application.get()),
                                 static_cast<int>(g_strv_length(arguments)), arguments);
  g_strfreev(arguments);
  return app->exit_code.value_or(status);
}

void app_quit(NativeApp* app, int code) {
  app->exit_code = code;
  g_application_quit(G_APPLICATION(app->application.get()));
}

void NativeAppDeleter::operator()(NativeApp* app) const {
  const std::unique_ptr<NativeApp> owned(app);
  if (!app) return;
  for (guint source : std::exchange(app->idle_sources, {})) g_source_remove(source);
  while (!app->windows.empty()) destroy_window_silently(*app->windows.back());
  if (app->application) g_signal_handlers_disconnect_by_data(app->application.get(), app);
}

}  // namespace appshell::backend
