// --pattern mode of urlkit-cli: a compiled URL pattern answers input lines (an address,
// optionally a tab and a base address) with {"match":true} or {"match":false}.
#pragma once

#include <string>
#include <string_view>

#include "urlkit/url_pattern.h"

std::string match_pattern_line(const urlkit::UrlPattern& pattern, std::string_view line);
