#include "path_state.h"

#include "ascii.h"
#include "percent_encoding.h"

namespace urlkit {
namespace {

// "single-dot URL path segment".
bool is_single_dot(std::string_view s) {
  return s == "." || ascii::equals_ignore_case(s, "%2e");
}

// "double-dot URL path segment".
bool is_double_dot(std::string_view s) {
  return s == ".." || ascii::equals_ignore_case(s, ".%2e") ||
         ascii::equals_ignore_case(s, "%2e.") || ascii::equals_ignore_case(s, "%2e%2e");
}

}  // namespace

bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && ascii::is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && ascii::is_alpha(s[0]) && s[1] == ':';
}

bool starts_with_windows_drive_letter(std::string_view s) {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  if (s.size() == 2) return true;
  const char c = s[2];
  return c == '/' || c == '\\' || c == '?' || c == '#';
}

void shorten_path(std::string& out, size_t path_start, bool is_file) {
  const std::string_view path = std::string_view(out).substr(path_start);
  // A file URL keeps a lone drive letter ("file:///C:/.." stays at C:).
  if (is_file && path.size() == 3 && is_normalized_windows_drive_letter(path.substr(1))) return;
  const size_t last = path.rfind('/');
  if (last != std::string_view::npos) out.resize(path_start + last);
}

size_t run_path_state(std::string& out, size_t path_start, std::string_view input, size_t p,
                      bool special, bool is_file, bool state_override) {
  const size_t n = input.size();
  while (true) {
    size_t e = p;
    while (e < n) {
      const char c = input[e];
      if (c == '/' || (special && c == '\\') || (!state_override && (c == '?' || c == '#'))) break;
      ++e;
    }
    const std::string_view segment = input.substr(p, e - p);
    const bool slash_follows = e < n && (input[e] == '/' || (special && input[e] == '\\'));
    if (is_double_dot(segment)) {
      shorten_path(out, path_start, is_file);
      if (!slash_follows) out.push_back('/');
    } else if (is_single_dot(segment)) {
      if (!slash_follows) out.push_back('/');
    } else {
      const bool path_was_empty = out.size() == path_start;
      out.push_back('/');
      const size_t segment_start = out.size();
      append_percent_encoded(out, segment, kPathSet);
      // Windows drive letter quirk: "file:///C|/x" becomes "file:///C:/x".
      if (is_file && path_was_empty &&
          is_windows_drive_letter(std::string_view(out).substr(segment_start)))
        out[segment_start + 1] = ':';
    }
    if (!slash_follows) return e;
    p = e + 1;
  }
}

}  // namespace urlkit
