// Url: parsing entry points, the API getters over the offsets, the origin, and the conversion
// to and from a URL record used by the setters.
#include <urlkit/url.h>

#include "scheme.h"
#include "url_access.h"

namespace urlkit {
// Maps the scheme to its kind and then to a port. For example, "ftp" gives 21, while "file" or any
// non-special scheme gives -1, which becomes nullopt.
std::optional<uint16_t> default_port(std::string_view scheme) {
  const int port = default_port_of(scheme_kind(scheme));
  if (port < 0) return std::nullopt;
  return static_cast<uint16_t>(port);
}

bool is_special_scheme(std::string_view scheme) {
  return scheme_kind(scheme) != SchemeKind::not_special;
}

std::optional<Url> Url::parse(std::string_view input, const Url* base) {
  return UrlAccess::parse(input, base);
}

// Parses the base first. A base that fails to parse makes the whole call fail, even if the input
// is absolute.
std::optional<Url> Url::parse(std::string_view input, std::string_view base) {
  const auto base_url = UrlAccess::parse(base, nullptr);
  if (!base_url) return std::nullopt;
  return UrlAccess::parse(input, &*base_url);
}

bool Url::can_parse(std::string_view input, const Url* base) {
  return UrlAccess::parse(input, base).has_value();
}

std::string_view Url::href() const {
  return buffer_;
}

std::string_view Url::protocol() const {
  // scheme_end_ indexes the ":", so adding one includes it. For "https:" that is substr(0, 6).
  return std::string_view(buffer_).substr(0, scheme_end_ + 1);
}

std::string_view Url::scheme() const {
  return std::string_view(buffer_).substr(0, scheme_end_);
}

std::string_view Url::username() const {
  return std::string_view(buffer_).substr(username_start_, username_end_ - username_start_);
}

std::string_view Url::password() const {
  return std::string_view(buffer_).substr(password_start_, password_end_ - password_start_);
}

std::string_view Url::host() const {
  // The host span reaches up to the path, so it includes ":port" when a port was written.
  if (host_kind_ == HostKind::none) return {};
  return std::string_view(buffer_).substr(host_start_, pathname_start_ - host_start_);
}

std::string_view Url::hostname() const {
  return std::string_view(buffer_).substr(host_start_, host_end_ - host_start_);
}

std::string_view Url::port() const {
  if (port_ == kAbsent) return {};
  // The port digits sit between the ":" at host_end_ and the path's start.
  return std::string_view(buffer_).substr(host_end_ + 1, pathname_start_ - host_end_ - 1);
}

// "URL path serializer".
std::string_view Url::pathname() const {
  // The path ends where the first of "?", "#" or the buffer's end appears.
  const uint32_t end = search_start_ != kAbsent ? search_start_
                       : hash_start_ != kAbsent ? hash_start_
                                                : static_cast<uint32_t>(buffer_.size());
  return std::string_view(buffer_).substr(pathname_start_, end - pathname_start_);
}

std::optional<std::string_view> Url::query() const {
  if (search_start_ == kAbsent) return std::nullopt;
  const uint32_t end = hash_start_ != kAbsent ? hash_start_ : static_cast<uint32_t>(buffer_.size());
  // search_start_ points at the "?", so the query starts one byte later.
  return std::string_view(buffer_).substr(search_start_ + 1, end - search_start_ - 1);
}

std::optional<std::string_view> Url::fragment() const {
  if (hash_start_ == kAbsent) return std::nullopt;
  return std::string_view(buffer_).substr(hash_start_ + 1);
}

std::string_view Url::search() const {
  const auto q = query();
  // Both a missing query and an empty one (a lone "?") give "", following the standard's search
  // getter.
  if (!q || q->empty()) return {};
  return std::string_view(buffer_).substr(search_start_, q->size() + 1);
}

std::string_view Url::hash() const {
  const auto f = fragment();
  if (!f || f->empty()) return {};
  return std::string_view(buffer_).substr(hash_start_);
}

HostKind Url::host_kind() const {
  return host_kind_;
}

std::optional<uint16_t> Url::port_number() const {
  if (port_ == kAbsent) return std::nullopt;
  return static_cast<uint16_t>(port_);
}

// Falls back to the scheme's default when no port is stored, and to nullopt for schemes without
// one.
std::optional<uint16_t> Url::port_or_default() const {
  if (port_ != kAbsent) return static_cast<uint16_t>(port_);
  return default_port(scheme());
}

bool Url::has_opaque_path() const {
  return has_opaque_path_;
}

bool Url::is_special() const {
  return is_special_scheme(scheme());
}

// The URL's "origin", serialised ("serialization of an origin").
std::string Url::origin() const {
  const std::string_view s = scheme();
  if (s == "blob") {
    // A blob URL's origin is that of the URL in its path, when that is an http(s) URL.
    const auto inner = UrlAccess::parse(pathname(), nullptr);
    if (inner && (inner->scheme() == "http" || inner->scheme() == "https")) return inner->origin();
    return "null";
  }
  if (s == "file" || !is_special_scheme(s)) return "null";
  std::string out;
  // host() includes any explicit port, so the origin carries it as well.
  out.reserve(s.size() + 3 + host().size());
  out.append(s).append("://").append(host());
  return out;
}

bool same_host(const Url& a, const Url& b) {
  // Compares the host kind and hostname only. Ports are not part of this test.
  return a.host_kind() == b.host_kind() && a.hostname() == b.hostname();
}

UrlRecord UrlAccess::to_record(const Url& url) {
  UrlRecord r;
  r.scheme = url.scheme();
  r.username = url.username();
  r.password = url.password();
  r.host_kind = url.host_kind_;
  // hostname() excludes the port, which the record holds separately as a number.
  r.host = url.hostname();
  r.port = url.port_number();
  r.path = url.pathname();
  r.opaque_path = url.has_opaque_path_;
  if (const auto q = url.query()) r.query = std::string(*q);
  if (const auto f = url.fragment()) r.fragment = std::string(*f);
  return r;
}

// "URL serializer", recording where each component lands.
Url UrlAccess::from_record(const UrlRecord& r) {
  Url url;
  // Writes the serialization into the buffer in order and records each offset just as the bytes
  // for it are appended.
  std::string& b = url.buffer_;
  const auto at = [&] { return static_cast<uint32_t>(b.size()); };
  b.append(r.scheme).push_back(':');
  url.scheme_end_ = static_cast<uint32_t>(r.scheme.size());
  url.host_kind_ = r.host_kind;
  if (r.host_kind != HostKind::none) {
    b.append("//");
    url.username_start_ = at();
    b.append(r.username);
    // Without a password, its span is empty and sits at the end of the username.
    url.username_end_ = url.password_start_ = url.password_end_ = at();
    if (!r.password.empty()) {
      b.push_back(':');
      url.password_start_ = at();
      b.append(r.password);
      url.password_end_ = at();
    }
    // The "@" appears only when a username or password was written.
    if (!r.username.empty() || !r.password.empty()) b.push_back('@');
    url.host_start_ = at();
    b.append(r.host);
    url.host_end_ = at();
    if (r.port) {
      b.push_back(':');
      b.append(std::to_string(*r.port));
      url.port_ = *r.port;
    }
  } else {
    // Without a host, all credential and host offsets collapse to the position just after the ":",
    // so those getters return empty.
    url.username_start_ = url.username_end_ = url.password_start_ = url.password_end_ = at();
    url.host_start_ = url.host_end_ = at();
    // A hostless, non-opaque path starting with "//" gets "/." in front, so that reparsing the
    // result does not read an authority.
    if (!r.opaque_path && r.path.size() > 1 && r.path[0] == '/' && r.path[1] == '/') b.append("/.");
  }
  // The path start is recorded after any "/." prefix, so pathname() returns the path without it.
  url.pathname_start_ = at();
  b.append(r.path);
  url.has_opaque_path_ = r.opaque_path;
  if (r.query) {
    // search_start_ and hash_start_ point at the "?" and "#" themselves, which query() and
    // fragment() skip by one.
    url.search_start_ = at();
    b.push_back('?');
    b.append(*r.query);
  }
  if (r.fragment) {
    url.hash_start_ = at();
    b.push_back('#');
    b.append(*r.fragment);
  }
  return url;
}

}  // namespace urlkit
