// The local page scheme: serves the embedded pages at appshell://localhost/.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "appshell/assets.h"
#include "appshell/config.h"
#include "urlkit/url.h"

namespace appshell {
namespace {

struct ExtensionType {
  std::string_view extension;
  std::string_view content_type;
};

constexpr std::array<ExtensionType, 17> kContentTypes{{
    {"html", "text/html"},
    {"htm", "text/html"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"css", "text/css"},
    {"json", "application/json"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"ico", "image/vnd.microsoft.icon"},
    {"txt", "text/plain"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"wasm", "application/wasm"},
}};

// The extension of the path's last segment, without the dot; empty when there is none.
std::string_view extension_of(std::string_view path) {
  size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

std::optional<std::string_view> type_from_extension(std::string_view path) {
  std::string_view extension = extension_of(path);
  for (const ExtensionType& entry : kContentTypes) {
    if (entry.extension == extension) return entry.content_type;
  }
  return std::nullopt;
}

// Markup starts with "<" once leading blanks and a byte order mark are skipped.
std::string_view type_from_content(std::string_view body) {
  if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
  size_t first = body.find_first_not_of(" \t\r\n\f");
  if (first != std::string_view::npos && body[first] == '<') return "text/html";
  return "application/octet-stream";
}

// The page path a request asks for: query and fragment cut off, then scheme and host, then one
// trailing "/"; percent-decoded; "index.html" when nothing is left, else without one leading
// "/".
std::string request_path(std::string_view request_url) {
  std::string_view text = request_url.substr(0, request_url.find_first_of("?#"));
  std::string_view path;
  if (text.starts_with(kLocalBase)) path = text.substr(kLocalBase.size());
  if (path.ends_with('/')) path.remove_suffix(1);
  std::string decoded = urlkit::utf8_decode_lossy(urlkit::percent_decode(path));
  if (decoded.empty()) return "index.html";
  if (decoded.starts_with('/')) decoded.erase(0, 1);
  return decoded;
}

}  // namespace

LocalResponse serve_local_page(const EmbeddedAssets& assets, std::string_view request_url,
                               std::string_view allow_origin) {
  std::string path = request_path(request_url);
  const std::string candidates[] = {"/" + path, "/" + path + ".html", "/" + path + "/index.html",
                                    "/index.html"};
  for (const std::string& key : candidates) {
    if (!assets.find(key)) continue;
    std::optional<std::string> body = assets.get(key);
    if (!body) {
      return LocalResponse{500, "text/plain", std::string(allow_origin),
                           "embedded page " + key + " does not decode"};
    }
    // A path without extension is a page address ("/journal"): HTML, whatever the bytes.
    std::optional<std::string_view> type = type_from_extension(path);
    std::string content_type(type                         ? *type
                             : extension_of(path).empty() ? std::string_view("text/html")
                                                          : type_from_content(*body));
    return LocalResponse{200, std::move(content_type), std::string(allow_origin), std::move(*body)};
  }
  return LocalResponse{500, "text/plain", std::string(allow_origin),
                       "no embedded page for " + path};
}

}  // namespace appshell
