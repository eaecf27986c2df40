// The command bridge inside the web process. In the main frame of every page it defines
// window.__APPSHELL__ (frozen, not writable) with native functions:
//   invoke(cmd, args) -> a promise of the command's reply;
//   callback(fn)      -> an id under which event messages reach fn;
//   dispatch(id, ev)  -> calls the function registered under id.
// Each call goes to the window as a user message carrying this launch's key (handed over at
// start-up, never visible to page script) and the main frame's security origin, read in an
// isolated script world where page script cannot redefine it. Frames get no bridge.
#include <webkit2/webkit-web-extension.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "bridge/callback_id.h"
#include "gtk/bridge_protocol.h"
#include "gtk/gobject_ptr.h"

namespace {

namespace protocol = appshell::bridge_protocol;
using appshell::backend::GObjectPtr;

std::string& launch_key() {
  static std::string key;
  return key;
}

// The world in which the origin is read: the page's own scripts never run there.
WebKitScriptWorld* origin_world() {
  static WebKitScriptWorld* world = webkit_script_world_new();
  return world;
}

// A page that a document left for the engine's page cache can find again when it is shown
// anew, without keeping the page alive.
class WeakPage {
 public:
  explicit WeakPage(WebKitWebPage* page) { g_weak_ref_init(&ref_, page); }
  ~WeakPage() { g_weak_ref_clear(&ref_); }
  WeakPage(const WeakPage&) = delete;
  WeakPage& operator=(const WeakPage&) = delete;

  GObjectPtr<WebKitWebPage> get() {
    return GObjectPtr<WebKitWebPage>::adopt(static_cast<WebKitWebPage*>(g_weak_ref_get(&ref_)));
  }

 private:
  GWeakRef ref_;
};

// The bridge of one document of a page's main frame. It is open while the page shows the
// document. When the page shows another document it closes: the calls it made are not answered
// any more, and its listeners are let go (the window drops them too when the page is left).
// The engine may keep the document in its page cache and show it again (back and forward)
// without a new window object: the document then opens again, with the same functions, key and
// checks, and no listeners.
struct Document {
  Document(WebKitWebPage* shown_in, WebKitFrame* main_frame)
      : home(shown_in), frame(GObjectPtr<WebKitFrame>::retain(main_frame)) {}

  WeakPage home;                         // the page whose main frame has shown the document
  GObjectPtr<WebKitFrame> frame;         // that main frame (it holds no document of its own)
  WebKitWebPage* page = nullptr;         // not owned; set while the document is open
  GObjectPtr<JSCContext> context;        // the main world of the main frame, while open
  GObjectPtr<JSCValue> data_view_bytes;  // see kDataViewBytes
  std::map<uint64_t, GObjectPtr<JSCValue>> callbacks;
  uint64_t next_callback = 1;
  uint64_t openings = 0;  // a call is answered only in the opening that made it

