// Applies the options of a window entry to a new window and its webview. Sizes and positions
// of an entry are logical points, which is what GTK measures in.
#include <cmath>

#include "native.h"

namespace appshell::backend {
namespace {

int points(double value) {
  return static_cast<int>(std::lround(value));
}

void apply_sizes(GtkWindow* window, WebKitWebView* webview, const WindowConfig& config) {
  gtk_window_set_default_size(window, points(config.width), points(config.height));
  gtk_window_set_resizable(window, config.resizable);
  if (!config.resizable) {
    // A window that cannot be resized takes its content's request as its size.
    gtk_widget_set_size_request(GTK_WIDGET(webview), points(config.width), points(config.height));
    return;
  }
  // The limits hold for the window's inner area, menu bar included, as its size does.
  GdkGeometry geometry{};
  int hints = 0;
  if (config.min_width || config.min_height) {
    geometry.min_width = config.min_width ? points(*config.min_width) : 1;
    geometry.min_height = config.min_height ? points(*config.min_height) : 1;
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (config.max_width || config.max_height) {
    geometry.max_width = config.max_width ? points(*config.max_width) : G_MAXSHORT;
    geometry.max_height = config.max_height ? points(*config.max_height) : G_MAXSHORT;
    hints |= GDK_HINT_MAX_SIZE;
  }
  if (hints)
    gtk_window_set_geometry_hints(window, nullptr, &geometry, static_cast<GdkWindowHints>(hints));
}

void apply_placement(GtkWindow* window, const WindowConfig& config) {
  if (config.x && config.y)
    gtk_window_move(window, points(*config.x), points(*config.y));
  else if (config.center)
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  if (config.maximized) gtk_window_maximize(window);
  if (config.fullscreen) gtk_window_fullscreen(window);
}

void apply_behaviour(GtkWindow* window, const WindowConfig& config) {
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_decorated(window, config.decorations);
  gtk_window_set_focus_on_map(window, config.focus);
  gtk_window_set_keep_above(window, config.always_on_top);
  gtk_window_set_keep_below(window, config.always_on_bottom);
  gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar);
  gtk_window_set_skip_pager_hint(window, config.skip_taskbar);
}

// GTK 3 has one dark preference per screen, not per window: a window that asks for the dark
// appearance gives it to the application, its title bar and the pages' prefers-color-scheme.
void apply_theme(const WindowConfig& config) {
  if (config.theme == Theme::dark)
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE, nullptr);
}

void apply_background(WebKitWebView* webview, const WindowConfig& config) {
  if (!config.background_color) return;
  const Color& c = *config.background_color;
  GdkRGBA rgba{c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0};
  webkit_web_view_set_background_color(webview, &rgba);
}

void apply_icon(GtkWindow* window, const Image& icon) {
  if (icon.width == 0 || icon.height == 0 ||
      icon.rgba.size() != static_cast<size_t>(icon.width) * icon.height * 4)
    return;
  GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  auto pixbuf = GObjectPtr<GdkPixbuf>::adopt(
      gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                static_cast<int>(icon.height), static_cast<int>(icon.width * 4)));
  g_bytes_unref(bytes);
  gtk_window_set_icon(window, pixbuf.get());
}

}  // namespace

void apply_window_options(NativeWindow& window, const WindowSpec& spec) {
  const WindowConfig& config = spec.config;
  apply_behaviour(window.window, config);
  apply_sizes(window.window, window.webview, config);
  apply_placement(window.window, config);
  apply_theme(config);
  apply_background(window.webview, config);
  apply_icon(window.window, spec.icon);
}

}  // namespace appshell::backend
