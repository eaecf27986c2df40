// The code points a host or a domain may not contain. Both sets are ASCII, so a UTF-8 byte
// >= 0x80 is never forbidden.
#pragma once

namespace urlkit {

// "forbidden host code point".
constexpr bool is_forbidden_host_code_point(char c) {
  switch (c) {
    case '\0':
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

// "forbidden domain code point": a forbidden host code point, a C0 control, "%" or U+007F.
constexpr bool is_forbidden_domain_code_point(char c) {
  const auto b = static_cast<unsigned char>(c);
  return is_forbidden_host_code_point(c) || b <= 0x1f || c == '%' || b == 0x7f;
}

}  // namespace urlkit
