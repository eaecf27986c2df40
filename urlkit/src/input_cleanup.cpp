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
// cleaned form.
bool is_ascii_without_tab_or_newline(std::string_view input) {
  const char* p = input.data();
  const char* const end = p + input.size();
  for (; end - p >= 16; p += 16) {
    if (flagged_bytes(load_word(p)) | flagged_bytes(load_word(p + 8))) break;
  }
  for (; p != end; ++p) {
    if (static_cast<unsigned char>(*p) >= 0x80 || ascii::is_tab_or_newline(*p)) return false;
  }
  return true;
}

}  // namespace

std::string_view clean_input(std::string_view input, std::string& scratch) {
  while (!input.empty() && ascii::is_c0_or_space(input.front())) input.remove_prefix(1);
  while (!input.empty() && ascii::is_c0_or_space(input.back())) input.remove_suffix(1);
  if (is_ascii_without_tab_or_newline(input)) return input;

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

}  // namespace urlkit
