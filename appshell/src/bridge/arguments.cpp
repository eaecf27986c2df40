// The command argument readers, and how they name a value of the wrong type.
#include "appshell/arguments.h"

#include <charconv>
#include <cstdio>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/command_text.h"

namespace appshell {
namespace {

// Shortest digits that read back as the same number, written out without exponent, with ".0"
// added to an integral value: 1.5, 2.0, 18446744073709552000.0.
std::string float_text(double value) {
  // The shortest scientific form gives the fewest round-trip digits. Example: 1.5 gives "1.5e+00",
  // so the digits are "15" with exponent 0 and the text is "1.5". And 0.001 gives "1e-03", so the
  // text is "0." + "00" + "1".
  char buffer[64];
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  // Fallback if to_chars fails: std::to_string's fixed six-decimal form.
  if (ec != std::errc()) return std::to_string(value);
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  std::string out;
  if (text.front() == '-') {
    out += '-';
    text.remove_prefix(1);
  }
  std::size_t e = text.find('e');
  if (e == std::string_view::npos) return out + std::string(text);  // inf, nan
  std::string digits;
  for (char c : text.substr(0, e))
    if (c != '.') digits += c;
  // stoi takes the sign in "+00" or "-03".
  int exponent = std::stoi(std::string(text.substr(e + 1)));
  if (exponent < 0) {
    out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else if (static_cast<std::size_t>(exponent) + 1 >= digits.size()) {
    out += digits + std::string(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0') + ".0";
  } else {
    out += digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
           digits.substr(static_cast<std::size_t>(exponent) + 1);
  }
  return out;
}

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (ch == '\n') {
      out += "\\n";
    } else if (ch == '\r') {
      out += "\\r";
    } else if (ch == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      char escape[10];
      std::snprintf(escape, sizeof escape, "\\u{%x}", c);
      out += escape;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

// The value as the reason of a type error names it.
std::string describe_json_value(const nlohmann::json& value) {
  // A binary value reads as a sequence. A discarded value, which a parsed argument should not
  // hold, falls through to "null".
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case nlohmann::json::value_t::number_unsigned:
      return "integer `" + std::to_string(value.get<uint64_t>()) + "`";
    case nlohmann::json::value_t::number_integer:
      return "integer `" + std::to_string(value.get<int64_t>()) + "`";
    case nlohmann::json::value_t::number_float:
      return "floating point `" + float_text(value.get<double>()) + "`";
    case nlohmann::json::value_t::string:
      return "string " + quoted(value.get<std::string>());
    case nlohmann::json::value_t::array:
    case nlohmann::json::value_t::binary:
      return "sequence";
    case nlohmann::json::value_t::object:
      return "map";
    case nlohmann::json::value_t::discarded:
      break;
  }
  return "null";
}

// The argument, or nullptr once the call is rejected for its absence.
const nlohmann::json* find_arg(const CommandCall& call, const char* name) {
  // Both failures answer the call through reject_arg. A nullptr therefore means the responder has
  // already been used and the caller must not answer again. The returned pointer points into
  // call.body and lives as long as it does.
  std::string command(split_command(call.command).name);
  if (call.body.raw) {
    reject_arg(call, name,
               "command " + command + " expected a value for key " + name +
                   " but the IPC call used a bytes payload");
    return nullptr;
  }
  const nlohmann::json& args = call.body.json.get();
  // Arguments that are not an object (an array, say) are reported the same way as a missing key.
  auto found = args.is_object() ? args.find(name) : args.end();
  if (found == args.end()) {
    reject_arg(call, name, "command " + command + " missing required key " + name);
    return nullptr;
  }
  return &*found;
}

// Example: the string "x" where a number is wanted gives `invalid type: string "x", expected a
// number`.
void reject_type(const CommandCall& call, const char* name, const nlohmann::json& value,
                 const char* wanted) {
  reject_arg(call, name,
             "invalid type: " + describe_json_value(value) + ", expected " + std::string(wanted));
}

}  // namespace

void reject_arg(const CommandCall& call, const char* name, const std::string& reason) {
  std::string command(split_command(call.command).name);
  // Only the command's name goes into the message, not its "plugin:" facility prefix. Example:
  // `invalid args `path` for command `open`: command open missing required key path`.
  call.responder.reject("invalid args `" + std::string(name) + "` for command `" + command +
                        "`: " + reason);
}

// Hands back a copy of the value whatever its type; only absence or a bytes payload rejects.
std::optional<nlohmann::json> arg_value(const CommandCall& call, const char* name) {
  const nlohmann::json* value = find_arg(call, name);
  if (!value) return std::nullopt;
  return *value;
}

std::optional<std::string> arg_string(const CommandCall& call, const char* name) {
  const nlohmann::json* value = find_arg(call, name);
  if (!value) return std::nullopt;
  if (!value->is_string()) {
    reject_type(call, name, *value, "a string");
    return std::nullopt;
  }
  return value->get<std::string>();
}

std::optional<uint64_t> arg_u64(const CommandCall& call, const char* name) {
  const nlohmann::json* value = find_arg(call, name);
  if (!value) return std::nullopt;
  if (value->is_number_integer() && !value->is_number_unsigned()) {
    // A signed integer is negative, or "-0".
    if (value->get<int64_t>() == 0) return 0;
    // Example: -5 is rejected as `invalid value: integer `-5`, expected u64`.
    reject_arg(
        call, name,
        "invalid value: integer `" + std::to_string(value->get<int64_t>()) + "`, expected u64");
    return std::nullopt;
  }
  // A float is rejected even when it is whole: 3.0 is named as `floating point `3.0``.
  if (!value->is_number_unsigned()) {
    reject_type(call, name, *value, "u64");
    return std::nullopt;
  }
  return value->get<uint64_t>();
}

std::optional<double> arg_number(const CommandCall& call, const char* name) {
  const nlohmann::json* value = find_arg(call, name);
  if (!value) return std::nullopt;
  // Integers pass too and are converted to double, so one above 2^53 may come back rounded.
  if (!value->is_number()) {
    reject_type(call, name, *value, "a number");
    return std::nullopt;
  }
  return value->get<double>();
}

std::optional<std::string> arg_optional_string(const CommandCall& call, const char* name,
                                               bool& failed) {
  // `failed` tells a rejected call apart from an absent value. A missing key, a null, a bytes
  // payload or a non-object body all give nothing with `failed` false and send no answer.
  failed = false;
  const nlohmann::json& args = call.body.json.get();
  if (call.body.raw || !args.is_object()) return std::nullopt;
  auto found = args.find(name);
  if (found == args.end() || found->is_null()) return std::nullopt;
  if (!found->is_string()) {
    reject_type(call, name, *found, "a string");
    failed = true;
    return std::nullopt;
  }
  return found->get<std::string>();
}

}  // namespace appshell
