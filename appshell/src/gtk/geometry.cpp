// Window and monitor geometry in physical pixels. GTK measures in logical points; the scale
// factor converts.
#include "native.h"

namespace appshell::backend {
namespace {

// GTK gives a whole-number factor (1, 2, …), so every conversion in this file multiplies or
// divides by an integer.
int scale_of(NativeWindow* window) {
  return gtk_widget_get_scale_factor(GTK_WIDGET(window->window));
}

// For example, 800 × 600 points at scale 2 give 1600 × 1200 physical pixels.
PhysicalSize physical_size(int width, int height, int scale) {
  return {static_cast<uint32_t>(width * scale), static_cast<uint32_t>(height * scale)};
}

// The frame the window manager draws around the window, once the window is on screen; for a
// hidden window, the frame it had when it was hidden.
bool frame_extents(NativeWindow* window, GdkRectangle& frame) {
  // A hidden window is unmapped, and GDK can no longer report its frame, so the frame remembered
  // at hiding stands in for it.
  if (window->hidden_frame) {
    frame = *window->hidden_frame;
    return true;
  }
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window->window));
  // Without a mapped GdkWindow there is no frame to read; callers then fall back to the window's
  // own size or position.
  if (!gdk_window || !gtk_widget_get_mapped(GTK_WIDGET(window->window))) return false;
  gdk_window_get_frame_extents(gdk_window, &frame);
  return true;
}

}  // namespace

Result<double> window_scale_factor(NativeWindow* window) {
  if (!window) return gone();
  return static_cast<double>(scale_of(window));
}

Result<PhysicalSize> window_inner_size(NativeWindow* window) {
  if (!window) return gone();
  int width = 0, height = 0;
  gtk_window_get_size(window->window, &width, &height);
  return physical_size(width, height, scale_of(window));
}

Result<PhysicalSize> window_outer_size(NativeWindow* window) {
  if (!window) return gone();
  GdkRectangle frame;
  // The fallback reports the client area alone, so before mapping the outer size leaves out the
  // decorations.
  if (frame_extents(window, frame))
    return physical_size(frame.width, frame.height, scale_of(window));
  return window_inner_size(window);
}

Result<PhysicalPosition> window_outer_position(NativeWindow* window) {
  if (!window) return gone();
  int scale = scale_of(window);
  GdkRectangle frame;
  // Only x and y are filled on this path, and only they are read below.
  if (!frame_extents(window, frame)) gtk_window_get_position(window->window, &frame.x, &frame.y);
  return PhysicalPosition{frame.x * scale, frame.y * scale};
}

Status window_set_outer_position(NativeWindow* window, PhysicalPosition position) {
  if (!window) return gone();
  int scale = scale_of(window);
  // Division truncates: at scale 2, x = 101 moves the window to point 50, which reads back as 100.
  gtk_window_move(window->window, position.x / scale, position.y / scale);
  // A hidden window is put back at its remembered place when shown: this is its place now.
  if (window->hidden_frame) {
    window->hidden_frame->x = position.x / scale;
    window->hidden_frame->y = position.y / scale;
  }
  return {};
}

Status window_set_inner_size(NativeWindow* window, PhysicalSize size) {
  if (!window) return gone();
  int scale = scale_of(window);
  int width = static_cast<int>(size.width) / scale, height = static_cast<int>(size.height) / scale;
  // A size smaller than the scale truncates to zero points; for example, width 1 at scale 2 is
  // refused here.
  if (width <= 0 || height <= 0)
    return make_error(ErrorKind::invalid_argument, "a window size must be at least one point");
  // The remembered frame grows by the same amount as the client area, so its decoration margin is
  // kept. For example, a frame 820 wide with an inner width of 800, resized to 1000, becomes 1020.
  if (window->hidden_frame) {
    int old_width = 0, old_height = 0;
    gtk_window_get_size(window->window, &old_width, &old_height);
    window->hidden_frame->width += width - old_width;
    window->hidden_frame->height += height - old_height;
  }
  gtk_window_resize(window->window, width, height);
  return {};
}

Result<std::vector<Monitor>> available_monitors(NativeApp*) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return make_error(ErrorKind::invalid_state, "no display is open");
  std::vector<Monitor> monitors;
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    GdkRectangle area;
    gdk_monitor_get_geometry(monitor, &area);
    int scale = gdk_monitor_get_scale_factor(monitor);
    // Each monitor is scaled by its own factor, so mixed-scale monitors report their areas in
    // their own physical pixels.
    monitors.push_back(Monitor{{area.x * scale, area.y * scale},
                               physical_size(area.width, area.height, scale),
                               static_cast<double>(scale)});
  }
  return monitors;
}

Result<WindowFacts> window_facts(NativeWindow* window) {
  if (!window) return gone();
  int scale = scale_of(window);
  WindowFacts facts;
  GdkWindow* content = gtk_widget_get_window(GTK_WIDGET(window->webview));
  int x = 0, y = 0;
  // When the webview is mapped, its content origin is read in screen coordinates; otherwise the
  // toplevel's position stands in.
  if (content && gtk_widget_get_mapped(GTK_WIDGET(window->webview))) {
    gdk_window_get_origin(content, &x, &y);
  } else {
    gtk_window_get_position(window->window, &x, &y);
  }
  facts.inner_position = PhysicalPosition{x * scale, y * scale};
  GdkWindow* toplevel = gtk_widget_get_window(GTK_WIDGET(window->window));
  // Fullscreen comes from the GDK state bits, and it is false when no toplevel GdkWindow exists
  // yet.
  facts.fullscreen =
      toplevel && (gdk_window_get_state(toplevel) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  facts.focused = gtk_window_is_active(window->window);
  facts.enabled = gtk_widget_get_sensitive(GTK_WIDGET(window->window));
  return facts;
}

Result<PhysicalPosition> cursor_position(NativeApp*) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return make_error(ErrorKind::invalid_state, "no display is open");
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  if (!pointer) return make_error(ErrorKind::not_found, "no pointer");
  GdkScreen* screen = nullptr;
  int x = 0, y = 0;
  gdk_device_get_position(pointer, &screen, &x, &y);
  GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
  // The scale is that of the monitor under the pointer, or 1 when no monitor is found there.
  int scale = monitor ? gdk_monitor_get_scale_factor(monitor) : 1;
  return PhysicalPosition{x * scale, y * scale};
}

}  // namespace appshell::backend
