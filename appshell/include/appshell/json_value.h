// A JSON value that the public headers can carry without the JSON library's definitions, so
// that including them stays cheap. Code that reads the value includes <nlohmann/json.hpp>.
#pragma once

#include <memory>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace appshell {

// Immutable once made: copies share one parsed value, across threads too.
class JsonValue {
 public:
  JsonValue() = default;  // null
  explicit JsonValue(nlohmann::json value);
  // The value of a JSON text; a text that is not JSON gives a discarded value.
  static JsonValue parse(std::string_view text);

  const nlohmann::json& get() const;
  const nlohmann::json* operator->() const;

 private:
  std::shared_ptr<const nlohmann::json> value_;
};

}  // namespace appshell
