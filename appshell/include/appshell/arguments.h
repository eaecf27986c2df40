// Reading a page command's arguments. A reader that cannot give the argument answers the page
// with a rejection and returns nothing; the command then stops. Every rejection reads
// "invalid args `" + name + "` for command `" + the command's name + "`: " + the reason, the
// reason being one of:
// - "command C missing required key N": the argument is absent, or the arguments are not a
//   JSON object;
// - "command C expected a value for key N but the IPC call used a bytes payload";
// - "invalid type: " + the value found + ", expected " + the type wanted, the value described as
//   `null`, "boolean `true`", "integer `5`", "floating point `1.5`", "string \"x\"",
//   "sequence" or "map";
// - for an unsigned integer given a negative one: "invalid value: integer `-1`, expected u64".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "appshell/command.h"

namespace appshell {

std::optional<std::string> arg_string(const CommandCall& call, const char* name);
// An unsigned 64-bit integer ("u64"); -0 reads as 0.
std::optional<uint64_t> arg_u64(const CommandCall& call, const char* name);
// Any JSON number ("a number").
std::optional<double> arg_number(const CommandCall& call, const char* name);
// A string that may be left out: absent or null gives nothing with `failed` false; a value of
// another type is rejected, with `failed` true.
std::optional<std::string> arg_optional_string(const CommandCall& call, const char* name,
                                               bool& failed);
// The value as the page sent it, for the command's own checks (include <nlohmann/json.hpp>).
std::optional<nlohmann::json> arg_value(const CommandCall& call, const char* name);
// Rejects the call with the frame above around `reason`.
void reject_arg(const CommandCall& call, const char* name, const std::string& reason);

}  // namespace appshell
