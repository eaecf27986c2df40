/*
 * Converts between the window-state cache and its JSON text. One table of field names and member
 * pointers drives both directions: encoding walks it to write each record's fields in order, and
 * decoding walks it to read a record either by position from an array or by key from an object.
 * Each field is read through std::visit on its member pointer's type, so integer fields get range
 * checks and boolean fields accept only JSON booleans. One bad record anywhere makes the whole
 * decode yield nothing.
 */
#include "facilities/window_state/window_state_file.h"

#include <array>
#include <cstdint>
#include <limits>
#include <variant>

#include <nlohmann/json.hpp>

namespace appshell::window_state {
namespace {

using nlohmann::json;

// The record's fields in file order.
struct Field {
  const char* key;
  std::variant<uint32_t WindowRecord::*, int32_t WindowRecord::*, bool WindowRecord::*> member;
};

// This order is both the written order and the meaning of each position in the array form, so
// reordering it changes how array-form files decode.
constexpr std::array<Field, 10> kFields{{
    {"width", &WindowRecord::width},
    {"height", &WindowRecord::height},
    {"x", &WindowRecord::x},
    {"y", &WindowRecord::y},
    {"prev_x", &WindowRecord::prev_x},
    {"prev_y", &WindowRecord::prev_y},
    {"maximized", &WindowRecord::maximized},
    {"visible", &WindowRecord::visible},
    {"decorated", &WindowRecord::decorated},
    {"fullscreen", &WindowRecord::fullscreen},
}};

// An integer of the field's type: neither a fraction nor a value out of its range.
template <class Int>
bool read_value(const json& value, Int& out) {
  // A parsed non-negative integer is reported as unsigned; for example 3000000000 in the int32_t
  // field "x" exceeds 2147483647 and is refused.
  if (value.is_number_unsigned()) {
    uint64_t number = value.get<uint64_t>();
    if (number > static_cast<uint64_t>(std::numeric_limits<Int>::max())) return false;
    out = static_cast<Int>(number);
    return true;
  }
  // Negative integers land here; -1 in the uint32_t field "width" is below 0 and refused.
  // Fractions fail both checks and reach the final false.
  if (value.is_number_integer()) {
    int64_t number = value.get<int64_t>();
    if (number < static_cast<int64_t>(std::numeric_limits<Int>::min()) ||
        number > static_cast<int64_t>(std::numeric_limits<Int>::max()))
      return false;
    out = static_cast<Int>(number);
    return true;
  }
  return false;
}

// Without this, the generic version would take the numbers 0 and 1 as a bool, since they fit its
// range.
template <>
bool read_value<bool>(const json& value, bool& out) {
  if (!value.is_boolean()) return false;
  out = value.get<bool>();
  return true;
}

bool read_field(const Field& field, const json& value, WindowRecord& record) {
  // The visit instantiates read_value for the member's own type, so a field cannot be read with
  // the wrong range.
  return std::visit([&](auto member) { return read_value(value, record.*member); }, field.member);
}

json field_value(const Field& field, const WindowRecord& record) {
  return std::visit([&](auto member) { return json(record.*member); }, field.member);
}

std::string json_text(const json& value) {
  // Indent -1 gives one compact line; invalid UTF-8 in a label is replaced rather than thrown.
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<WindowRecord> decode_record(const json& value) {
  WindowRecord record;
  if (value.is_array()) {
    // The array form needs exactly ten values, none skipped and none extra.
    if (value.size() != kFields.size()) return std::nullopt;
    for (std::size_t i = 0; i < kFields.size(); ++i)
      if (!read_field(kFields[i], value[i], record)) return std::nullopt;
    return record;
  }
  if (!value.is_object()) return std::nullopt;
  for (const Field& field : kFields) {
    // Only the ten known keys are looked up, so extra keys are ignored, but a missing one fails
    // the record.
    auto found = value.find(field.key);
    if (found == value.end() || !read_field(field, *found, record)) return std::nullopt;
  }
  return record;
}

}  // namespace

bool is_default_record(const WindowRecord& record) {
  return record == WindowRecord{};
}

std::string encode_window_state(const WindowStateCache& cache) {
  if (cache.empty()) return "{}";
  std::string text = "{";
  // Counts down so the last record gets no comma; with two labels the first closing brace is
  // followed by a comma and the second is not.
  std::size_t members_left = cache.size();
  for (const auto& [label, record] : cache) {
    text += "\n  " + json_text(label) + ": {";
    for (std::size_t i = 0; i < kFields.size(); ++i) {
      text +=
          "\n    " + json_text(kFields[i].key) + ": " + json_text(field_value(kFields[i], record));
      if (i + 1 < kFields.size()) text += ',';
    }
    text += "\n  }";
    if (--members_left > 0) text += ',';
  }
  text += "\n}";
  return text;
}

std::optional<WindowStateCache> decode_window_state(std::string_view text) {
  // With exceptions off, a syntax error yields a discarded value instead of throwing.
  json document = json::parse(text.begin(), text.end(), nullptr, false);
  if (document.is_discarded() || !document.is_object()) return std::nullopt;
  WindowStateCache cache;
  for (const auto& [label, value] : document.items()) {
    std::optional<WindowRecord> record = decode_record(value);
    if (!record) return std::nullopt;
    cache[label] = *record;
  }
  return cache;
}

}  // namespace appshell::window_state
