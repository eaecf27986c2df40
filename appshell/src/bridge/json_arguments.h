// A call's arguments as JSON text, read into a value.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace appshell {

// The value of the text, exactly as nlohmann::json::parse gives it for the text with its lone
// surrogates replaced (a discarded value when the text is not JSON), read faster where strings
// are long.
//
// A page's strings are UTF-16 and may hold a surrogate without its other half (a text cut
// inside a character, for one); the engine writes such a unit as a \u escape, which the JSON
// library refuses. Each one is read as U+FFFD, as the engine's own text encoder does, so that
// no call is refused for it.
nlohmann::json parse_json_arguments(std::string_view text);

// The text with the \u escape of every lone surrogate written as \ufffd; everything else as
// it is.
std::string replace_lone_surrogates(std::string_view text);

}  // namespace appshell
