// Code point helpers shared by the URL pattern tokenizer, parser and regular expression
// translation. Pattern text arrives as bytes; invalid UTF-8 becomes U+FFFD, as a USVString would.
#pragma once

#include <string>
#include <string_view>

namespace urlkit::pattern_detail {

std::u32string decode_utf8(std::string_view input);
void append_utf8(std::string& out, char32_t code_point);
std::string encode_utf8(std::u32string_view input);

// "Is a valid name code point": IdentifierStart for the first code point, IdentifierPart after.
bool is_valid_name_code_point(char32_t code_point, bool first);

inline bool is_ascii(char32_t c) {
  return c < 0x80;
}
inline bool is_ascii_digit(char32_t c) {
  return c >= '0' && c <= '9';
}
inline bool is_ascii_hex_digit(char32_t c) {
  return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
inline bool is_ascii_alpha(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace urlkit::pattern_detail
