// Plain mode of urlkit-cli: one input line (address, optionally a tab and a base address) to
// one compact JSON object with the URL API's getters, or {"failure":true}.
#pragma once

#include <string>
#include <string_view>

std::string describe_url_line(std::string_view line);
