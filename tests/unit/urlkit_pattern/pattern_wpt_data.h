// Loading the web-platform-tests URL pattern data.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "urlkit/url_pattern.h"

namespace urlkit::pattern_test {

// Reads a data file of tests/data/wpt. The files hold lone UTF-16 surrogates (\ud83d alone),
// which a USVString turns into U+FFFD; they are replaced the same way before parsing.
nlohmann::json load_wpt_json(const std::string& file_name);

// A JSON dictionary as a URLPatternInit ("baseURL" is base_url).
UrlPatternInit init_from_json(const nlohmann::json& object);

}  // namespace urlkit::pattern_test
