// The straight-line path of the basic URL parser for the common shape of an absolute address:
//
//   scheme "://" host [":" port] [path] ["?" query] ["#" fragment]
//
// with a lower-case scheme other than "file", a host of lower-case ASCII domain bytes, and a
// path, query and fragment in which nothing is to be encoded, resolved or removed. Such an input
// is its own serialisation, but for the "/" a special URL's empty path gets: one pass over its
// bytes finds every component, and the result is written once. Whatever the pass is not sure of
// (credentials, an IP address, upper case, escapes, dot segments, bytes to encode, tabs, spaces,
// non-ASCII...) is left to the state machine in url_parser.cpp, which gives the same result for
// the inputs taken here. The base URL plays no part: a scheme followed by "//" starts an
// authority whatever the base.
#include "ascii.h"
#include "byte_classes.h"
#include "host.h"
#include "percent_encoding.h"
#include "scheme.h"
#include "url_access.h"

namespace urlkit {
namespace {

constexpr size_t kNotCommon = std::string_view::npos;

// The index of the ":" that ends a lower-case scheme at the input's start, or kNotCommon. A
// leading C0 control or space (trimmed by the input cleanup) is no scheme byte, so such an input
// goes to the state machine.
size_t scheme_end(std::string_view in) {
  if (in.empty() || in[0] < 'a' || in[0] > 'z') return kNotCommon;
  size_t i = 1;
  while (i < in.size() && byte_class::of(byte_class::kSchemeChar, in[i]) == byte_class::kSchemeByte)
    ++i;
  return i < in.size() && in[i] == ':' ? i : kNotCommon;
}

}  // namespace

// The scans of the straight-line path.
struct UrlAccess::CommonShape {
  struct Authority {
    size_t host_end = 0;
    size_t end = 0;                // "/", "?", "#" or the input's end
    uint32_t port = Url::kAbsent;  // kAbsent: no port written
  };

  // The authority from `begin` on: a host of lower-case ASCII domain bytes, then optionally
  // ":" and a port written as the serialiser writes it (no leading zero, not the scheme's
  // default), ended by "/", "?", "#" or the input's end. False for anything else (an "@", a
  // "[", a "\", an empty host or port...).
  static bool scan_authority(std::string_view in, size_t begin, int default_port, Authority& out) {
    const size_t n = in.size();
    size_t i = byte_class::skip_zero_class(byte_class::kAuthority, in, begin);
    if (i == begin) return false;
    out.host_end = i;
    if (i < n && in[i] == ':') {
      const size_t digits = ++i;
      uint32_t value = 0;
      while (i < n && i - digits < 5 && ascii::is_digit(in[i]))
        value = value * 10 + static_cast<uint32_t>(in[i++] - '0');
      if (i == digits || in[digits] == '0' || value > 65535 ||
          static_cast<int>(value) == default_port)
        return false;
      out.port = value;
    }
    out.end = i;
    return i == n || in[i] == '/' || in[i] == '?' || in[i] == '#';
  }

  // The path from `i` (a "/") on, up to "?", "#" or the end: segments copied as they are, none
  // starting with "." or "%" (only those can be dot segments), no byte to encode, no "\". Returns
  // where the path ends, or kNotCommon.
  static size_t scan_path(std::string_view in, size_t i) {
    const size_t n = in.size();
    while (i < n && in[i] == '/') {
      ++i;
      if (i < n && (in[i] == '.' || in[i] == '%')) return kNotCommon;
      i = byte_class::skip_zero_class(byte_class::kPath, in, i);
    }
    return i == n || in[i] == '?' || in[i] == '#' ? i : kNotCommon;
  }
};

bool UrlAccess::parse_common_shape(std::string_view in, Url& url) {
  const size_t colon = scheme_end(in);
  if (colon == kNotCommon) return false;
  const SchemeKind kind = scheme_kind(in.substr(0, colon));
  if (kind == SchemeKind::file) return false;
  const bool special = kind != SchemeKind::not_special;
  // Exactly two slashes: a third one (or a backslash) is skipped by the standard's parser.
  const size_t host_start = colon + 3;
  if (in.size() < host_start || in[colon + 1] != '/' || in[colon + 2] != '/' ||
      (host_start < in.size() && (in[host_start] == '/' || in[host_start] == '\\')))
    return false;
  CommonShape::Authority authority;
  if (!CommonShape::scan_authority(in, host_start, default_port_of(kind), authority)) return false;
  const std::string_view host = in.substr(host_start, authority.host_end - host_start);
  // A special URL's domain that ends in a number is an IPv4 address, serialised anew.
  if (special && ends_in_a_number(host)) return false;

  const size_t n = in.size();
  size_t i = authority.end;
  if (i < n && in[i] == '/') {
    i = CommonShape::scan_path(in, i);
    if (i == kNotCommon) return false;
  }
  const size_t path_end = i;
  if (i < n && in[i] == '?') {
    i = skip_unencoded(in, i + 1, special ? kSpecialQuerySet : kQuerySet);
    if (i < n && in[i] != '#') return false;
  }
  const size_t query_end = i;
  if (i < n) {
    i = skip_unencoded(in, i + 1, kFragmentSet);
    if (i < n) return false;
  }

  // The input is the serialisation; a special URL's empty path is written as "/".
  const bool add_slash = special && path_end == authority.end;
  std::string& buf = url.buffer_;
  if (add_slash) {
    buf.reserve(n + 1);
    buf.append(in.data(), authority.end).push_back('/');
    buf.append(in.data() + authority.end, n - authority.end);
  } else {
    buf.assign(in);
  }
  const auto at = [&](size_t index) { return static_cast<uint32_t>(index); };
  const uint32_t shift = add_slash ? 1 : 0;
  url.scheme_end_ = at(colon);
  url.username_start_ = url.username_end_ = url.password_start_ = url.password_end_ =
      url.host_start_ = at(host_start);
  url.host_end_ = at(authority.host_end);
  url.host_kind_ = special ? HostKind::domain : HostKind::opaque;
  url.port_ = authority.port;
  url.pathname_start_ = at(authority.end);
  url.search_start_ = path_end < n && in[path_end] == '?' ? at(path_end) + shift : Url::kAbsent;
  url.hash_start_ = query_end < n ? at(query_end) + shift : Url::kAbsent;
  url.has_opaque_path_ = false;
  return true;
}

}  // namespace urlkit
