// The baseline of the page round-trip benchmark: one GTK window holding one WebKitGTK webview
// on a given page, with one script message handler with reply ("roundtrip") in the page's
// world and no checks of any kind. The page posts {cmd, args}:
//   "log"  -> answered with null;
//   "send" -> the text args.detail is read out, answered with null;
//   "read" -> answered with a JSON array like a full journal's debug_read reply (400 entries
//             with a 500-byte detail), made once at start.
// Closing the window ends the process with status 0.
//
//   bare-roundtrip URL
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kEntries = 400;
constexpr size_t kDetailBytes = 500;

std::string full_journal_reply() {
  std::string reply = "[";
  for (int seq = 1; seq <= kEntries; ++seq) {
    if (seq > 1) reply += ',';
    reply += "{\"seq\":" + std::to_string(seq) + ",\"kind\":\"console\",\"detail\":\"" +
             std::string(kDetailBytes, 'x') + "\"}";
  }
  return reply + "]";
}

const std::string& journal_reply() {
  static const std::string reply = full_journal_reply();
  return reply;
}

std::string string_property(JSCValue* object, const char* name) {
  if (!jsc_value_is_object(object)) return {};
  JSCValue* value = jsc_value_object_get_property(object, name);
  std::string text;
  if (jsc_value_is_string(value)) {
    char* chars = jsc_value_to_string(value);
    text = chars;
    g_free(chars);
  }
  g_object_unref(value);
  return text;
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                    gpointer) {
  JSCContext* context = jsc_value_get_context(message);
  std::string command = string_property(message, "cmd");
  JSCValue* answer = nullptr;
  if (command == "read") {
    answer = jsc_value_new_from_json(context, journal_reply().c_str());
  } else if (command == "send") {
    JSCValue* args = jsc_value_object_get_property(message, "args");
    std::string detail = string_property(args, "detail");
    g_object_unref(args);
    answer = jsc_value_new_null(context);
  } else if (command == "log") {
    answer = jsc_value_new_null(context);
  }
  if (answer) {
    webkit_script_message_reply_return_value(reply, answer);
    g_object_unref(answer);
  } else {
    webkit_script_message_reply_return_error_message(reply, "unknown command");
  }
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: bare-roundtrip URL\n");
    return 2;
  }
  gtk_init(&argc, &argv);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare-roundtrip");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-with-reply-received::roundtrip", G_CALLBACK(on_message),
                   nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "roundtrip",
                                                                         nullptr);
  GtkWidget* web_view = webkit_web_view_new_with_user_content_manager(content);
  g_object_unref(content);
  gtk_container_add(GTK_CONTAINER(window), web_view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(web_view), argv[1]);

  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
