// The ports a web engine never connects to for a page: services whose protocols a page could
// abuse with a crafted request (mail, FTP, IRC, SIP...). An address on one of them is refused
// before any connection, whatever listens there.
#pragma once

#include <cstdint>

#include "urlkit/url.h"

namespace appshell {

// Fetch's "bad port": a port listed in its table of bad ports.
bool is_bad_port(uint16_t port);

// Fetch's "should request be blocked due to a bad port" for an address: an http or https
// address whose port is a bad port. An address without a port (the scheme's default) is never
// blocked.
bool is_blocked_due_to_bad_port(const urlkit::Url& url);

}  // namespace appshell
