// Loading the web-platform-tests JSON files of tests/data/wpt for the conformance tests.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace urlkit_test {

// Reads tests/data/wpt/<name>. The files hold JavaScript strings, some with lone UTF-16
// surrogates; a JavaScript URL API sees those as U+FFFD (USVString conversion), so they are
// replaced by U+FFFD before parsing the JSON.
nlohmann::json load_wpt(std::string_view name);

// A gtest-safe test name for an entry: its index and the input's ASCII letters and digits.
std::string entry_name(size_t index, std::string_view input);

// The input as printable text for failure messages (non-printable bytes as \xHH).
std::string printable(std::string_view s);

}  // namespace urlkit_test
