// What the shell's facilities share to serve page commands (the command tables themselves
// are in appshell/command.h): the built-in groups, and helpers to answer (arguments:
// appshell/arguments.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "appshell/arguments.h"
#include "appshell/command.h"
#include "appshell/result.h"

namespace appshell {

class AppCore;

// The shell's built-in command groups (app, event, image, menu, path, resources, webview,
// window) as facilities that only serve commands. The builder puts them before the registered
// facilities, so the bridge finds them first and needs to know nothing of them.
std::vector<Facility> builtin_groups();

std::span<const CommandEntry> app_commands();
std::span<const CommandEntry> event_commands();
std::span<const CommandEntry> path_commands();
std::span<const CommandEntry> webview_commands();
std::span<const CommandEntry> window_commands();

// Adds a listener of `event` for the calling page, with the callback id of the call's "handler"
// argument; returns the listener's id, or nothing when the argument was rejected.
std::optional<uint64_t> add_page_listener(CommandCall& call, std::string event);

// Replies: compact JSON, non-ASCII written as is.
std::string to_reply(const nlohmann::json& value);
void reply(const CommandCall& call, const nlohmann::json& value);
// The value, or the error's message as the rejection.
template <class T, class Fn>
void reply_result(const CommandCall& call, const Result<T>& result, Fn to_json) {
  if (!result) return call.responder.reject(result.error().message);
  reply(call, to_json(result.value()));
}
// Null when the operation went well, else the error's message as the rejection.
inline void reply_status(const CommandCall& call, const Status& status) {
  if (!status) return call.responder.reject(status.error().message);
  reply(call, nullptr);
}

}  // namespace appshell
