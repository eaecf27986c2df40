#include "bridge/caller.h"

#include <optional>
#include <string>

#include "appshell/config.h"
#include "urlkit/url.h"

namespace appshell {
namespace {

bool is_local_page_address(const urlkit::Url& url) {
  return url.protocol() == std::string(kLocalScheme) + ":" && url.hostname() == "localhost";
}

bool same_scheme_host_port(const urlkit::Url& a, const urlkit::Url& b) {
  return a.protocol() == b.protocol() && a.hostname() == b.hostname() && a.port() == b.port();
}

}  // namespace

Caller classify_caller(std::string_view address, std::string_view window_start_url) {
  Caller caller{false, std::string(address)};
  std::optional<urlkit::Url> url = urlkit::Url::parse(address);
  if (!url) return caller;
  if (is_local_page_address(*url)) {
    caller.local = true;
    return caller;
  }
  // A start address on the service is not local: its pages are the service's, and are judged
  // by the remote patterns like any other remote page. Start addresses are serialised addresses
  // (lower-case scheme first), so one of another scheme is not parsed at all.
  if (!window_start_url.starts_with(std::string(kLocalScheme) + ":")) return caller;
  std::optional<urlkit::Url> start = urlkit::Url::parse(window_start_url);
  if (start && is_local_page_address(*start) && same_scheme_host_port(*url, *start))
    caller.local = true;
  return caller;
}

}  // namespace appshell