  bool live() const { return page != nullptr; }
  void open(WebKitWebPage* shown_in, JSCContext* main_world, JSCValue* bytes) {
    page = shown_in;
    context = GObjectPtr<JSCContext>::retain(main_world);
    data_view_bytes = GObjectPtr<JSCValue>::retain(bytes);
    ++openings;
  }
  // The document's functions hold this object, and the engine values held here hold the
  // document's global object: closing lets go of them, so that a document the engine drops
  // from its page cache can be collected.
  void close() {
    page = nullptr;
    callbacks.clear();
    context.reset();
    data_view_bytes.reset();
  }
  ~Document() { close(); }
};
using DocumentRef = std::shared_ptr<Document>;

// What a page holds: its current document.
struct PageBridge {
  DocumentRef current;
  ~PageBridge() {
    if (current) current->close();
  }
};

constexpr const char* kPageBridgeKey = "appshell-page-bridge";

PageBridge& page_bridge(WebKitWebPage* page) {
  auto* bridge = static_cast<PageBridge*>(g_object_get_data(G_OBJECT(page), kPageBridgeKey));
  if (!bridge) {
    auto owned = std::make_unique<PageBridge>();
    bridge = owned.get();
    g_object_set_data_full(G_OBJECT(page), kPageBridgeKey, owned.release(), [](gpointer data) {
      const std::unique_ptr<PageBridge> freed(static_cast<PageBridge*>(data));
    });
  }
  return *bridge;
}

Document& document_of(gpointer data) {
  return **static_cast<DocumentRef*>(data);
}

void release_document_ref(gpointer data) {
  const std::unique_ptr<DocumentRef> freed(static_cast<DocumentRef*>(data));
}

// Takes the pending exception of the context, as "Name: message".
std::string take_exception(JSCContext* context) {
  JSCException* exception = jsc_context_get_exception(context);
  if (!exception) return "Error";
  std::string text = jsc_exception_get_name(exception) ? jsc_exception_get_name(exception) : "";
  if (const char* message = jsc_exception_get_message(exception))
    text += std::string(": ") + message;
  jsc_context_clear_exception(context);
  return text;
}

// Calls the function with one argument; its result is dropped.
void call_with(JSCValue* function, JSCValue* argument) {
  GObjectPtr<JSCValue>::adopt(
      jsc_value_function_call(function, JSC_TYPE_VALUE, argument, G_TYPE_NONE));
}

void settle_with_text(JSCContext* context, JSCValue* function, const char* text) {
  gchar* made = nullptr;
  if (!g_utf8_validate(text, -1, nullptr)) text = made = g_utf8_make_valid(text, -1);
  auto value = GObjectPtr<JSCValue>::adopt(jsc_value_new_string(context, text));
  g_free(made);
  call_with(function, value.get());
}

// One call on its way: the promise's settling functions, and the document (in the opening)
// that made it.
struct PendingCall {
  DocumentRef document;
  uint64_t opening = 0;
  GObjectPtr<JSCValue> resolve;
  GObjectPtr<JSCValue> reject;
};

void keep_settlers(JSCValue* resolve, JSCValue* reject, gpointer data) {
  auto* call = static_cast<PendingCall*>(data);
  call->resolve = GObjectPtr<JSCValue>::retain(resolve);
  call->reject = GObjectPtr<JSCValue>::retain(reject);
}

// The reply's text as a C string. The window sends it with a final NUL, so the message's own
// bytes go to the engine as they are; only a reply without one is copied, into `fallback`.
const char* reply_text(WebKitUserMessage* reply, std::string& fallback) {
  GVariant* parameters = webkit_user_message_get_parameters(reply);
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE_BYTESTRING)) return "";
  gsize size = 0;
  const char* bytes =
      static_cast<const char*>(g_variant_get_fixed_array(parameters, &size, sizeof(char)));
  if (size == 0) return "";
  if (bytes[size - 1] == '\0') return bytes;
  fallback.assign(bytes, size);
  return fallback.c_str();
}

void on_invoke_reply(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingCall> call(static_cast<PendingCall*>(data));
  auto reply = GObjectPtr<WebKitUserMessage>::adopt(
      webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, nullptr));
  // No reply (the call was dropped, or the window went): the promise stays pending.
  if (!reply) return;
  Document& document = *call->document;
  if (!document.live() || document.openings != call->opening) return;
  std::string fallback;
  const char* text = reply_text(reply.get(), fallback);
  const char* name = webkit_user_message_get_name(reply.get());
  JSCContext* context = document.context.get();
  if (g_strcmp0(name, protocol::kReplyResolved) == 0) {
    auto value = GObjectPtr<JSCValue>::adopt(jsc_value_new_from_json(context, text));
    if (value) {
      call_with(call->resolve.get(), value.get());
    } else {
      jsc_context_clear_exception(context);
      settle_with_text(context, call->reject.get(), "invalid answer");
    }
  } else if (g_strcmp0(name, protocol::kReplyRejected) == 0) {
    settle_with_text(context, call->reject.get(), text);
  }
}

GVariant* bytes_variant(char* owned, size_t size) {
  GBytes* bytes = g_bytes_new_with_free_func(owned, size, g_free, owned);
  GVariant* variant = g_variant_new_from_bytes(G_VARIANT_TYPE_BYTESTRING, bytes, TRUE);
  g_bytes_unref(bytes);
  return variant;
}

GVariant* copied_bytes_variant(const void* data, size_t size) {
  return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, data, size, sizeof(char));
}

// The security origin of the document's main frame, as the isolated world sees it.
std::string frame_origin(Document& document) {
  auto isolated = GObjectPtr<JSCContext>::adopt(
      webkit_frame_get_js_context_for_script_world(document.frame.get(), origin_world()));
  std::string origin = "null";
  if (!isolated) return origin;
  auto global = GObjectPtr<JSCValue>::adopt(jsc_context_get_global_object(isolated.get()));
  auto value = GObjectPtr<JSCValue>::adopt(jsc_value_object_get_property(global.get(), "origin"));
  if (jsc_value_is_string(value.get())) {
    char* text = jsc_value_to_string(value.get());
    origin = text;
    g_free(text);
  }
  return origin;
}

