// The path-related parts of the basic URL parser, shared by the parser and the pathname setter.
// A path lives in `out` from `path_start` on, serialised as "/" before each segment.
#pragma once

#include <string>
#include <string_view>

namespace urlkit {

// "Windows drive letter": an ASCII alpha followed by ":" or "|".
bool is_windows_drive_letter(std::string_view s);
// "normalized Windows drive letter": an ASCII alpha followed by ":".
bool is_normalized_windows_drive_letter(std::string_view s);
// "starts with a Windows drive letter".
bool starts_with_windows_drive_letter(std::string_view s);

// "shorten a URL's path".
void shorten_path(std::string& out, size_t path_start, bool is_file);

// The "path state" from `input[p]` on. Without state override it stops before "?" or "#" and
// returns that position; otherwise (and at the end) it returns input.size().
size_t run_path_state(std::string& out, size_t path_start, std::string_view input, size_t p,
                      bool special, bool is_file, bool state_override);

}  // namespace urlkit
