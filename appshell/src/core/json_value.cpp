/*
 * Holds a JSON document behind a shared pointer to const, so copies share one parsed value and
 * none can change it. A JsonValue without a document reads as JSON null.
 */
#include "appshell/json_value.h"

#include <nlohmann/json.hpp>

namespace appshell {

JsonValue::JsonValue(nlohmann::json value)
    : value_(std::make_shared<const nlohmann::json>(std::move(value))) {}

// Parsing never throws here: with exceptions off, text that fails to parse gives nlohmann's
// discarded value, and that is what gets stored.
JsonValue JsonValue::parse(std::string_view text) {
  return JsonValue(nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false));
}

const nlohmann::json& JsonValue::get() const {
  static const nlohmann::json null_value;
  return value_ ? *value_ : null_value;
}

const nlohmann::json* JsonValue::operator->() const {
  return &get();
}

}  // namespace appshell
