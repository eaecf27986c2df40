#include "input_cleanup.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ascii.h"
#include "percent_encoding.h"

namespace urlkit {
namespace {

constexpr uint64_t kEveryByte = 0x0101010101010101u;
constexpr uint64_t kHighBits = 0x8080808080808080u;

uint64_t load_word(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Nonzero when one of the eight bytes is >= 0x80 or < 0x0e (tab, LF and CR are 0x09, 0x0a and
// 0x0d): the bytes a byte-wise look must decide on. Exact as to "some byte is flagged": a
// borrow can only flag bytes above the lowest byte < 0x0e.
constexpr uint64_t flagged_bytes(uint64_t word) {
  return (word | ((word - kEveryByte * 0x0e) & ~word)) & kHighBits;
}

// True when every byte is ASCII and none is a tab or newline: the input is then its own
// cleaned form. Looks at 16 bytes at a time; the last 8 to 15 as two words that may overlap
// bytes already seen. A flagged word sends the whole input to the exact byte-wise check.
bool is_ascii_without_tab_or_newline(std::string_view input) {
  const char* const p = input.data();
  const size_t n = input.size();
  if (n >= 8) {
    size_t i = 0;
    uint64_t flags = 0;
    for (; i + 16 <= n && flags == 0; i += 16)
      flags = flagged_bytes(load_word(p + i)) | flagged_bytes(load_word(p + i + 8));
    if (flags == 0 && i < n) {
      flags = flagged_bytes(load_word(p + n - 8));
      if (n - i > 8) flags |= flagged_bytes(load_word(p + i));
    }
    if (flags == 0) return true;
  }
  for (const char c : input) {
    if (static_cast<unsigned char>(c) >= 0x80 || ascii::is_tab_or_newline(c)) return false;
  }
  return true;
}

// The uncommon case, out of line so that the common one stays small: copies `input` without
// tab or newline, then with invalid UTF-8 replaced, into `scratch` when either was needed.
[[gnu::noinline]] std::string_view remove_tabs_and_replace_invalid_utf8(std::string_view input,
                                                                        std::string& scratch) {
  const bool has_tab_or_newline =
      std::any_of(input.begin(), input.end(), [](char c) { return ascii::is_tab_or_newline(c); });
  std::string stripped;
  if (has_tab_or_newline) {
    stripped.reserve(input.size());
    for (char c : input)
      if (!ascii::is_tab_or_newline(c)) stripped.push_back(c);
    input = stripped;
  }
  if (is_valid_utf8(input)) {
    if (!has_tab_or_newline) return input;
    scratch = std::move(stripped);
  } else {
    scratch.reserve(input.size() + 16);
    append_utf8_lossy(scratch, input);
  }
  return scratch;
}

}  // namespace

std::string_view clean_input(std::string_view input, std::string& scratch) {
  while (!input.empty() && ascii::is_c0_or_space(input.front())) input.remove_prefix(1);
  while (!input.empty() && ascii::is_c0_or_space(input.back())) input.remove_suffix(1);
  if (is_ascii_without_tab_or_newline(input)) return input;
  return remove_tabs_and_replace_invalid_utf8(input, scratch);
}

}  // namespace urlkit
