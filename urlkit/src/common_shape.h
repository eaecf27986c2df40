// The basic URL parser's straight-line path for the common shape of an absolute address:
//
//   scheme "://" host [":" port] [path] ["?" query] ["#" fragment]
//
// with a lower-case scheme other than "file", a host of lower-case ASCII domain bytes, and a
// path, query and fragment in which nothing is to be encoded, resolved or removed. Such an input
// is its own serialisation, but for the "/" a special URL's empty path gets: one pass over its
// bytes finds every component, and the result is written once (UrlAccess::write_common_shape).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace urlkit {

// What one pass over the input as given (before any cleanup) found. When it is not the whole
// input, the state machine parses it, starting where the pass leaves off: the prefix it vouches
// for holds no byte the input cleanup removes or replaces, so it is the same, at the same place,
// in the cleaned input.
struct CommonShapeScan {
  enum class Reached : uint8_t {
    nothing,    // the state machine starts from the beginning
    scheme,     // a lower-case scheme: the state machine goes on from its ":"
    authority,  // a scheme and "//" followed by a byte the cleanup keeps and that is no slash:
                // the state machine starts at the authority state, after the "//"
    path,       // scheme and authority as they are serialised: the state machine starts at
                // the path start state, at authority_end
    everything  // the input is the common shape
  };
  Reached reached = Reached::nothing;
  bool special = false;
  uint32_t colon = 0;          // the ":" that ends the scheme
  uint32_t host_end = 0;       // host from colon + 3 to host_end
  uint32_t authority_end = 0;  // "/", "?", "#" or the input's end
  uint32_t port = 0;           // the port's value when authority_end > host_end
  uint32_t path_end = 0;       // "?", "#" or the input's end
  uint32_t query_end = 0;      // "#" or the input's end
};

// The pass. Inputs of 4 GiB or more are left to the state machine.
CommonShapeScan scan_common_shape(std::string_view input);

}  // namespace urlkit
