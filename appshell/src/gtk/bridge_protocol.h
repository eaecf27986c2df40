// The messages between the bridge's web-process extension and the window that shows its page.
// Both sides include this header; it names the messages and the layout of their parameters.
//
// Page to window, with a reply expected:
//   kInvokeMessage  (s key, s origin, ay command, b raw, ay arguments)
//     key: this launch's page-command key, handed to the extension at start-up;
//     origin: the serialised security origin of the main frame, read in an isolated world;
//     command: the command text as the page gave it, UTF-8;
//     raw: the arguments are the bytes of an ArrayBuffer or typed array, not JSON text;
//     arguments: JSON text (empty for none), or the raw bytes.
//   Reply: kReplyResolved (ay JSON text with a final NUL) or kReplyRejected (ay text with a final
//   NUL). A call that fails the key check gets no reply at all.
//
// Window to page, no reply:
//   kEventMessage  (t handler, s event)
//     handler: the id that __APPSHELL__.callback() gave the listening function;
//     event: the event object as JSON text.
//   kReleaseMessage  (t handler)
//     no listener names the function registered under handler any more: the page's bridge
//     lets it go.
//
// Start-up: the web context hands the extension kInitKeyFormat, the key alone.
//
// Both sides build and read the parameters with the functions below, so each layout is written
// in this header only.
#pragma once

#include <glib.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace appshell::bridge_protocol {

inline constexpr const char* kInvokeMessage = "appshell-invoke";
inline constexpr const char* kInvokeFormat = "(ssaybay)";
inline constexpr const char* kReplyResolved = "appshell-resolved";
inline constexpr const char* kReplyRejected = "appshell-rejected";
inline constexpr const char* kEventMessage = "appshell-event";
inline constexpr const char* kEventFormat = "(ts)";
inline constexpr const char* kReleaseMessage = "appshell-release";
inline constexpr const char* kReleaseFormat = "(t)";
inline constexpr const char* kInitKeyFormat = "s";
// The folder of the extension, next to the executable; when it is absent, the installed one.
inline constexpr const char* kExtensionFolder = "web-extensions";

// The bytes of an "ay" value, in place.
inline std::string_view bytes_of(GVariant* bytes) {
  gsize size = 0;
  const void* data = g_variant_get_fixed_array(bytes, &size, sizeof(char));
  return size ? std::string_view(static_cast<const char*>(data), size) : std::string_view();
}

// The parameters of kInvokeMessage. `command` and `arguments` are "ay" values, taken over when
// floating, so that the page's bytes need not be copied to build them.
inline GVariant* encode_invoke(const char* key, const char* origin, GVariant* command, bool raw,
                               GVariant* arguments) {
  return g_variant_new("(ss@ayb@ay)", key, origin, command, static_cast<gboolean>(raw), arguments);
}

// A call as read from its parameters: views into them, valid while they live.
struct InvokeCall {
  std::string_view key;
  std::string_view origin;
  std::string_view command;
  bool raw = false;
  std::string_view arguments;
};

// Nothing when the parameters are not of kInvokeFormat.
inline std::optional<InvokeCall> decode_invoke(GVariant* parameters) {
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE(kInvokeFormat)))
    return std::nullopt;
  const char* key = nullptr;
  const char* origin = nullptr;
  GVariant* command = nullptr;
  gboolean raw = FALSE;
  GVariant* arguments = nullptr;
  g_variant_get(parameters, "(&s&s@ayb@ay)", &key, &origin, &command, &raw, &arguments);
  // The children's bytes belong to the parameters, which outlive these references.
  InvokeCall call{key, origin, bytes_of(command), raw != FALSE, bytes_of(arguments)};
  g_variant_unref(command);
  g_variant_unref(arguments);
  return call;
}

// The parameters of kEventMessage.
inline GVariant* encode_event(uint64_t handler, const char* event_json) {
  return g_variant_new("(ts)", static_cast<guint64>(handler), event_json);
}

// An event as read from its parameters; the text lies in them, with its final NUL.
struct EventDelivery {
  uint64_t handler = 0;
  const char* event_json = nullptr;
};

// The parameters of kReleaseMessage.
inline GVariant* encode_release(uint64_t handler) {
  return g_variant_new("(t)", static_cast<guint64>(handler));
}

// The handler to let go; nothing when the parameters are not of kReleaseFormat.
inline std::optional<uint64_t> decode_release(GVariant* parameters) {
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE(kReleaseFormat)))
    return std::nullopt;
  guint64 handler = 0;
  g_variant_get(parameters, "(t)", &handler);
  return handler;
}

// Nothing when the parameters are not of kEventFormat.
inline std::optional<EventDelivery> decode_event(GVariant* parameters) {
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE(kEventFormat)))
    return std::nullopt;
  guint64 handler = 0;
  const char* event_json = nullptr;
  g_variant_get(parameters, "(t&s)", &handler, &event_json);
  return EventDelivery{handler, event_json};
}

}  // namespace appshell::bridge_protocol
