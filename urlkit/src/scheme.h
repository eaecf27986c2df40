// The special schemes and their default ports.
#pragma once

#include <cstdint>
#include <string_view>

namespace urlkit {

enum class SchemeKind : uint8_t { not_special, http, https, ws, wss, ftp, file };

// Kind of a scheme as the URL records it (lower case).
constexpr SchemeKind scheme_kind(std::string_view scheme) {
  switch (scheme.size()) {
    case 2:
      return scheme == "ws" ? SchemeKind::ws : SchemeKind::not_special;
    case 3:
      return scheme == "wss"   ? SchemeKind::wss
             : scheme == "ftp" ? SchemeKind::ftp
                               : SchemeKind::not_special;
    case 4:
      return scheme == "http"   ? SchemeKind::http
             : scheme == "file" ? SchemeKind::file
                                : SchemeKind::not_special;
    case 5:
      return scheme == "https" ? SchemeKind::https : SchemeKind::not_special;
    default:
      return SchemeKind::not_special;
  }
}

// The scheme's default port, or -1 when it has none.
constexpr int default_port_of(SchemeKind kind) {
  switch (kind) {
    case SchemeKind::http:
    case SchemeKind::ws:
      return 80;
    case SchemeKind::https:
    case SchemeKind::wss:
      return 443;
    case SchemeKind::ftp:
      return 21;
    default:
      return -1;
  }
}

}  // namespace urlkit
