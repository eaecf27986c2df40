// urlkit: the WHATWG URL Standard (https://url.spec.whatwg.org/).
//
// A Url is one serialised string (its href) plus component offsets; getters return views into
// that string. Parsing never throws: it returns a Url or nothing. Setters follow the standard's
// API setters; a setter whose input the standard rejects returns false and changes nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace urlkit {

enum class HostKind : uint8_t {
  none,    // no host at all (e.g. "mailto:x", "data:...")
  domain,  // a domain name, ASCII after IDNA
  ipv4,
  ipv6,
  opaque,  // host of a non-special URL
  empty,   // the empty host (e.g. "file:///x")
};

class Url {
 public:
  // The basic URL parser with an optional base URL. Any byte sequence is accepted as input;
  // invalid UTF-8 is treated as U+FFFD.
  static std::optional<Url> parse(std::string_view input, const Url* base = nullptr);
  // Parses `base` first, then `input` against it; nothing if either fails.
  static std::optional<Url> parse(std::string_view input, std::string_view base);
  // "URL.canParse".
  static bool can_parse(std::string_view input, const Url* base = nullptr);

  // The URL serializer (with fragment).
  std::string_view href() const;
  // The standard's API getters.
  std::string_view protocol() const;  // scheme + ":"
  std::string_view username() const;
  std::string_view password() const;
  std::string_view host() const;      // hostname plus ":" port when there is a port
  std::string_view hostname() const;  // IPv6 with brackets
  std::string_view port() const;      // "" when null
  std::string_view pathname() const;
  std::string_view search() const;  // "" or "?" + query
  std::string_view hash() const;    // "" or "#" + fragment
  std::string origin() const;       // ASCII serialisation of the origin, "null" for opaque

  // The URL record's fields.
  std::string_view scheme() const;  // without ":"
  HostKind host_kind() const;
  bool has_host() const { return host_kind() != HostKind::none; }
  std::optional<uint16_t> port_number() const;  // explicit port only
  // Explicit port, else the scheme's default port, else nothing.
  std::optional<uint16_t> port_or_default() const;
  bool has_opaque_path() const;
  bool is_special() const;
  std::optional<std::string_view> query() const;     // without "?"; nothing when null
  std::optional<std::string_view> fragment() const;  // without "#"; nothing when null

  // Setters of the standard's API. Each returns false when the input is rejected (the URL is
  // then unchanged); the standard's setters that never fail return true.
  bool set_href(std::string_view input);
  bool set_protocol(std::string_view input);
  bool set_username(std::string_view input);
  bool set_password(std::string_view input);
  bool set_host(std::string_view input);
  bool set_hostname(std::string_view input);
  bool set_port(std::string_view input);
  bool set_pathname(std::string_view input);
  bool set_search(std::string_view input);  // "" removes the query
  bool set_hash(std::string_view input);    // "" removes the fragment

  friend bool operator==(const Url& a, const Url& b) { return a.href() == b.href(); }

  // Storage: the href once, plus where each component sits in it.
 private:
  friend struct UrlAccess;
  static constexpr uint32_t kAbsent = 0xffffffffu;
  std::string buffer_;
  uint32_t scheme_end_ = 0;      // index of the ":" that ends the scheme
  uint32_t username_start_ = 0;  // credentials: [username_start_, username_end_) and
  uint32_t username_end_ = 0;    // [password_start_, password_end_); empty ranges when absent
  uint32_t password_start_ = 0;
  uint32_t password_end_ = 0;
  uint32_t host_start_ = 0;  // serialised host (hostname); empty range when there is none
  uint32_t host_end_ = 0;
  uint32_t pathname_start_ = 0;      // path runs up to the query, the fragment or the end
  uint32_t search_start_ = kAbsent;  // index of "?", kAbsent when the query is null
  uint32_t hash_start_ = kAbsent;    // index of "#", kAbsent when the fragment is null
  uint32_t port_ = kAbsent;          // port value, kAbsent when null
  HostKind host_kind_ = HostKind::none;
  bool has_opaque_path_ = false;
};

// Default port of a special scheme (80 http/ws, 443 https/wss, 21 ftp), else nothing.
std::optional<uint16_t> default_port(std::string_view scheme);
bool is_special_scheme(std::string_view scheme);

// Equality of two URLs' hosts by value: both without host, or same kind and same value.
bool same_host(const Url& a, const Url& b);

// application/x-www-form-urlencoded parser: "+" is a space, percent escapes are decoded, invalid
// UTF-8 becomes U+FFFD. Empty sequences between "&" are skipped.
std::vector<std::pair<std::string, std::string>> parse_form_urlencoded(std::string_view input);
std::string serialize_form_urlencoded(const std::vector<std::pair<std::string, std::string>>& list);

// Percent-decode bytes (no "+" handling); the result may hold invalid UTF-8.
std::string percent_decode(std::string_view input);
// UTF-8 decode without BOM, replacing invalid sequences with U+FFFD.
std::string utf8_decode_lossy(std::string_view input);

// "domain to ASCII" (UTS #46 with the standard's flags). Nothing on failure.
std::optional<std::string> domain_to_ascii(std::string_view domain, bool be_strict = false);

}  // namespace urlkit