// Made in the main world before any script of the page runs, so that it holds the engine's own
// functions: for a DataView, [its buffer, its offset, its length]; null for anything else.
constexpr const char* kDataViewBytes = R"((function () {
  var apply = Reflect.apply, describe = Object.getOwnPropertyDescriptor;
  var proto = DataView.prototype, isView = ArrayBuffer.isView;
  var buffer = describe(proto, 'buffer').get, offset = describe(proto, 'byteOffset').get;
  var length = describe(proto, 'byteLength').get;
  return function (value) {
    if (!isView(value)) return null;
    return [apply(buffer, value, []), apply(offset, value, []), apply(length, value, [])];
  };
})())";

// The bytes a DataView shows, or false when `args` is none.
bool data_view_bytes(Document& document, JSCValue* args, GVariant*& body) {
  if (!document.data_view_bytes || !jsc_value_is_object(args)) return false;
  auto parts = GObjectPtr<JSCValue>::adopt(
      jsc_value_function_call(document.data_view_bytes.get(), JSC_TYPE_VALUE, args, G_TYPE_NONE));
  JSCContext* context = jsc_value_get_context(args);
  if (jsc_context_get_exception(context)) {
    jsc_context_clear_exception(context);
    return false;
  }
  if (!parts || !jsc_value_is_array(parts.get())) return false;
  auto part = [&](guint index) {
    return GObjectPtr<JSCValue>::adopt(jsc_value_object_get_property_at_index(parts.get(), index));
  };
  GObjectPtr<JSCValue> buffer = part(0), offset = part(1), length = part(2);
  gsize size = 0;
  auto* data = jsc_value_is_array_buffer(buffer.get())
                   ? static_cast<const char*>(jsc_value_array_buffer_get_data(buffer.get(), &size))
                   : nullptr;
  std::optional<uint64_t> start =
      appshell::exact_whole_number(jsc_value_to_double(offset.get()), 0);
  std::optional<uint64_t> count =
      appshell::exact_whole_number(jsc_value_to_double(length.get()), 0);
  if (!data || !start || !count || *start > size || *count > size - *start) return false;
  body = copied_bytes_variant(data + *start, *count);
  return true;
}

// The arguments as the message carries them: raw bytes for an ArrayBuffer, a typed array or a
// DataView, JSON text otherwise ("{}" when absent). False when turning them into JSON threw.
bool encode_arguments(Document& document, JSCValue* args, bool& raw, GVariant*& body) {
  raw = false;
  if (!args || jsc_value_is_undefined(args)) {
    body = copied_bytes_variant("{}", 2);
    return true;
  }
  if (jsc_value_is_array_buffer(args)) {
    gsize size = 0;
    gpointer data = jsc_value_array_buffer_get_data(args, &size);
    raw = true;
    body = copied_bytes_variant(data, size);
    return true;
  }
  if (jsc_value_is_typed_array(args)) {
    gsize length = 0;
    auto* data = static_cast<const char*>(jsc_value_typed_array_get_data(args, &length));
    gsize size = jsc_value_typed_array_get_size(args);
    raw = true;
    body = copied_bytes_variant(data, size);
    return true;
  }
  if (data_view_bytes(document, args, body)) {
    raw = true;
    return true;
  }
  char* json = jsc_value_to_json(args, 0);
  if (jsc_context_get_exception(jsc_value_get_context(args))) {
    g_free(json);
    return false;
  }
  // A value JSON cannot write (a function, a symbol) is sent as no arguments at all.
  if (!json) json = g_strdup("");
  body = bytes_variant(json, strlen(json));
  return true;
}

JSCValue* argument(GPtrArray* args, guint index) {
  return index < args->len ? static_cast<JSCValue*>(g_ptr_array_index(args, index)) : nullptr;
}

