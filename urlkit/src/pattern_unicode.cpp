/*
 * Converts pattern text between UTF-8 bytes and UTF-32 code points, and tests whether a code point
 * may appear in a pattern group name. Decoding uses ICU's iteration macro. Encoding is
 * hand-written. The name test asks ICU for the Unicode identifier properties.
 */
#include "pattern_unicode.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace urlkit::pattern_detail {

// Reserves one code point per input byte, which is an upper bound because every sequence takes at
// least one byte.
std::u32string decode_utf8(std::string_view input) {
  std::u32string out;
  out.reserve(input.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(input.data());
  const int32_t length = static_cast<int32_t>(input.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    // Advances i past one sequence. An ill-formed sequence yields U+FFFD instead of failing, so
    // decoding never errors.
    U8_NEXT_OR_FFFD(bytes, i, length, c);
    out.push_back(static_cast<char32_t>(c));
  }
  return out;
}

// The value range picks the byte count. For example, U+00E9 is below 0x800, so it becomes 0xC0|3 =
// 0xC3 and then 0x80|0x29 = 0xA9.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string encode_utf8(std::u32string_view input) {
  std::string out;
  out.reserve(input.size());
  for (char32_t c : input) append_utf8(out, c);
  return out;
}

bool is_valid_name_code_point(char32_t c, bool first) {
  // ECMAScript IdentifierStartChar / IdentifierPartChar.
  if (c == '$') return true;
  if (first) return c == '_' || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ID_START);
  // U+200C and U+200D are zero-width joiners, which are allowed after the first code point even
  // though they are not ID_Continue.
  if (c == 0x200C || c == 0x200D) return true;
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ID_CONTINUE);
}

}  // namespace urlkit::pattern_detail
