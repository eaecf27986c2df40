// The messages between the bridge's web-process extension and the window: what one side
// encodes, the other decodes unchanged, and parameters of another shape are refused.
#include "gtk/bridge_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace appshell::bridge_protocol {
namespace {

// Wraps the bytes as a GVariant of element size 1 with the length passed in, so embedded NULs and
// 0xff bytes are kept. The returned value is floating and is not released here.
GVariant* byte_array(std::string_view bytes) {
  return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, bytes.data(), bytes.size(), 1);
}

// Through the serialised form, as the message travels between the processes.
GVariant* travelled(GVariant* parameters) {
  // The new value is built from the serialised bytes alone. Passing FALSE as the last argument
  // makes GLib check them as it would data from outside the process, instead of taking them as
  // already in normal form.
  GVariant* sunk = g_variant_ref_sink(parameters);
  GBytes* data = g_variant_get_data_as_bytes(sunk);
  GVariant* read =
      g_variant_ref_sink(g_variant_new_from_bytes(g_variant_get_type(sunk), data, FALSE));
  // Only this function's own references are dropped here. The returned value holds its own
  // reference to the bytes, so the caller owns exactly one reference, to `read`.
  g_bytes_unref(data);
  g_variant_unref(sunk);
  return read;
}

TEST(BridgeProtocol, AnInvokeCallComesBackAsItWasSent) {
  // The cases cover an empty key and origin, empty arguments, raw bytes with embedded NULs and
  // 0xff, and a command with an embedded NUL. Decoding must therefore use lengths, not stop at the
  // first NUL.
  const struct {
    const char* key;
    const char* origin;
    std::string command;
    bool raw;
    std::string arguments;
  } cases[] = {
      {"k3y-of-twenty-chars!", "https://www.kirva.example", "debug_log", false,
       R"({"kind":"page","detail":"é"})"},
      {"k", "appshell://localhost", "plugin:window|title", false, ""},
      {"", "null", "raw", true, std::string("\0\x01\xff bytes\0", 10)},
      {"key", "", std::string("a\0b", 3), false, "{}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    GVariant* parameters = travelled(
        encode_invoke(c.key, c.origin, byte_array(c.command), c.raw, byte_array(c.arguments)));
    // The type is checked after the round trip, so the encoded shape must survive serialisation
    // unchanged.
    EXPECT_TRUE(g_variant_is_of_type(parameters, G_VARIANT_TYPE(kInvokeFormat)));
    std::optional<InvokeCall> call = decode_invoke(parameters);
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->key, c.key);
    EXPECT_EQ(call->origin, c.origin);
    EXPECT_EQ(call->command, c.command);
    EXPECT_EQ(call->raw, c.raw);
    EXPECT_EQ(call->arguments, c.arguments);
    g_variant_unref(parameters);
  }
}

TEST(BridgeProtocol, AnEventComesBackAsItWasSent) {
  // The last handler is the largest uint64_t, so the handler must travel in all 64 bits.
  for (uint64_t handler : {uint64_t{1}, uint64_t{9007199254740991}, ~uint64_t{0}}) {
    GVariant* parameters = travelled(encode_event(handler, R"({"payload":"é"})"));
    std::optional<EventDelivery> event = decode_event(parameters);
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->handler, handler);
    EXPECT_STREQ(event->event_json, R"({"payload":"é"})");
    g_variant_unref(parameters);
  }
}

TEST(BridgeProtocol, AReleaseComesBackAsItWasSent) {
  for (uint64_t handler : {uint64_t{1}, uint64_t{9007199254740991}}) {
    GVariant* parameters = travelled(encode_release(handler));
    EXPECT_EQ(decode_release(parameters), handler);
    // A release message must not pass as an event: the event decoder refuses the release shape.
    EXPECT_FALSE(decode_event(parameters));
    g_variant_unref(parameters);
  }
}

TEST(BridgeProtocol, ParametersOfAnotherShapeAreRefused) {
  // Null parameters give an empty result from each decoder instead of being read.
  EXPECT_FALSE(decode_invoke(nullptr));
  EXPECT_FALSE(decode_event(nullptr));
  EXPECT_FALSE(decode_release(nullptr));
  GVariant* others[] = {
      g_variant_new("(ts)", guint64{1}, "{}"),
      g_variant_new("(ssayb)", "k", "o", nullptr, TRUE),
      g_variant_new_string("k"),
  };
  for (GVariant* other : others) {
    // Values from g_variant_new are floating. Sinking gives the loop a reference, which it drops
    // after each check so each value is freed.
    g_variant_ref_sink(other);
    EXPECT_FALSE(decode_invoke(other)) << g_variant_get_type_string(other);
    g_variant_unref(other);
  }
  GVariant* invoke =
      g_variant_ref_sink(encode_invoke("k", "o", byte_array("c"), false, byte_array("")));
  // An invoke message is refused by both the event decoder and the release decoder.
  EXPECT_FALSE(decode_event(invoke));
  EXPECT_FALSE(decode_release(invoke));
  g_variant_unref(invoke);
}

}  // namespace
}  // namespace appshell::bridge_protocol
