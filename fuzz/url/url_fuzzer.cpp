// libFuzzer target for urlkit's URL parser. Any bytes must parse to a value or a failure, and
// everything that parses must be a fixed point: parsing the href again gives the same href and
// the same components. The parser's straight-line path for the common shape of an address and
// its full state machine must agree on every input. The bytes are also tried as
// "input<TAB>base", as every setter's value, as form-urlencoded data and as a domain.
#include <urlkit/url.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "url_access.h"

namespace {

using urlkit::Url;

void fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// The URL must serialise to text that parses back to the same URL.
void check_fixed_point(const Url& url) {
  const auto again = Url::parse(url.href());
  if (!again) fail("href does not parse again", url.href());
  if (again->href() != url.href()) fail("href changes when parsed again", url.href());
  if (again->protocol() != url.protocol() || again->username() != url.username() ||
      again->password() != url.password() || again->host() != url.host() ||
      again->hostname() != url.hostname() || again->port() != url.port() ||
      again->pathname() != url.pathname() || again->search() != url.search() ||
      again->hash() != url.hash() || again->host_kind() != url.host_kind() ||
      again->query() != url.query() || again->fragment() != url.fragment() ||
      again->has_opaque_path() != url.has_opaque_path())
    fail("components differ from a fresh parse", url.href());
  (void)url.origin();
}

bool same_url(const Url& a, const Url& b) {
  return a.href() == b.href() && a.protocol() == b.protocol() && a.username() == b.username() &&
         a.password() == b.password() && a.host() == b.host() && a.hostname() == b.hostname() &&
         a.port() == b.port() && a.port_number() == b.port_number() &&
         a.pathname() == b.pathname() && a.search() == b.search() && a.hash() == b.hash() &&
         a.query() == b.query() && a.fragment() == b.fragment() && a.host_kind() == b.host_kind() &&
         a.has_opaque_path() == b.has_opaque_path();
}

// The straight-line path, when it takes the input, and the parser as a whole must give what the
// state machine alone gives.
void check_paths_agree(std::string_view input, const Url* base) {
  using urlkit::UrlAccess;
  const std::optional<Url> full = UrlAccess::parse_with_state_machine(input, base);
  Url shape;
  if (UrlAccess::parse_common_shape(input, shape) && (!full || !same_url(shape, *full)))
    fail("the straight-line path differs from the state machine", input);
  const std::optional<Url> parsed = UrlAccess::parse(input, base);
  if (parsed.has_value() != full.has_value() || (parsed && !same_url(*parsed, *full)))
    fail("the parser differs from its state machine", input);
}

constexpr std::string_view kSetterTargets[] = {"https://user:pass@example.com:8080/a/b?q#f",
                                               "sc://h/p",
                                               "file:///C:/x",
                                               "mailto:x",
                                               "sc:/a",
                                               "http://[::1]/"};

void check_setters(std::string_view value) {
  for (const auto target : kSetterTargets) {
    bool (Url::*const setters[])(std::string_view) = {
        &Url::set_href,   &Url::set_protocol, &Url::set_username, &Url::set_password,
        &Url::set_host,   &Url::set_hostname, &Url::set_port,     &Url::set_pathname,
        &Url::set_search, &Url::set_hash};
    for (const auto setter : setters) {
      auto url = Url::parse(target);
      if (!url) fail("setter target does not parse", target);
      (*url.*setter)(value);
      check_fixed_point(*url);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  check_paths_agree(bytes, nullptr);
  if (const auto url = Url::parse(bytes)) check_fixed_point(*url);

  if (const size_t tab = bytes.find('\t'); tab != std::string_view::npos) {
    if (const auto base = Url::parse(bytes.substr(tab + 1)))
      check_paths_agree(bytes.substr(0, tab), &*base);
    if (const auto url = Url::parse(bytes.substr(0, tab), bytes.substr(tab + 1)))
      check_fixed_point(*url);
  }

  if (size <= 4096) check_setters(bytes);

  const auto pairs = urlkit::parse_form_urlencoded(bytes);
  if (urlkit::parse_form_urlencoded(urlkit::serialize_form_urlencoded(pairs)) != pairs)
    fail("form-urlencoded list changes through serialise and parse", bytes);

  if (const auto ascii = urlkit::domain_to_ascii(bytes)) {
    if (urlkit::domain_to_ascii(*ascii) != ascii) fail("domain to ASCII is not stable", *ascii);
  }
  return 0;
}
