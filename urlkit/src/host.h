// The host parser and serialiser.
#pragma once

#include <urlkit/url.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace urlkit {

// "host parser": parses `input` and appends the host serialisation to `out`. Returns the host's
// kind, or nothing on failure (then `out` may hold a partial write the caller discards).
// `is_opaque` is the standard's "isOpaque" (true for non-special URLs).
std::optional<HostKind> parse_host(std::string& out, std::string_view input, bool is_opaque);

// The host parser for a non-empty input of lower-case ASCII domain bytes only (no forbidden
// code point, no "%", no upper case, nothing else to map): the input is its own serialisation
// unless a domain ends in a number.
std::optional<HostKind> parse_plain_host(std::string& out, std::string_view input, bool is_opaque);

// "IPv4 parser" on an ASCII string; nothing on failure.
std::optional<uint32_t> parse_ipv4(std::string_view input);
// "ends in a number checker".
bool ends_in_a_number(std::string_view input);
// "IPv6 parser" on the text between the brackets; nothing on failure.
std::optional<std::array<uint16_t, 8>> parse_ipv6(std::string_view input);

void append_ipv4(std::string& out, uint32_t address);
void append_ipv6(std::string& out, const std::array<uint16_t, 8>& address);

}  // namespace urlkit
