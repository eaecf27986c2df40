// The embedded pages: a read-only table from page key ("/journal.html") to Brotli-compressed
// bytes, decompressed each time a page is served.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace appshell {

struct EmbeddedAsset {
  std::string_view key;
  std::span<const uint8_t> brotli;
};

struct EmbeddedAssets {
  std::span<const EmbeddedAsset> table;

  const EmbeddedAsset* find(std::string_view key) const;
  // The page's plain bytes; nothing when the key is absent or the stored bytes do not decode.
  std::optional<std::string> get(std::string_view key) const;
};

// A response of the local page scheme.
struct LocalResponse {
  int status = 200;
  std::string content_type;
  std::string access_control_allow_origin;
  std::string body;
};

// Serves one request of the local page scheme: lookup with its fallbacks ("x", "x.html",
// "x/index.html", "index.html"). `allow_origin` is the origin of the address with which the
// requesting window's webview was created.
LocalResponse serve_local_page(const EmbeddedAssets& assets, std::string_view request_url,
                               std::string_view allow_origin);

}  // namespace appshell
