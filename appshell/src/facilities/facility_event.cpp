// The built-in event group: pages listen to events and stop listening, and emit events to
// every listener or to the pages of one window.
#include <string>
#include <utility>
#include <vector>

#include "appshell/window.h"
#include "bridge/callback_id.h"
#include "bridge/page_events.h"
#include "core/backend.h"
#include "core/core.h"
#include "facilities/facility_commands.h"

namespace appshell {
namespace {

// The event object a page's listener receives, as JSON text.
std::string event_object(const PageListener& listener, std::string_view event,
                         const nlohmann::json& payload) {
  // The id is the listener's own id, the same one listen replies with.
  nlohmann::json delivered{{"event", event}, {"id", listener.id}, {"payload", payload}};
  return delivered.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The window of a target: a label, or an object with a label.
std::optional<std::string> target_label(const nlohmann::json& target) {
  // "main" and {"label": "main"} both give "main"; any other shape gives nothing, which emit_to
  // rejects.
  if (target.is_string()) return target.get<std::string>();
  if (target.is_object() && target.contains("label") && target.at("label").is_string())
    return target.at("label").get<std::string>();
  return std::nullopt;
}

std::string payload_text(const CommandCall& call) {
  const nlohmann::json& args = call.body.json.get();
  // A body that is not an object, or has no payload, sends the JSON text null, so listeners
  // receive a null payload.
  if (!args.is_object() || !args.contains("payload")) return "null";
  return to_reply(args.at("payload"));
}

void listen(CommandCall& call) {
  std::optional<std::string> event = arg_string(call, "event");
  if (!event) return;
  // When add_page_listener refused the handler it has already answered the page, so nothing more
  // is sent here.
  if (std::optional<uint64_t> id = add_page_listener(call, *event)) reply(call, *id);
}

void unlisten(CommandCall& call) {
  std::optional<std::string> event = arg_string(call, "event");
  if (!event) return;
  std::optional<double> id = arg_number(call, "eventId");
  if (!id) return;
  AppCore& core = core_of(call.app);
  // remove_by_id returns the handlers of the listeners it removed; their page callbacks are
  // released in the calling window.
  release_page_callbacks(core, call.window_label,
                         core.page_listeners().remove_by_id(*event, *id, call.window_label));
  reply(call, nullptr);
}

void emit(CommandCall& call) {
  std::optional<std::string> event = arg_string(call, "event");
  if (!event) return;
  call.app.emit(*event, payload_text(call));
  reply(call, nullptr);
}

void emit_to(CommandCall& call) {
  std::optional<nlohmann::json> target = arg_value(call, "target");
  if (!target) return;
  std::optional<std::string> event = arg_string(call, "event");
  if (!event) return;
  std::optional<std::string> label = target_label(*target);
  // The target is first required to be present, then checked for shape only after the event, so a
  // target of 5 is rejected here.
  if (!label) return reject_arg(call, "target", "invalid value, expected a label");
  // Unlike emit, delivery goes straight to the page listeners, narrowed to the target window's
  // label.
  deliver_to_pages(core_of(call.app), *event, payload_text(call), *label);
  reply(call, nullptr);
}

constexpr CommandEntry kCommands[] = {
    {"emit", emit},
    {"emit_to", emit_to},
    {"listen", listen},
    {"unlisten", unlisten},
};

}  // namespace

void deliver_to_pages(AppCore& core, std::string_view event, std::string_view payload,
                      std::optional<std::string_view> window_label) {
  // Parsing does not throw: text that is not JSON comes back discarded and is delivered as null
  // instead of failing the emit.
  nlohmann::json value = nlohmann::json::parse(payload, nullptr, false);
  if (value.is_discarded()) value = nullptr;
  for (const PageListener& listener : core.page_listeners().of_event(event, window_label)) {
    const WindowEntry* window = core.find_window(listener.window_label);
    // Listeners whose window is gone or has no native window are skipped, and each delivery's
    // result is ignored, so one failing page does not stop the rest.
    if (!window || !window->native) continue;
    (void)backend::window_deliver_event(window->native, listener.handler,
                                        event_object(listener, event, value));
  }
}

void release_page_callbacks(AppCore& core, std::string_view window_label,
                            const std::vector<uint64_t>& handlers) {
  const WindowEntry* window = core.find_window(window_label);
  // Without a live window nothing is released; the listeners themselves have already been removed.
  if (!window || !window->native) return;
  for (uint64_t handler : handlers) (void)backend::window_release_callback(window->native, handler);
}

std::optional<uint64_t> add_page_listener(CommandCall& call, std::string event) {
  std::optional<double> number = arg_number(call, "handler");
  if (!number) return std::nullopt;
  // A number callback_id refuses is rejected here, and the caller must not reply again.
  std::optional<uint64_t> handler = callback_id(*number);
  if (!handler) {
    reject_arg(call, "handler", "invalid value, expected a callback id");
    return std::nullopt;
  }
  // The new listener's id is what listen replies with.
  return core_of(call.app).page_listeners().add(std::move(event), call.window_label, *handler);
}

std::span<const CommandEntry> event_commands() {
  return kCommands;
}

}  // namespace appshell