JSCValue* invoke(GPtrArray* args, gpointer data) {
  Document& document = document_of(data);
  JSCContext* context = jsc_context_get_current();
  auto call = std::make_unique<PendingCall>();
  call->document = *static_cast<DocumentRef*>(data);
  call->opening = document.openings;
  JSCValue* promise = jsc_value_new_promise(context, keep_settlers, call.get());
  if (!document.live()) return promise;  // a document that has gone: never answered

  JSCValue* command_value = argument(args, 0);
  char* command = command_value ? jsc_value_to_string(command_value) : g_strdup("undefined");
  if (!command) {
    JSCContext* thrown_in = jsc_value_get_context(command_value);
    settle_with_text(context, call->reject.get(), take_exception(thrown_in).c_str());
    return promise;
  }
  bool raw = false;
  GVariant* body = nullptr;
  if (!encode_arguments(document, argument(args, 1), raw, body)) {
    g_free(command);
    JSCContext* thrown_in = jsc_value_get_context(argument(args, 1));
    settle_with_text(context, call->reject.get(), take_exception(thrown_in).c_str());
    return promise;
  }
  std::string origin = frame_origin(document);
  GVariant* parameters = g_variant_new("(ss@ayb@ay)", launch_key().c_str(), origin.c_str(),
                                       bytes_variant(command, strlen(command)), raw, body);
  WebKitUserMessage* message = webkit_user_message_new(protocol::kInvokeMessage, parameters);
  webkit_web_page_send_message_to_view(document.page, message, nullptr, on_invoke_reply,
                                       call.release());
  return promise;
}

JSCValue* register_callback(GPtrArray* args, gpointer data) {
  Document& document = document_of(data);
  JSCContext* context = jsc_context_get_current();
  JSCValue* function = argument(args, 0);
  uint64_t id = document.next_callback++;
  if (document.live() && function) document.callbacks[id] = GObjectPtr<JSCValue>::retain(function);
  return jsc_value_new_number(context, static_cast<double>(id));
}

void run_callback(Document& document, uint64_t id, JSCValue* event) {
  auto found = document.callbacks.find(id);
  if (found == document.callbacks.end() || !jsc_value_is_function(found->second.get())) return;
  // The call may unregister it.
  auto function = GObjectPtr<JSCValue>::retain(found->second.get());
  call_with(function.get(), event);
}

JSCValue* dispatch(GPtrArray* args, gpointer data) {
  Document& document = document_of(data);
  JSCContext* context = jsc_context_get_current();
  JSCValue* id = argument(args, 0);
  JSCValue* event = argument(args, 1);
  JSCValue* undefined = jsc_value_new_undefined(context);
  // Any number of the page's may come here: only a callback id is converted.
  std::optional<uint64_t> callback =
      id && jsc_value_is_number(id) ? appshell::callback_id(jsc_value_to_double(id)) : std::nullopt;
  if (callback) run_callback(document, *callback, event ? event : undefined);
  return undefined;
}

// Called by the document's own "pageshow" listener (kWhenShown) each time the page shows the
// document: a closed document opens again if it is the one the main frame shows now, which is
// the case only when the engine brings it back from its page cache.
JSCValue* reopen(GPtrArray* args, gpointer data) {
  const DocumentRef& document = *static_cast<DocumentRef*>(data);
  JSCContext* context = jsc_context_get_current();
  JSCValue* undefined = jsc_value_new_undefined(context);
  if (document->live()) return undefined;
  GObjectPtr<WebKitWebPage> page = document->home.get();
  if (!page) return undefined;
  auto shown = GObjectPtr<JSCContext>::adopt(webkit_frame_get_js_context(document->frame.get()));
  if (shown.get() != context) return undefined;
  PageBridge& bridge = page_bridge(page.get());
  if (bridge.current && bridge.current != document) bridge.current->close();
  bridge.current = document;
  document->open(page.get(), context, argument(args, 0));
  return undefined;
}

GObjectPtr<JSCValue> document_function(JSCContext* context, const char* name, GCallback callback,
                                       const DocumentRef& document) {
  return GObjectPtr<JSCValue>::adopt(jsc_value_new_function_variadic(
      context, name, callback, std::make_unique<DocumentRef>(document).release(),
      release_document_ref, JSC_TYPE_VALUE));
}

void define_function(JSCContext* context, JSCValue* object, const char* name, GCallback callback,
                     const DocumentRef& document) {
  GObjectPtr<JSCValue> function = document_function(context, name, callback, document);
  jsc_value_object_define_property_data(object, name, JSC_VALUE_PROPERTY_ENUMERABLE,
                                        function.get());
}

// Made in the main world before any script of the page runs, and called there at once with the
// document's reopen function and its DataView reader: each time the page is shown, the
// document asks to open again. A document kept in the engine's page cache gets no new window
// object when it is shown again, so this is how it learns. Page script never reaches the two
// functions, which live in this closure only; a "pageshow" the page fires itself reopens
// nothing, as the document the page shows is open already.
constexpr const char* kWhenShown = R"((function (reopen, bytes) {
  addEventListener('pageshow', function () { reopen(bytes); }, true);
}))";

