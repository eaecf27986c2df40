#include "journal/commands.h"

#include <optional>

#include "appshell/app.h"

namespace kirva_desktop_lib::journal {

namespace {

enum class Wanted { string, u64 };

// Reads one argument; on failure answers the page with the reason and returns nothing.
std::optional<nlohmann::json> read_argument(const appshell::CommandCall& call, const char* name,
                                            Wanted wanted) {
  auto reject = [&](const std::string& reason) {
    call.responder.reject("invalid args `" + std::string(name) + "` for command `" + call.command +
                          "`: " + reason);
    return std::nullopt;
  };
  if (call.body.raw)
    return reject("command " + call.command + " expected a value for key " + name +
                  " but the IPC call used a bytes payload");
  const nlohmann::json& args = call.body.json;
  if (!args.is_object() || !args.contains(name))
    return reject("command " + call.command + " missing required key " + name);
  const nlohmann::json& value = args.at(name);
  if (wanted == Wanted::string) {
    if (!value.is_string())
      return reject("invalid type: " + describe_json_value(value) + ", expected a string");
  } else if (value.is_number_integer() && !value.is_number_unsigned()) {
    if (value.get<int64_t>() == 0) return nlohmann::json(uint64_t{0});  // "-0"
    return reject("invalid value: integer `" + std::to_string(value.get<int64_t>()) +
                  "`, expected u64");
  } else if (!value.is_number_unsigned()) {
    return reject("invalid type: " + describe_json_value(value) + ", expected u64");
  }
  return value;
}

}  // namespace

bool handle_command(appshell::CommandCall& call) {
  const std::string& name = call.command;
  if (name != "debug_log" && name != "debug_read" && name != "debug_clear") return false;

  Journal* journal = call.app ? call.app->try_state<Journal>() : nullptr;
  if (!journal) {
    call.responder.reject("state not managed for field `journal` on command `" + name +
                          "`. You must call `.manage()` before using this command");
    return true;
  }

  if (name == "debug_log") {
    auto kind = read_argument(call, "kind", Wanted::string);
    if (!kind) return true;
    auto detail = read_argument(call, "detail", Wanted::string);
    if (!detail) return true;
    append_entry(*journal, kind->get_ref<const std::string&>(),
                 detail->get_ref<const std::string&>());
    call.responder.resolve("null");
  } else if (name == "debug_read") {
    auto after = read_argument(call, "after", Wanted::u64);
    if (!after) return true;
    // The reply's text is handed on as it is: the bridge gives its buffer to the engine.
    call.responder.resolve(read_entries_json(*journal, after->get<uint64_t>()));
  } else {
    clear_entries(*journal);
    call.responder.resolve("null");
  }
  return true;
}

}  // namespace kirva_desktop_lib::journal
