// Loading the web-platform-tests JSON files of tests/data/wpt for the conformance tests.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace urlkit_test {

// Reads tests/data/wpt/<name>. The files hold JavaScript strings, some with lone UTF-16
// surrogates; a JavaScript URL API sees those as U+FFFD (USVString conversion), so they are
// replaced by U+FFFD before parsing the JSON.
nlohmann::json load_wpt(std::string_view name);

// A gtest-safe test name for an entry: its index and the input's ASCII letters and digits.
std::string entry_name(size_t index, std::string_view input);

// The input as printable text for failure messages (non-printable bytes as \xHH).
std::string printable(std::string_view s);

// One case of a data file whose cases are objects keyed by "input": the file, the case's index
// in it and the case itself.
struct InputEntry {
  std::string file;
  size_t index;
  nlohmann::json data;
};

// Failure messages name the case by file, index and input.
void PrintTo(const InputEntry& e, std::ostream* os);

// The object cases of tests/data/wpt/<file>; the strings between them are comments.
std::vector<InputEntry> load_input_entries(const char* file);

// The test name of a case from a single file: its index there and its input.
std::string input_entry_name(const ::testing::TestParamInfo<InputEntry>& info);

}  // namespace urlkit_test
