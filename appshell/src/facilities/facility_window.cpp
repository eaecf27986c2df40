// The built-in window group: the granted read commands, about the calling window or the
// window named by the `label` argument, and the toggle of the maximized state.
#include <string>
#include <vector>

#include "appshell/window.h"
#include "core/backend.h"
#include "core/core.h"
#include "facilities/facility_commands.h"

namespace appshell {
namespace {

nlohmann::json position_json(PhysicalPosition position) {
  return {{"x", position.x}, {"y", position.y}};
}

nlohmann::json size_json(PhysicalSize size) {
  return {{"width", size.width}, {"height", size.height}};
}

nlohmann::json monitor_json(const Monitor& monitor) {
  // The name is always null and the work area is reported as the monitor's whole bounds, the same
  // position and size.
  return {{"name", nullptr},
          {"size", size_json(monitor.size)},
          {"position", position_json(monitor.position)},
          {"workArea",
           {{"position", position_json(monitor.position)}, {"size", size_json(monitor.size)}}},
          {"scaleFactor", monitor.scale_factor}};
}

// The bounds are half-open: on a monitor at (0, 0) sized 1920 by 1080, x 1920 belongs to the next
// monitor, not this one.
bool contains(const Monitor& monitor, double x, double y) {
  return x >= monitor.position.x && y >= monitor.position.y &&
         x < monitor.position.x + static_cast<double>(monitor.size.width) &&
         y < monitor.position.y + static_cast<double>(monitor.size.height);
}

// The window a command is about; answers the page and returns null when there is none.
WindowEntry* target_window(CommandCall& call) {
  // The calling window is the default; only a string "label" in a JSON body overrides it, other
  // label values are ignored.
  std::string label = call.window_label;
  const nlohmann::json& args = call.body.json.get();
  if (!call.body.raw && args.is_object() && args.contains("label") && args.at("label").is_string())
    label = args.at("label").get<std::string>();
  WindowEntry* entry = core_of(call.app).find_window(label);
  if (!entry || !entry->native) {
    call.responder.reject("window not found");
    return nullptr;
  }
  return entry;
}

// A command that answers one value read from the native window.
template <auto Read, auto ToJson>
void read_native(CommandCall& call) {
  // Read returns a Result from the native window; ToJson turns its value into the reply, and an
  // error becomes the rejection.
  if (WindowEntry* entry = target_window(call))
    reply_result(call, Read(entry->native), [](const auto& value) { return ToJson(value); });
}

// A command that answers one option of the window's configuration.
template <bool WindowConfig::*Option>
void read_option(CommandCall& call) {
  // The answer comes from the stored window configuration, not from a query of the native window.
  if (WindowEntry* entry = target_window(call)) reply(call, entry->config.*Option);
}

// All facts are read from the backend in one call and the member Fact is picked from them; a
// failed read is rejected with its message.
template <bool backend::WindowFacts::*Fact>
void read_fact(CommandCall& call) {
  if (WindowEntry* entry = target_window(call))
    reply_result(call, backend::window_facts(entry->native),
                 [](const backend::WindowFacts& facts) { return facts.*Fact; });
}

// The converter for plain values (bool, double, string) that JSON takes directly.
nlohmann::json as_json(const auto& value) {
  return value;
}

void get_all_windows(CommandCall& call) {
  // The labels are sent as a JSON array of strings.
  reply(call, call.app.window_labels());
}

void inner_position(CommandCall& call) {
  if (WindowEntry* entry = target_window(call))
    reply_result(call, backend::window_facts(entry->native), [](const backend::WindowFacts& facts) {
      // The inner position comes from the window facts, not from a reader of its own.
      return position_json(facts.inner_position);
    });
}

void theme(CommandCall& call) {
  // Any theme other than dark is reported as "light".
  if (WindowEntry* entry = target_window(call))
    reply(call, entry->config.theme == Theme::dark ? "dark" : "light");
}

void available_monitors(CommandCall& call) {
  reply_result(call, backend::available_monitors(core_of(call.app).native()),
               [](const std::vector<Monitor>& monitors) {
                 nlohmann::json list = nlohmann::json::array();
                 for (const Monitor& monitor : monitors) list.push_back(monitor_json(monitor));
                 return list;
               });
}

void primary_monitor(CommandCall& call) {
  reply_result(call, backend::available_monitors(core_of(call.app).native()),
               [](const std::vector<Monitor>& monitors) {
                 // The primary monitor is the first one the backend lists; an empty list answers
                 // null.
                 return monitors.empty() ? nlohmann::json(nullptr) : monitor_json(monitors.front());
               });
}

nlohmann::json monitor_at(const std::vector<Monitor>& monitors, double x, double y) {
  // The first monitor holding the point wins; a point on no monitor answers null.
  for (const Monitor& monitor : monitors)
    if (contains(monitor, x, y)) return monitor_json(monitor);
  return nullptr;
}

// The monitor that holds the middle of the window.
void current_monitor(CommandCall& call) {
  WindowEntry* entry = target_window(call);
  if (!entry) return;
  // All three are read before any is checked, and errors are reported in order: position, then
  // size, then monitors.
  Result<PhysicalPosition> position = backend::window_outer_position(entry->native);
  Result<PhysicalSize> size = backend::window_outer_size(entry->native);
  Result<std::vector<Monitor>> monitors = backend::available_monitors(core_of(call.app).native());
  if (!position) return call.responder.reject(position.error().message);
  if (!size) return call.responder.reject(size.error().message);
  if (!monitors) return call.responder.reject(monitors.error().message);
  // An outer position of (100, 50) and size 800 by 600 give the middle (500, 350).
  reply(call,
        monitor_at(*monitors, position->x + size->width / 2.0, position->y + size->height / 2.0));
}

void monitor_from_point(CommandCall& call) {
  // Both coordinates are required, x first; a missing one is answered by arg_number.
  std::optional<double> x = arg_number(call, "x");
  if (!x) return;
  std::optional<double> y = arg_number(call, "y");
  if (!y) return;
  reply_result(call, backend::available_monitors(core_of(call.app).native()),
               [&](const std::vector<Monitor>& monitors) { return monitor_at(monitors, *x, *y); });
}

void cursor_position(CommandCall& call) {
  // position_json serves directly as the converter, as it takes a PhysicalPosition by value.
  reply_result(call, backend::cursor_position(core_of(call.app).native()), position_json);
}

// Activities and scenes exist on mobile systems only.
void not_on_this_platform(CommandCall& call) {
  call.responder.reject("not supported on this platform");
}

// What a double click on the title bar does: maximize, or restore a maximized window.
void internal_toggle_maximize(CommandCall& call) {
  WindowEntry* entry = target_window(call);
  if (!entry) return;
  // A window that cannot be resized or maximized is left as it is, and the page still gets null.
  if (!entry->config.resizable || !entry->config.maximizable) return reply(call, nullptr);
  Result<bool> maximized = backend::window_is_maximized(entry->native);
  if (!maximized) return call.responder.reject(maximized.error().message);
  // The maximized state is flipped from what the backend reports now.
  reply_status(call, backend::window_set_maximized(entry->native, !*maximized));
}

// read_native entries pair a backend reader with its converter, read_option entries read the
// configuration, and read_fact entries pick one of the window facts.
constexpr CommandEntry kCommands[] = {
    {"activity_name", not_on_this_platform},
    {"available_monitors", available_monitors},
    {"current_monitor", current_monitor},
    {"cursor_position", cursor_position},
    {"get_all_windows", get_all_windows},
    {"inner_position", inner_position},
    {"inner_size", read_native<backend::window_inner_size, size_json>},
    {"internal_toggle_maximize", internal_toggle_maximize},
    {"is_always_on_top", read_option<&WindowConfig::always_on_top>},
    {"is_closable", read_option<&WindowConfig::closable>},
    {"is_decorated", read_option<&WindowConfig::decorations>},
    {"is_enabled", read_fact<&backend::WindowFacts::enabled>},
    {"is_focused", read_fact<&backend::WindowFacts::focused>},
    {"is_fullscreen", read_fact<&backend::WindowFacts::fullscreen>},
    {"is_maximizable", read_option<&WindowConfig::maximizable>},
    {"is_maximized", read_native<backend::window_is_maximized, as_json<bool>>},
    {"is_minimizable", read_option<&WindowConfig::minimizable>},
    {"is_minimized", read_native<backend::window_is_minimized, as_json<bool>>},
    {"is_resizable", read_option<&WindowConfig::resizable>},
    {"is_visible", read_native<backend::window_is_visible, as_json<bool>>},
    {"monitor_from_point", monitor_from_point},
    {"outer_position", read_native<backend::window_outer_position, position_json>},
    {"outer_size", read_native<backend::window_outer_size, size_json>},
    {"primary_monitor", primary_monitor},
    {"scale_factor", read_native<backend::window_scale_factor, as_json<double>>},
    {"scene_identifier", not_on_this_platform},
    {"theme", theme},
    {"title", read_native<backend::window_title, as_json<std::string>>},
};

}  // namespace

std::span<const CommandEntry> window_commands() {
  return kCommands;
}

}  // namespace appshell
