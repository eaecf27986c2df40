// 256-entry byte tables for the parser's hot loops: one load per byte tells whether the byte is
// an ordinary one for the component being scanned or needs a closer look.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "ascii.h"
#include "forbidden_code_points.h"
#include "percent_encoding.h"

namespace urlkit::byte_class {

using Table = std::array<uint8_t, 256>;

constexpr uint8_t of(const Table& table, char c) {
  return table[static_cast<unsigned char>(c)];
}

namespace detail {
constexpr Table with(Table t, std::string_view bytes, uint8_t flag) {
  for (char c : bytes) t[static_cast<unsigned char>(c)] |= flag;
  return t;
}
constexpr Table scheme_table() {
  Table t{};
  for (int b = 0; b < 256; ++b) t[b] = ascii::is_alnum(char(b)) || b == '+' || b == '-' || b == '.';
  return t;
}
constexpr Table domain_table() {
  Table t{};
  for (int b = 0; b < 0x80; ++b)
    t[b] = is_forbidden_domain_code_point(char(b)) ? 0 : ascii::to_lower(char(b));
  return t;
}
constexpr Table path_table() {
  Table t{};
  for (int b = 0; b < 256; ++b) t[b] = kPathSet.contains[b] ? 1 : 0;  // kPathEncode
  return with(with(with(t, "/", 2), "\\", 4), "?#", 8);
}
}  // namespace detail

// Scheme code points after the first: ASCII alphanumeric, "+", "-" and ".". Nonzero when allowed.
inline constexpr Table kSchemeChar = detail::scheme_table();

// Authority bytes: everything the authority scan stops at. Zero for all other bytes.
inline constexpr uint8_t kAuthorityEnd = 1;   // "/", "?", "#"
inline constexpr uint8_t kBackslash = 2;      // "\": ends the authority of a special URL
inline constexpr uint8_t kAtSign = 4;         // "@": credentials end at the last one
inline constexpr uint8_t kColon = 8;          // ":": password or port
inline constexpr uint8_t kOpenBracket = 16;   // "[": a ":" inside brackets is part of IPv6
inline constexpr uint8_t kCloseBracket = 32;  // "]"
inline constexpr Table kAuthority = detail::with(
    detail::with(detail::with(detail::with(detail::with(detail::with(Table{}, "/?#", kAuthorityEnd),
                                                        "\\", kBackslash),
                                           "@", kAtSign),
                              ":", kColon),
                 "[", kOpenBracket),
    "]", kCloseBracket);

// ASCII domain bytes: the lower-case form of a byte allowed in an ASCII domain, or 0 for a
// forbidden domain code point, "%" (escapes are decoded on the full host parser's path) and
// non-ASCII bytes.
inline constexpr Table kAsciiDomain = detail::domain_table();

// Path bytes.
inline constexpr uint8_t kPathEncode = 1;       // in the path percent-encode set
inline constexpr uint8_t kSlash = 2;            // "/"
inline constexpr uint8_t kPathBackslash = 4;    // "\": a segment end in a special URL
inline constexpr uint8_t kQueryOrFragment = 8;  // "?" and "#": end the path without state override
inline constexpr Table kPath = detail::path_table();

}  // namespace urlkit::byte_class
