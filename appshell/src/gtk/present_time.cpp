// The time stamp for bringing a window to the front. Kept apart: the X11 headers define names
// (Status, Bool) that clash with the shell's own.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace appshell::backend {

// The X server's clock: window managers refuse to raise a window for a request stamped with
// no time, which is what a second launch's activation would otherwise carry.
guint32 present_time(GtkWindow* window) {
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
  if (gdk_window && GDK_IS_X11_WINDOW(gdk_window)) return gdk_x11_get_server_time(gdk_window);
  return GDK_CURRENT_TIME;
}

}  // namespace appshell::backend