// Runs before any script of the new document, the page's own and the user scripts included.
void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame,
                              gpointer) {
  if (!webkit_frame_is_main_frame(frame)) return;
  PageBridge& bridge = page_bridge(page);
  auto cleared =
      GObjectPtr<JSCContext>::adopt(webkit_frame_get_js_context_for_script_world(frame, world));
  // The same window object again (the engine kept it for the next document): its bridge is
  // there still, and cannot be defined twice.
  if (bridge.current && bridge.current->live() && bridge.current->context.get() == cleared.get())
    return;
  if (bridge.current) bridge.current->close();
  auto document = std::make_shared<Document>(page, frame);
  JSCContext* context = cleared.get();
  auto bytes = GObjectPtr<JSCValue>::adopt(jsc_context_evaluate(context, kDataViewBytes, -1));
  document->open(page, context, bytes.get());
  bridge.current = document;

  auto when_shown = GObjectPtr<JSCValue>::adopt(jsc_context_evaluate(context, kWhenShown, -1));
  if (when_shown && jsc_value_is_function(when_shown.get())) {
    GObjectPtr<JSCValue> reopen_function =
        document_function(context, "reopen", G_CALLBACK(reopen), document);
    GObjectPtr<JSCValue>::adopt(jsc_value_function_call(when_shown.get(), JSC_TYPE_VALUE,
                                                        reopen_function.get(), JSC_TYPE_VALUE,
                                                        bytes.get(), G_TYPE_NONE));
  }

  auto api = GObjectPtr<JSCValue>::adopt(jsc_value_new_object(context, nullptr, nullptr));
  define_function(context, api.get(), "invoke", G_CALLBACK(invoke), document);
  define_function(context, api.get(), "callback", G_CALLBACK(register_callback), document);
  define_function(context, api.get(), "dispatch", G_CALLBACK(dispatch), document);
  // Nothing of the page has run yet, so Object.freeze is still the engine's own.
  auto object_constructor = GObjectPtr<JSCValue>::adopt(jsc_context_get_value(context, "Object"));
  auto freeze = GObjectPtr<JSCValue>::adopt(
      jsc_value_object_get_property(object_constructor.get(), "freeze"));
  call_with(freeze.get(), api.get());
  auto global = GObjectPtr<JSCValue>::adopt(jsc_context_get_global_object(context));
  jsc_value_object_define_property_data(global.get(), "__APPSHELL__", JSCValuePropertyFlags(0),
                                        api.get());
}

// An event for one of the page's listeners, or a listener's function to let go.
gboolean on_page_message(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
  const char* name = webkit_user_message_get_name(message);
  bool event = g_strcmp0(name, protocol::kEventMessage) == 0;
  bool release = g_strcmp0(name, protocol::kReleaseMessage) == 0;
  if (!event && !release) return FALSE;
  GVariant* parameters = webkit_user_message_get_parameters(message);
  const char* format = event ? protocol::kEventFormat : protocol::kReleaseFormat;
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE(format))) return TRUE;
  DocumentRef document = page_bridge(page).current;
  if (!document || !document->live()) return TRUE;
  guint64 handler = 0;
  if (release) {
    g_variant_get(parameters, protocol::kReleaseFormat, &handler);
    document->callbacks.erase(handler);
    return TRUE;
  }
  const char* event_json = nullptr;
  g_variant_get(parameters, "(t&s)", &handler, &event_json);
  JSCContext* context = document->context.get();
  auto value = GObjectPtr<JSCValue>::adopt(jsc_value_new_from_json(context, event_json));
  if (value) run_callback(*document, handler, value.get());
  // A listener that throws does not stop the next event.
  if (jsc_context_get_exception(context)) jsc_context_clear_exception(context);
  return TRUE;
}

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(on_page_message), nullptr);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(
    WebKitWebExtension* extension, const GVariant* user_data) {
  auto* data = const_cast<GVariant*>(user_data);
  if (data && g_variant_is_of_type(data, G_VARIANT_TYPE(protocol::kInitKeyFormat)))
    launch_key() = g_variant_get_string(data, nullptr);
  origin_world();
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(on_window_object_cleared), nullptr);
  g_signal_connect(extension, "page-created", G_CALLBACK(on_page_created), nullptr);
}
