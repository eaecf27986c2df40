#include "host.h"

#include "ascii.h"
#include "byte_classes.h"
#include "forbidden_code_points.h"
#include "percent_encoding.h"

namespace urlkit {
namespace {

// "IPv4 number parser". Values are saturated above 2^32 so that huge inputs stay failures
// without overflow.
std::optional<uint64_t> parse_ipv4_number(std::string_view input) {
  if (input.empty()) return std::nullopt;
  int radix = 10;
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  if (input.empty()) return 0;
  constexpr uint64_t kSaturated = uint64_t{1} << 40;
  uint64_t value = 0;
  for (char c : input) {
    int digit;
    if (radix == 16 && ascii::is_hex(c)) {
      digit = ascii::hex_value(c);
    } else if (ascii::is_digit(c) && c - '0' < radix) {
      digit = c - '0';
    } else {
      return std::nullopt;
    }
    value = value * radix + digit;
    if (value > kSaturated) value = kSaturated;
  }
  return value;
}

// "opaque-host parser".
std::optional<HostKind> parse_opaque_host(std::string& out, std::string_view input) {
  for (char c : input)
    if (is_forbidden_host_code_point(c)) return std::nullopt;
  append_percent_encoded(out, input, kC0ControlSet);
  return input.empty() ? HostKind::empty : HostKind::opaque;
}

// The tail of the "host parser" once the domain is ASCII: forbidden code points were already
// rejected by domain to ASCII; a domain that ends in a number must be an IPv4 address.
std::optional<HostKind> finish_domain(std::string& out, std::string_view ascii_domain) {
  if (ends_in_a_number(ascii_domain)) {
    const auto address = parse_ipv4(ascii_domain);
    if (!address) return std::nullopt;
    append_ipv4(out, *address);
    return HostKind::ipv4;
  }
  out.append(ascii_domain);
  return HostKind::domain;
}

// Finishes the fast path once `out` holds the lower-cased ASCII domain from `start` on: an empty
// domain fails, and one that ends in a number must be an IPv4 address.
std::optional<HostKind> finish_ascii_domain(std::string& out, size_t start) {
  const std::string_view domain = std::string_view(out).substr(start);
  if (domain.empty()) return std::nullopt;
  if (!ends_in_a_number(domain)) return HostKind::domain;
  const auto address = parse_ipv4(domain);
  out.resize(start);
  if (!address) return std::nullopt;
  append_ipv4(out, *address);
  return HostKind::ipv4;
}

}  // namespace

bool ends_in_a_number(std::string_view input) {
  if (!input.empty() && input.back() == '.') {
    input.remove_suffix(1);
    if (input.empty()) return false;  // the only part was empty
  }
  // A number ends in a digit, a hex digit, or the "x" of a bare "0x".
  if (input.empty()) return false;
  const char last_char = input.back();
  if (!ascii::is_hex(last_char) && last_char != 'x' && last_char != 'X') return false;
  const size_t dot = input.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? input : input.substr(dot + 1);
  if (last.empty()) return false;
  bool all_digits = true;
  for (char c : last) all_digits = all_digits && ascii::is_digit(c);
  if (all_digits) return true;
  return parse_ipv4_number(last).has_value();
}

std::optional<uint32_t> parse_ipv4(std::string_view input) {
  if (!input.empty() && input.back() == '.' && input.size() > 1) input.remove_suffix(1);
  uint64_t numbers[4];
  size_t count = 0;
  size_t start = 0;
  while (true) {
    const size_t dot = input.find('.', start);
    const std::string_view part =
        input.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (count == 4) return std::nullopt;
    const auto number = parse_ipv4_number(part);
    if (!number) return std::nullopt;
    numbers[count++] = *number;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  for (size_t i = 0; i + 1 < count; ++i)
    if (numbers[i] > 255) return std::nullopt;
  const uint64_t last = numbers[count - 1];
  if (last >= (uint64_t{1} << (8 * (5 - count)))) return std::nullopt;
  uint64_t ipv4 = last;
  for (size_t i = 0; i + 1 < count; ++i) ipv4 += numbers[i] << (8 * (3 - i));
  return static_cast<uint32_t>(ipv4);
}

std::optional<std::array<uint16_t, 8>> parse_ipv6(std::string_view input) {
  std::array<uint16_t, 8> address{};
  int piece = 0;
  int compress = -1;
  size_t p = 0;
  const size_t n = input.size();
  const auto at = [&](size_t i) { return i < n ? input[i] : '\0'; };
  if (at(p) == ':') {
    if (at(p + 1) != ':') return std::nullopt;
    p += 2;
    compress = ++piece;
  }
  while (p < n) {
    if (piece == 8) return std::nullopt;
    if (input[p] == ':') {
      if (compress != -1) return std::nullopt;
      ++p;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    size_t length = 0;
    while (length < 4 && p < n && ascii::is_hex(input[p])) {
      value = value * 16 + ascii::hex_value(input[p]);
      ++p;
      ++length;
    }
    if (at(p) == '.' && p < n) {
      if (length == 0) return std::nullopt;
      p -= length;
      if (piece > 6) return std::nullopt;
      int numbers_seen = 0;
      while (p < n) {
        int ipv4_piece = -1;
        if (numbers_seen > 0) {
          if (input[p] == '.' && numbers_seen < 4) {
            ++p;
          } else {
            return std::nullopt;
          }
        }
        if (!ascii::is_digit(at(p)) || p >= n) return std::nullopt;
        while (p < n && ascii::is_digit(input[p])) {
          const int number = input[p] - '0';
          if (ipv4_piece == -1) {
            ipv4_piece = number;
          } else if (ipv4_piece == 0) {
            return std::nullopt;
          } else {
            ipv4_piece = ipv4_piece * 10 + number;
          }
          if (ipv4_piece > 255) return std::nullopt;
          ++p;
        }
        address[piece] = static_cast<uint16_t>(address[piece] * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    } else if (p < n && input[p] == ':') {
      ++p;
      if (p >= n) return std::nullopt;
    } else if (p < n) {
      return std::nullopt;
    }
    address[piece] = static_cast<uint16_t>(value);
    ++piece;
  }
  if (compress != -1) {
    int swaps = piece - compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return std::nullopt;
  }
  return address;
}

// "IPv4 serializer".
void append_ipv4(std::string& out, uint32_t address) {
  for (int i = 3; i >= 0; --i) {
    ascii::append_decimal(out, (address >> (8 * i)) & 0xff);
    if (i > 0) out.push_back('.');
  }
}

// "IPv6 serializer": the first longest run of two or more zero pieces becomes "::".
void append_ipv6(std::string& out, const std::array<uint16_t, 8>& address) {
  int compress = -1, best = 1;
  for (int i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    int j = i;
    while (j < 8 && address[j] == 0) ++j;
    if (j - i > best) {
      best = j - i;
      compress = i;
    }
    i = j;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  bool ignore0 = false;
  for (int i = 0; i < 8; ++i) {
    if (ignore0 && address[i] == 0) continue;
    ignore0 = false;
    if (compress == i) {
      out.append(i == 0 ? "::" : ":");
      ignore0 = true;
      continue;
    }
    const unsigned v = address[i];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned nibble = (v >> shift) & 0xf;
      if (nibble == 0 && !started && shift != 0) continue;
      started = true;
      out.push_back(kHex[nibble]);
    }
    if (i != 7) out.push_back(':');
  }
}

std::optional<HostKind> parse_plain_host(std::string& out, std::string_view input, bool is_opaque) {
  const size_t start = out.size();
  out.append(input);
  return is_opaque ? HostKind::opaque : finish_ascii_domain(out, start);
}

std::optional<HostKind> parse_host(std::string& out, std::string_view input, bool is_opaque) {
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return std::nullopt;
    const auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return std::nullopt;
    out.push_back('[');
    append_ipv6(out, *address);
    out.push_back(']');
    return HostKind::ipv6;
  }
  if (is_opaque) return parse_opaque_host(out, input);

  // Fast path: an ASCII domain without escapes is its own UTF-8 decoding, and domain to ASCII
  // of an ASCII domain lower-cases it. One pass through kAsciiDomain validates and lower-cases
  // the copy in `out`; it stops at the first byte that is not a plain ASCII domain byte.
  const size_t start = out.size();
  out.append(input);
  char* const copy = out.data() + start;
  size_t i = 0;
  for (; i < input.size(); ++i) {
    const uint8_t lower = byte_class::of(byte_class::kAsciiDomain, copy[i]);
    if (lower == 0) break;
    copy[i] = static_cast<char>(lower);
  }
  if (i == input.size()) return finish_ascii_domain(out, start);
  out.resize(start);
  // A forbidden byte fails an ASCII domain without escapes. With escapes or non-ASCII bytes it
  // may not: a combining mark can join it into another code point ("<" U+0338 is U+226E).
  const std::string_view rest = input.substr(i);
  if (ascii::is_ascii(rest) && rest.find('%') == std::string_view::npos) return std::nullopt;

  const std::string domain = utf8_decode_lossy(percent_decode(input));
  const auto ascii_domain = domain_to_ascii(domain, false);
  if (!ascii_domain) return std::nullopt;
  return finish_domain(out, *ascii_domain);
}

}  // namespace urlkit
