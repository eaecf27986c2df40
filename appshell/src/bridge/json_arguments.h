// A call's arguments as JSON text, read into a value.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace appshell {

// The value of the text, exactly as nlohmann::json::parse gives it (a discarded value when the
// text is not JSON), read faster where strings are long.
nlohmann::json parse_json_arguments(std::string_view text);

}  // namespace appshell
