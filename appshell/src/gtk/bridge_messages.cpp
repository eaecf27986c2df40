// The window's side of the command bridge: the web-process extension (web_extension/) sends each
// page call as a user message; this file checks its key before reading anything else of it,
// hands it to the core and answers through the message's reply. Events for a page's listeners
// go the other way, as messages to the page.
#include <unistd.h>

#include <climits>
#include <memory>
#include <string>
#include <string_view>

#include "bridge/json_arguments.h"
#include "bridge_protocol.h"
#include "core/core_events.h"
#include "native.h"

#ifndef APPSHELL_WEB_EXTENSIONS_INSTALL_DIR
#error "the build names the installed folder of the web-process extension"
#endif

namespace appshell::backend {
namespace {

namespace protocol = bridge_protocol;

std::string_view bytes_of(GVariant* bytes) {
  gsize size = 0;
  const void* data = g_variant_get_fixed_array(bytes, &size, sizeof(char));
  return size ? std::string_view(static_cast<const char*>(data), size) : std::string_view();
}

// The reply's text travels with its final NUL, so the extension reads it in place. The text's
// own buffer becomes the message's: nothing is copied on this side.
GVariant* text_variant(std::string text) {
  std::string* owned = std::make_unique<std::string>(std::move(text)).release();
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->c_str(), owned->size() + 1,
      [](gpointer data) {
        const std::unique_ptr<std::string> freed(static_cast<std::string*>(data));
      },
      owned);
  GVariant* variant = g_variant_new_from_bytes(G_VARIANT_TYPE_BYTESTRING, bytes, TRUE);
  g_bytes_unref(bytes);
  return variant;
}

void send_reply(WebKitUserMessage* message, bool ok, std::string text) {
  WebKitUserMessage* reply = webkit_user_message_new(
      ok ? protocol::kReplyResolved : protocol::kReplyRejected, text_variant(std::move(text)));
  webkit_user_message_send_reply(message, reply);  // takes the floating reply
}

// The responder keeps the message until the core answers; a responder dropped without an
// answer drops the message, and the page's promise stays pending.
Responder responder_for(WebKitUserMessage* message) {
  auto kept = std::make_shared<GObjectPtr<WebKitUserMessage>>(
      GObjectPtr<WebKitUserMessage>::retain(message));
  return Responder([kept](bool ok, std::string text) {
    if (*kept) send_reply(kept->get(), ok, std::move(text));
    kept->reset();
  });
}

// Compares in time that depends only on the lengths (the core's own comparison, repeated here
// because this check runs before the core is asked anything).
bool keys_equal(std::string_view given, std::string_view expected) {
  if (expected.empty() || given.size() != expected.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < given.size(); ++i)
    diff |= static_cast<unsigned char>(given[i] ^ expected[i]);
  return diff == 0;
}

// The key comes first, before any other part of the message is looked at: a message without
// this launch's key is dropped as it is, kept nowhere and never answered.
bool carries_launch_key(GVariant* parameters, const std::string& launch_key) {
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE_TUPLE) ||
      g_variant_n_children(parameters) == 0)
    return false;
  GVariant* key = g_variant_get_child_value(parameters, 0);
  bool equal = g_variant_is_of_type(key, G_VARIANT_TYPE_STRING) &&
               keys_equal(g_variant_get_string(key, nullptr), launch_key);
  g_variant_unref(key);
  return equal;
}

void handle_invoke(NativeWindow& window, WebKitUserMessage* message, GVariant* parameters) {
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE(protocol::kInvokeFormat))) return;
  const char* key = nullptr;
  const char* origin = nullptr;
  GVariant* command = nullptr;
  gboolean raw = FALSE;
  GVariant* arguments = nullptr;
  g_variant_get(parameters, "(&s&s@ayb@ay)", &key, &origin, &command, &raw, &arguments);
  std::string command_text(bytes_of(command));
  std::string_view argument_bytes = bytes_of(arguments);
  InvokeBody body;
  bool readable = true;
  if (raw) {
    body.raw = true;
    body.raw_bytes = std::string(argument_bytes);
  } else if (!argument_bytes.empty()) {
    body.json = JsonValue(parse_json_arguments(argument_bytes));
    readable = !body.json->is_discarded();
  }
  std::string key_text(key);
  std::string origin_text(origin);
  g_variant_unref(command);
  g_variant_unref(arguments);
  if (!readable) {
    send_reply(message, false, "invalid body");
    return;
  }
  std::string label = window.label;  // the core may close the window while it runs
  core_ipc_request(window.app->core, label, origin_text, command_text, key_text, std::move(body),
                   responder_for(message));
}

gboolean on_user_message_received(WebKitWebView*, WebKitUserMessage* message,
                                  NativeWindow* window) {
  GVariant* parameters = webkit_user_message_get_parameters(message);
  if (!carries_launch_key(parameters, window->app->bridge_key)) return TRUE;
  if (g_strcmp0(webkit_user_message_get_name(message), protocol::kInvokeMessage) == 0)
    handle_invoke(*window, message, parameters);
  return TRUE;
}

std::string executable_folder() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  path[length] = '\0';
  gchar* folder = g_path_get_dirname(path);
  std::string text(folder);
  g_free(folder);
  return text;
}

// Next to the executable in the build tree; the installed folder otherwise.
std::string web_extensions_folder() {
  std::string beside = executable_folder() + "/" + protocol::kExtensionFolder;
  if (g_file_test(beside.c_str(), G_FILE_TEST_IS_DIR)) return beside;
  return APPSHELL_WEB_EXTENSIONS_INSTALL_DIR;
}

}  // namespace

void prepare_bridge_extension(NativeApp& app, WebKitWebContext* context) {
  std::string folder = web_extensions_folder();
  // Without it pages have no bridge at all: say so, as nothing else would.
  if (!g_file_test(folder.c_str(), G_FILE_TEST_IS_DIR))
    g_printerr("appshell: the command bridge's extension folder %s is missing\n", folder.c_str());
  webkit_web_context_set_web_extensions_directory(context, folder.c_str());
  webkit_web_context_set_web_extensions_initialization_user_data(
      context, g_variant_new_string(app.bridge_key.c_str()));
}

void connect_bridge_messages(NativeWindow& window) {
  g_signal_connect(window.webview, "user-message-received", G_CALLBACK(on_user_message_received),
                   &window);
}

Status window_deliver_event(NativeWindow* window, uint64_t handler, std::string_view event_json) {
  std::string json(event_json);
  WebKitUserMessage* message = webkit_user_message_new(
      protocol::kEventMessage,
      g_variant_new(protocol::kEventFormat, static_cast<guint64>(handler), json.c_str()));
  webkit_web_view_send_message_to_page(window->webview, message, nullptr, nullptr, nullptr);
  return {};
}

Status window_release_callback(NativeWindow* window, uint64_t handler) {
  WebKitUserMessage* message = webkit_user_message_new(
      protocol::kReleaseMessage,
      g_variant_new(protocol::kReleaseFormat, static_cast<guint64>(handler)));
  webkit_web_view_send_message_to_page(window->webview, message, nullptr, nullptr, nullptr);
  return {};
}

}  // namespace appshell::backend
