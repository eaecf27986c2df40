// Percent-encode sets and the encoders/decoders built on them.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace urlkit {

// A percent-encode set: one flag per byte. Bytes >= 0x80 (parts of a UTF-8 sequence) are in
// every set, so encoding byte by byte is the same as "UTF-8 percent-encode" per code point.
struct EncodeSet {
  std::array<bool, 256> contains{};
};

namespace detail {
constexpr EncodeSet c0_control_set() {
  EncodeSet s;
  for (int b = 0; b < 256; ++b) s.contains[b] = b < 0x20 || b > 0x7e;
  return s;
}
constexpr EncodeSet with(EncodeSet s, std::string_view extra) {
  for (char c : extra) s.contains[static_cast<unsigned char>(c)] = true;
  return s;
}
}  // namespace detail

// The percent-encode sets of the URL standard, each built on the one before as it defines them.
inline constexpr EncodeSet kC0ControlSet = detail::c0_control_set();
inline constexpr EncodeSet kFragmentSet = detail::with(kC0ControlSet, " \"<>`");
inline constexpr EncodeSet kQuerySet = detail::with(kC0ControlSet, " \"#<>");
inline constexpr EncodeSet kSpecialQuerySet = detail::with(kQuerySet, "'");
inline constexpr EncodeSet kPathSet = detail::with(kQuerySet, "?^`{}");
inline constexpr EncodeSet kUserinfoSet = detail::with(kPathSet, "/:;=@[\\]|");
inline constexpr EncodeSet kComponentSet = detail::with(kUserinfoSet, "$%&+,");
inline constexpr EncodeSet kFormUrlencodedSet = detail::with(kComponentSet, "!'()~");

inline bool needs_encoding(char c, const EncodeSet& set) {
  return set.contains[static_cast<unsigned char>(c)];
}

// The index of the first byte from `i` on that is in `set`, or the input's size.
size_t skip_unencoded(std::string_view input, size_t i, const EncodeSet& set);

// "UTF-8 percent-encode" every code point of `input` (already UTF-8) and append to `out`.
void append_percent_encoded(std::string& out, std::string_view input, const EncodeSet& set);
// The same up to the first `stop` byte, which must be in `set`; returns its index (or the
// input's size when there is none). One pass: the query stops at "#" this way.
size_t append_percent_encoded_until(std::string& out, std::string_view input, char stop,
                                    const EncodeSet& set);
void append_percent_encoded_byte(std::string& out, unsigned char byte);

// True when `input` is well-formed UTF-8 (no surrogates, no overlongs, at most U+10FFFF).
bool is_valid_utf8(std::string_view input);
// Appends `input` with each maximal invalid subsequence replaced by U+FFFD ("UTF-8 decode
// without BOM" followed by UTF-8 encode).
void append_utf8_lossy(std::string& out, std::string_view input);

}  // namespace urlkit
