// The built-in webview group: the granted read commands and the web inspector's toggle. Every
// webview fills its own window and bears its label.
#include <string>

#include "core/backend.h"
#include "core/core.h"
#include "facilities/facility_commands.h"

namespace appshell {
namespace {

WindowEntry* calling_window(CommandCall& call) {
  WindowEntry* entry = core_of(call.app).find_window(call.window_label);
  if (!entry || !entry->native) call.responder.reject("webview not found");
  return entry && entry->native ? entry : nullptr;
}

void get_all_webviews(CommandCall& call) {
  nlohmann::json list = nlohmann::json::array();
  for (const std::string& label : call.app.window_labels())
    list.push_back({{"label", label}, {"windowLabel", label}});
  reply(call, list);
}

// The webview fills its window: it sits at the window's content origin.
void webview_position(CommandCall& call) {
  if (calling_window(call)) reply(call, {{"x", 0}, {"y", 0}});
}

void webview_size(CommandCall& call) {
  if (WindowEntry* entry = calling_window(call))
    reply_result(call, backend::window_inner_size(entry->native), [](PhysicalSize size) {
      return nlohmann::json{{"width", size.width}, {"height", size.height}};
    });
}

void internal_toggle_devtools(CommandCall& call) {
  WindowEntry* entry = calling_window(call);
  if (!entry) return;
  reply_status(call, backend::window_toggle_devtools(entry->native));
}

constexpr CommandEntry kCommands[] = {
    {"get_all_webviews", get_all_webviews},
    {"internal_toggle_devtools", internal_toggle_devtools},
    {"webview_position", webview_position},
    {"webview_size", webview_size},
};

}  // namespace

std::span<const CommandEntry> webview_commands() {
  return kCommands;
}

}  // namespace appshell
