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

// The index of the first byte from `i` on whose class is not zero, or the input's size. Looks
// at four bytes per step while there are four.
inline size_t skip_zero_class(const Table& table, std::string_view input, size_t i) {
  const size_t n = input.size();
  while (i + 4 <= n && (of(table, input[i]) | of(table, input[i + 1]) | of(table, input[i + 2]) |
                        of(table, input[i + 3])) == 0)
    i += 4;
  while (i < n && of(table, input[i]) == 0) ++i;
  return i;
}

// Scheme flags.
inline constexpr uint8_t kSchemeByte = 1;   // ASCII alphanumeric, "+", "-", "."
inline constexpr uint8_t kSchemeUpper = 2;  // an upper-case letter

// Authority flags: what the authority scan stops at.
inline constexpr uint8_t kAuthorityEnd = 1;   // "/", "?", "#"
inline constexpr uint8_t kBackslash = 2;      // "\": ends the authority of a special URL
inline constexpr uint8_t kAtSign = 4;         // "@": credentials end at the last one
inline constexpr uint8_t kColon = 8;          // ":": password or port
inline constexpr uint8_t kOpenBracket = 16;   // "[": a ":" inside brackets is part of IPv6
inline constexpr uint8_t kCloseBracket = 32;  // "]"
inline constexpr uint8_t kHostCheck = 64;     // any other byte the host parser must look at

// Path flags.
inline constexpr uint8_t kPathEncode = 1;       // in the path percent-encode set
inline constexpr uint8_t kSlash = 2;            // "/"
inline constexpr uint8_t kPathBackslash = 4;    // "\": a segment end in a special URL
inline constexpr uint8_t kQueryOrFragment = 8;  // "?", "#": end the path without state override

namespace detail {
constexpr Table with(Table t, std::string_view bytes, uint8_t flag) {
  for (char c : bytes) t[static_cast<unsigned char>(c)] |= flag;
  return t;
}
constexpr Table scheme_table() {
  Table t{};
  for (int b = 0; b < 256; ++b) {
    if (ascii::is_alnum(char(b)) || b == '+' || b == '-' || b == '.') t[b] = kSchemeByte;
    if (b >= 'A' && b <= 'Z') t[b] |= kSchemeUpper;
  }
  return t;
}
constexpr Table ascii_domain_table() {
  Table t{};
  for (int b = 0; b < 0x80; ++b)
    t[b] = is_forbidden_domain_code_point(char(b)) ? 0 : ascii::to_lower(char(b));
  return t;
}
constexpr Table authority_table() {
  const Table domain = ascii_domain_table();
  Table t{};
  for (int b = 0; b < 256; ++b) t[b] = b != 0 && domain[b] == b ? 0 : kHostCheck;
  t = with(t, "/?#", kAuthorityEnd);
  t = with(t, "\\", kBackslash);
  t = with(t, "@", kAtSign);
  t = with(t, ":", kColon);
  t = with(t, "[", kOpenBracket);
  return with(t, "]", kCloseBracket);
}
constexpr Table path_table() {
  Table t{};
  for (int b = 0; b < 256; ++b) t[b] = kPathSet.contains[b] ? kPathEncode : 0;
  t = with(t, "/", kSlash);
  t = with(t, "\\", kPathBackslash);
  return with(t, "?#", kQueryOrFragment);
}
}  // namespace detail

// Scheme bytes: nonzero for a scheme code point, with kSchemeUpper for the upper-case letters.
// Each scheme byte is lower-cased by setting bit 0x20.
inline constexpr Table kSchemeChar = detail::scheme_table();

// Authority bytes: zero for a lower-case ASCII domain byte (kept as it is by the host parser),
// else the authority flags above; every byte with other flags also has kHostCheck.
inline constexpr Table kAuthority = detail::authority_table();

// ASCII domain bytes: the lower-case form of a byte allowed in an ASCII domain, or 0 for a
// forbidden domain code point, "%" (escapes are decoded on the full host parser's path) and
// non-ASCII bytes.
inline constexpr Table kAsciiDomain = detail::ascii_domain_table();

// Path bytes: zero for a byte copied as it is, else the path flags above.
inline constexpr Table kPath = detail::path_table();

}  // namespace urlkit::byte_class
