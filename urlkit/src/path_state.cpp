#include "path_state.h"

#include "ascii.h"
#include "byte_classes.h"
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

// Only a segment of one to six bytes that starts with "." or "%" can be a dot segment.
bool may_be_dot_segment(std::string_view s) {
  return !s.empty() && s.size() <= 6 && (s[0] == '.' || s[0] == '%');
}

struct Segment {
  size_t end;           // index of the byte that ends the segment, or the input's size
  bool needs_encoding;  // some byte is in the path percent-encode set
};

// Scans the segment that starts at `p` up to the first byte whose path class has one of the
// `ends` flags.
Segment scan_segment(std::string_view input, size_t p, uint8_t ends) {
  using byte_class::kPath;
  const size_t n = input.size();
  bool needs_encoding = false;
  while (true) {
    p = byte_class::skip_zero_class(kPath, input, p);
    if (p == n) return {p, needs_encoding};
    const uint8_t cls = byte_class::of(kPath, input[p]);
    if (cls & ends) return {p, needs_encoding};
    needs_encoding = needs_encoding || (cls & byte_class::kPathEncode) != 0;
    ++p;
  }
}

// Appends "/" and input[begin, end): with the input's own "/" when one precedes `begin`.
void append_with_slash(std::string& out, std::string_view input, size_t begin, size_t end) {
  if (begin > 0 && input[begin - 1] == '/') {
    out.append(input.data() + begin - 1, end - begin + 1);
  } else {
    out.push_back('/');
    out.append(input.data() + begin, end - begin);
  }
}

// The common case: when the path from `p` to its end is plain segments separated by "/" (no
// segment that starts with "." or "%", nothing to encode, no backslash), returns where it ends,
// else kNotPlain. Stops at "?" and "#" unless `state_override`.
constexpr size_t kNotPlain = std::string_view::npos;
size_t plain_path_end(std::string_view input, size_t p, bool state_override) {
  const size_t n = input.size();
  while (true) {
    if (p < n && (input[p] == '.' || input[p] == '%')) return kNotPlain;
    p = byte_class::skip_zero_class(byte_class::kPath, input, p);
    if (p == n) return p;
    if (input[p] == '/') {
      ++p;
      continue;
    }
    const bool ends_path =
        byte_class::of(byte_class::kPath, input[p]) & byte_class::kQueryOrFragment;
    return ends_path && !state_override ? p : kNotPlain;
  }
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
  const uint8_t ends = byte_class::kSlash | (special ? byte_class::kPathBackslash : 0) |
                       (state_override ? 0 : byte_class::kQueryOrFragment);
  if (!is_file) {
    const size_t end = plain_path_end(input, p, state_override);
    if (end != kNotPlain) {
      append_with_slash(out, input, p, end);
      return end;
    }
  }
  // Segment by segment.
  const size_t n = input.size();
  while (true) {
    const Segment scan = scan_segment(input, p, ends);
    const size_t e = scan.end;
    const std::string_view segment = input.substr(p, e - p);
    const bool slash_follows = e < n && (input[e] == '/' || (special && input[e] == '\\'));
    if (may_be_dot_segment(segment) && is_double_dot(segment)) {
      shorten_path(out, path_start, is_file);
      if (!slash_follows) out.push_back('/');
    } else if (may_be_dot_segment(segment) && is_single_dot(segment)) {
      if (!slash_follows) out.push_back('/');
    } else {
      const bool path_was_empty = out.size() == path_start;
      out.push_back('/');
      const size_t segment_start = out.size();
      if (scan.needs_encoding) {
        append_percent_encoded(out, segment, kPathSet);
      } else {
        out.append(segment);
      }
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
