// A web-process extension of the end-to-end tests only: it plays a sender that does not hold
// this launch's key. Loaded next to the bridge's own extension (in a test's copy of the
// executable's folder), it gives the main frame window.__FORGED__:
//   send(kind, count)  sends `count` messages of the bridge's kind to the window;
//   answered()         how many of them got a reply;
//   failed()           how many of them ended with an error instead;
//   errors()           the distinct texts of those errors.
// Kinds: "made-up key", "empty key", "no key" (parameters without a key), "no parameters",
// "unreadable body", "bad command name" (all but the last two with a well-formed call).
#include <webkit2/webkit-web-extension.h>

#include <set>
#include <string>

namespace {

int answered = 0;
int failed = 0;
std::set<std::string> errors;  // the distinct texts of the errors

void on_reply(GObject* page, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  WebKitUserMessage* reply =
      webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(page), result, &error);
  if (reply) {
    ++answered;
    g_object_unref(reply);
  } else {
    ++failed;
    errors.insert(error->message);
    g_clear_error(&error);
  }
}

GVariant* bytes(const std::string& text) {
  return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, text.data(), text.size(), 1);
}

GVariant* call(const char* key, const std::string& command, const std::string& body) {
  return g_variant_new("(ss@ayb@ay)", key, "http://127.0.0.1:18473", bytes(command), FALSE,
                       bytes(body));
}

GVariant* parameters_of(const std::string& kind) {
  const std::string log = R"({"kind":"page","detail":")" + std::string(1000, 'x') + "\"}";
  if (kind == "made-up key") return call("0123456789abcdefghij", "debug_log", log);
  if (kind == "empty key") return call("", "debug_log", log);
  if (kind == "no key") return g_variant_new("(@ayb@ay)", bytes("debug_log"), FALSE, bytes(log));
  if (kind == "unreadable body") return call("0123456789abcdefghij", "debug_log", "{not json");
  if (kind == "bad command name")
    return call("0123456789abcdefghij", std::string("debug\xff\x00log", 9), log);
  return nullptr;  // "no parameters"
}

JSCValue* send(const char* kind, int count, gpointer page) {
  for (int i = 0; i < count; ++i) {
    WebKitUserMessage* message = webkit_user_message_new("appshell-invoke", parameters_of(kind));
    webkit_web_page_send_message_to_view(WEBKIT_WEB_PAGE(page), message, nullptr, on_reply,
                                         nullptr);
  }
  return jsc_value_new_undefined(jsc_context_get_current());
}

int get_answered(gpointer) {
  return answered;
}
int get_failed(gpointer) {
  return failed;
}
JSCValue* get_errors(gpointer) {
  JSCContext* context = jsc_context_get_current();
  JSCValue* list = jsc_value_new_array(context, G_TYPE_NONE);
  for (const std::string& text : errors) {
    JSCValue* item = jsc_value_new_string(context, text.c_str());
    JSCValue* result =
        jsc_value_object_invoke_method(list, "push", JSC_TYPE_VALUE, item, G_TYPE_NONE);
    g_object_unref(result);
    g_object_unref(item);
  }
  return list;
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame,
                              gpointer) {
  if (!webkit_frame_is_main_frame(frame)) return;
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* api = jsc_value_new_object(context, nullptr, nullptr);
  JSCValue* functions[] = {
      jsc_value_new_function(context, "send", G_CALLBACK(send), page, nullptr, JSC_TYPE_VALUE, 2,
                             G_TYPE_STRING, G_TYPE_INT),
      jsc_value_new_function(context, "answered", G_CALLBACK(get_answered), nullptr, nullptr,
                             G_TYPE_INT, 0),
      jsc_value_new_function(context, "failed", G_CALLBACK(get_failed), nullptr, nullptr,
                             G_TYPE_INT, 0),
      jsc_value_new_function(context, "errors", G_CALLBACK(get_errors), nullptr, nullptr,
                             JSC_TYPE_VALUE, 0),
  };
  const char* names[] = {"send", "answered", "failed", "errors"};
  for (int i = 0; i < 4; ++i) {
    jsc_value_object_set_property(api, names[i], functions[i]);
    g_object_unref(functions[i]);
  }
  jsc_context_set_value(context, "__FORGED__", api);
  g_object_unref(api);
  g_object_unref(context);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension*) {
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(on_window_object_cleared), nullptr);
}
