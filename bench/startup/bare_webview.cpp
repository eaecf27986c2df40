// The baseline of the start-up benchmark: one GTK window holding one WebKitGTK webview on a
// given page, and nothing else (no application object, no bus name, no scripts, no handlers).
// Closing the window ends the process with status 0.
//
//   bare-webview [--developer-extras] [--title TEXT] URL
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>

namespace {

struct Options {
  bool developer_extras = false;
  const char* title = "bare-webview";
  const char* url = nullptr;
};

bool parse_options(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--developer-extras") == 0) {
      options.developer_extras = true;
    } else if (std::strcmp(argv[i], "--title") == 0 && i + 1 < argc) {
      options.title = argv[++i];
    } else if (argv[i][0] != '-' && options.url == nullptr) {
      options.url = argv[i];
    } else {
      return false;
    }
  }
  return options.url != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse_options(argc, argv, options)) {
    std::fprintf(stderr, "usage: bare-webview [--developer-extras] [--title TEXT] URL\n");
    return 2;
  }
  gtk_init(&argc, &argv);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), options.title);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  GtkWidget* web_view = webkit_web_view_new();
  if (options.developer_extras) {
    WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(web_view));
    webkit_settings_set_enable_developer_extras(settings, TRUE);
  }
  gtk_container_add(GTK_CONTAINER(window), web_view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(web_view), options.url);

  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
