// The basic URL parser's input cleanup.
#pragma once

#include <string>
#include <string_view>

namespace urlkit {

// Removes leading and trailing C0 control or space, every ASCII tab or newline, and replaces
// invalid UTF-8 by U+FFFD. Returns a view into `input` when trimming was all it took (the
// common case: one pass over the input, 16 bytes at a time), else a view of `scratch`.
std::string_view clean_input(std::string_view input, std::string& scratch);

}  // namespace urlkit
