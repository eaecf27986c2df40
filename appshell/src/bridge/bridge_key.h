// The page-command key: drawn once per launch, handed to the bridge in the pages' process,
// and compared with the key every call carries.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace appshell {

// ZeroMQ Base-85: each group of 4 bytes, read big-endian, becomes 5 characters, most
// significant first. The length must be a multiple of 4.
std::string z85_encode(std::span<const uint8_t> bytes);

// 16 bytes from the system's random source, Z85-encoded (20 characters). Stops the process
// when the source cannot be read: without a key no call could ever be admitted.
std::string draw_bridge_key();

// Compares in time that depends only on the lengths, so a page cannot find the key a
// character at a time.
bool bridge_keys_equal(std::string_view given, std::string_view expected);

}  // namespace appshell
