#include "percent_encoding.h"

#include <urlkit/url.h>

#include "ascii.h"

namespace urlkit {
void append_percent_encoded_byte(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const char encoded[3] = {'%', kHex[byte >> 4], kHex[byte & 0xf]};
  out.append(encoded, 3);
}

// Looks at four bytes per step while there are four.
size_t skip_unencoded(std::string_view input, size_t i, const EncodeSet& set) {
  const size_t n = input.size();
  // The four tests are or-ed as bits, without a branch between them.
  const auto bit = [&](size_t at) { return unsigned{needs_encoding(input[at], set)}; };
  while (i + 4 <= n && !(bit(i) | bit(i + 1) | bit(i + 2) | bit(i + 3))) i += 4;
  while (i < n && !needs_encoding(input[i], set)) ++i;
  return i;
}

namespace {

// Percent-encodes input up to the first byte equal to `stop` (kNoStop: none), copying the runs
// that need no escape in one go; returns where it stopped.
constexpr int kNoStop = -1;
size_t encode_until(std::string& out, std::string_view input, int stop, const EncodeSet& set) {
  size_t run = 0;
  size_t i = skip_unencoded(input, 0, set);
  while (i < input.size() && static_cast<unsigned char>(input[i]) != stop) {
    out.append(input.data() + run, i - run);
    append_percent_encoded_byte(out, static_cast<unsigned char>(input[i]));
    run = i + 1;
    i = skip_unencoded(input, run, set);
  }
  out.append(input.data() + run, i - run);
  return i;
}

}  // namespace

// "UTF-8 percent-encode" a string.
void append_percent_encoded(std::string& out, std::string_view input, const EncodeSet& set) {
  encode_until(out, input, kNoStop, set);
}

size_t append_percent_encoded_until(std::string& out, std::string_view input, char stop,
                                    const EncodeSet& set) {
  return encode_until(out, input, static_cast<unsigned char>(stop), set);
}

namespace {

// Length of the well-formed UTF-8 sequence at `i`, or 0 with `bad` set to the length of the
// maximal subpart to replace by one U+FFFD (the WHATWG UTF-8 decoder's error handling).
size_t utf8_sequence(std::string_view s, size_t i, size_t& bad) {
  const auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = at(i);
  bad = 1;
  if (b0 < 0x80) return 1;
  size_t need;
  unsigned char lo = 0x80, hi = 0xbf;
  if (b0 >= 0xc2 && b0 <= 0xdf) {
    need = 1;
  } else if (b0 >= 0xe0 && b0 <= 0xef) {
    need = 2;
    if (b0 == 0xe0) lo = 0xa0;
    if (b0 == 0xed) hi = 0x9f;
  } else if (b0 >= 0xf0 && b0 <= 0xf4) {
    need = 3;
    if (b0 == 0xf0) lo = 0x90;
    if (b0 == 0xf4) hi = 0x8f;
  } else {
    return 0;
  }
  for (size_t k = 1; k <= need; ++k) {
    if (i + k >= s.size()) return 0;
    const unsigned char b = at(i + k);
    if (b < lo || b > hi) return 0;
    lo = 0x80;
    hi = 0xbf;
    bad = k + 1;
  }
  return need + 1;
}

}  // namespace

bool is_valid_utf8(std::string_view input) {
  size_t i = 0;
  while (i < input.size()) {
    // Fast path over ASCII.
    if (static_cast<unsigned char>(input[i]) < 0x80) {
      ++i;
      continue;
    }
    size_t bad;
    const size_t n = utf8_sequence(input, i, bad);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// "UTF-8 decode without BOM" with replacement, re-encoded as UTF-8.
void append_utf8_lossy(std::string& out, std::string_view input) {
  size_t i = 0;
  while (i < input.size()) {
    size_t bad;
    const size_t n = utf8_sequence(input, i, bad);
    if (n > 0) {
      out.append(input.data() + i, n);
      i += n;
    } else {
      out.append("\xEF\xBF\xBD");
      i += bad;
    }
  }
}

// "Percent-decode" a byte sequence.
std::string percent_decode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (size_t i = 0; i < input.size(); ++i) {
    if (input[i] == '%' && i + 2 < input.size() && ascii::is_hex(input[i + 1]) &&
        ascii::is_hex(input[i + 2])) {
      out.push_back(
          static_cast<char>(ascii::hex_value(input[i + 1]) * 16 + ascii::hex_value(input[i + 2])));
      i += 2;
    } else {
      out.push_back(input[i]);
    }
  }
  return out;
}

std::string utf8_decode_lossy(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  append_utf8_lossy(out, input);
  return out;
}

}  // namespace urlkit
