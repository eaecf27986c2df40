/*
 * Makes and checks the per-launch key that every page call must carry. draw_bridge_key reads 16
 * bytes from getrandom and turns them into 20 characters through z85_encode. bridge_keys_equal
 * compares a call's key with the stored one, visiting every character whatever it finds.
 */
#include "bridge/bridge_key.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "appshell/app.h"

namespace appshell {
namespace {

constexpr std::string_view kZ85Alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
constexpr size_t kKeyBytes = 16;

}  // namespace

std::string z85_encode(std::span<const uint8_t> bytes) {
  // Callers never send a partial group: the one caller here always passes 16 bytes.
  if (bytes.size() % 4 != 0) fatal("z85: the input is not a multiple of 4 bytes");
  std::string text;
  text.reserve(bytes.size() / 4 * 5);
  for (size_t i = 0; i < bytes.size(); i += 4) {
    uint32_t value = uint32_t{bytes[i]} << 24 | uint32_t{bytes[i + 1]} << 16 |
                     uint32_t{bytes[i + 2]} << 8 | uint32_t{bytes[i + 3]};
    char group[5];
    // Filled from the right, since each step takes the least significant base-85 digit. A group of
    // four zero bytes gives "00000".
    for (int k = 4; k >= 0; --k) {
      group[k] = kZ85Alphabet[value % 85];
      value /= 85;
    }
    text.append(group, 5);
  }
  return text;
}

std::string draw_bridge_key() {
  std::array<uint8_t, kKeyBytes> bytes{};
  size_t filled = 0;
  while (filled < bytes.size()) {
    // getrandom may return fewer bytes than asked for, so the loop keeps filling from `filled`.
    ssize_t n = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    // A signal before any bytes were read is retried, not treated as a failure.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fatal(std::string("cannot draw the page-command key: ") + std::strerror(errno));
    filled += static_cast<size_t>(n);
  }
  return z85_encode(bytes);
}

bool bridge_keys_equal(std::string_view given, std::string_view expected) {
  // The lengths are not secret (every key has 20 characters); the contents are.
  if (expected.empty() || given.size() != expected.size()) return false;
  unsigned char diff = 0;
  // Every byte pair is folded into `diff` without an early exit, so the time does not show where
  // the first difference lies.
  for (size_t i = 0; i < given.size(); ++i)
    diff |= static_cast<unsigned char>(given[i] ^ expected[i]);
  return diff == 0;
}

}  // namespace appshell
