// With drag and drop handled by the shell (the window entry's dragDropEnabled), nothing dragged
// in from another application reaches the page: no page sees the dropped files, and the engine
// never loads a dropped file or link in its place. Drags that start inside the application (a
// page moving its own elements) go on as before.
#include "native.h"

namespace appshell::backend {
namespace {

// Another application's drag has no source widget in this process.
bool from_outside(GdkDragContext* context) {
  return gtk_drag_get_source_widget(context) == nullptr;
}

// These handlers run before the webview's own, and a handled motion or drop ends the signal
// there, so the webview never hears of an outside drag.
gboolean on_drag_motion(GtkWidget*, GdkDragContext* context, gint, gint, guint time,
                        NativeWindow*) {
  if (!from_outside(context)) return FALSE;
  gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
  return TRUE;
}

gboolean on_drag_drop(GtkWidget*, GdkDragContext* context, gint, gint, guint time, NativeWindow*) {
  if (!from_outside(context)) return FALSE;
  gtk_drag_finish(context, FALSE, FALSE, time);
  return TRUE;
}

void on_drag_leave(GtkWidget* widget, GdkDragContext* context, guint, NativeWindow*) {
  if (from_outside(context)) g_signal_stop_emission_by_name(widget, "drag-leave");
}

}  // namespace

void refuse_outside_drops(NativeWindow& window) {
  g_signal_connect(window.webview, "drag-motion", G_CALLBACK(on_drag_motion), &window);
  g_signal_connect(window.webview, "drag-drop", G_CALLBACK(on_drag_drop), &window);
  g_signal_connect(window.webview, "drag-leave", G_CALLBACK(on_drag_leave), &window);
}

}  // namespace appshell::backend
