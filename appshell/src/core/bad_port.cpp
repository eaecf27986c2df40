#include "core/bad_port.h"

#include <algorithm>
#include <array>
#include <optional>

namespace appshell {
namespace {

// Sorted, for a binary search.
constexpr auto kBadPorts = std::to_array<uint16_t>(
    {0,    1,    7,    9,    11,   13,   15,   17,   19,   20,   21,   22,   23,   25,
     37,   42,   43,   53,   69,   77,   79,   87,   95,   101,  102,  103,  104,  109,
     110,  111,  113,  115,  117,  119,  123,  135,  137,  139,  143,  161,  179,  389,
     427,  465,  512,  513,  514,  515,  526,  530,  531,  532,  540,  548,  554,  556,
     563,  587,  601,  636,  989,  990,  993,  995,  1719, 1720, 1723, 2049, 3659, 4045,
     4190, 5060, 5061, 6000, 6566, 6665, 6666, 6667, 6668, 6669, 6679, 6697, 10080});

}  // namespace

// Looks a port up in a fixed table of bad ports and tells whether an http or https address names
// one.
bool is_bad_port(uint16_t port) {
  // binary_search needs the table sorted ascending; a port added out of order can make lookups
  // miss it.
  return std::binary_search(kBadPorts.begin(), kBadPorts.end(), port);
}

bool is_blocked_due_to_bad_port(const urlkit::Url& url) {
  // Any other scheme is never blocked here, whatever its port.
  if (url.scheme() != "http" && url.scheme() != "https") return false;
  std::optional<uint16_t> port = url.port_number();
  return port && is_bad_port(*port);
}

}  // namespace appshell
