// The straight-line path for the common shape of an absolute address (common_shape.h). Whatever
// the pass is not sure of (credentials, an IP address, upper case, escapes, dot segments, bytes
// to encode, tabs, spaces, non-ASCII...) is left to the state machine in url_parser.cpp, which
// gives the same result for the inputs taken here. The base URL plays no part: a scheme followed
// by "//" starts an authority whatever the base.
#include "ascii.h"
#include "byte_classes.h"
#include "common_shape.h"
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
  // The schemes of most addresses without the loop.
  if (in.substr(0, 5) == "http:") return 4;
  if (in.substr(0, 6) == "https:") return 5;
  if (in.empty() || in[0] < 'a' || in[0] > 'z') return kNotCommon;
  size_t i = 1;
  while (i < in.size() && byte_class::of(byte_class::kSchemeChar, in[i]) == byte_class::kSchemeByte)
    ++i;
  return i < in.size() && in[i] == ':' ? i : kNotCommon;
}

// The authority from `begin` on: a host of lower-case ASCII domain bytes, then optionally ":"
// and a port written as the serialiser writes it (no leading zero, not the scheme's default),
// ended by "/", "?", "#" or the input's end. False for anything else (an "@", a "[", a "\", an
// empty host or port...).
bool scan_authority(std::string_view in, size_t begin, int default_port, CommonShapeScan& out) {
  const size_t n = in.size();
  size_t i = byte_class::skip_zero_class(byte_class::kAuthority, in, begin);
  if (i == begin) return false;
  out.host_end = static_cast<uint32_t>(i);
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
  out.authority_end = static_cast<uint32_t>(i);
  return i == n || in[i] == '/' || in[i] == '?' || in[i] == '#';
}

// Path bytes the scan stops at: zero for a byte the path copies as it is, "/" included; else
// nonzero: a byte to encode, "\", "?", "#", and "." and "%", which may start a dot segment.
constexpr byte_class::Table common_path_table() {
  byte_class::Table t{};
  for (int b = 0; b < 256; ++b) t[b] = byte_class::kPath[b] & ~byte_class::kSlash;
  t['.'] = t['%'] = 1;
  return t;
}
constexpr byte_class::Table kCommonPath = common_path_table();

// The path from `i` (a "/") on, up to "?", "#" or the end: segments copied as they are, none
// starting with "." or "%" (only those can be dot segments), no byte to encode, no "\". Returns
// where the path ends, or kNotCommon.
size_t scan_path(std::string_view in, size_t i) {
  const size_t n = in.size();
  while (true) {
    i = byte_class::skip_zero_class(kCommonPath, in, i + 1);
    if (i == n || in[i] == '?' || in[i] == '#') return i;
    if ((in[i] != '.' && in[i] != '%') || in[i - 1] == '/') return kNotCommon;
  }
}

}  // namespace

CommonShapeScan scan_common_shape(std::string_view in) {
  using Reached = CommonShapeScan::Reached;
  CommonShapeScan scan;
  const size_t n = in.size();
  if (n > UINT32_MAX - 1) return scan;
  const size_t colon = scheme_end(in);
  if (colon == kNotCommon) return scan;
  scan.colon = static_cast<uint32_t>(colon);
  scan.reached = Reached::scheme;
  const SchemeKind kind = scheme_kind(in.substr(0, colon));
  if (kind == SchemeKind::file) return scan;
  scan.special = kind != SchemeKind::not_special;
  // Exactly two slashes: a third one (or a backslash) is skipped by the standard's parser, and
  // so is a tab or newline that the cleanup removes from before one.
  const size_t host_start = colon + 3;
  if (n < host_start || in[colon + 1] != '/' || in[colon + 2] != '/') return scan;
  if (host_start < n &&
      (in[host_start] == '/' || in[host_start] == '\\' || ascii::is_tab_or_newline(in[host_start])))
    return scan;
  scan.reached = Reached::authority;
  if (!scan_authority(in, host_start, default_port_of(kind), scan)) return scan;
  // A special URL's domain that ends in a number is an IPv4 address, serialised anew.
  if (scan.special && ends_in_a_number(in.substr(host_start, scan.host_end - host_start)))
    return scan;
  scan.reached = Reached::path;

  size_t i = scan.authority_end;
  if (i < n && in[i] == '/') {
    i = scan_path(in, i);
    if (i == kNotCommon) return scan;
  }
  scan.path_end = static_cast<uint32_t>(i);
  if (i < n && in[i] == '?') {
    i = skip_unencoded(in, i + 1, scan.special ? kSpecialQuerySet : kQuerySet);
    if (i < n && in[i] != '#') return scan;
  }
  scan.query_end = static_cast<uint32_t>(i);
  if (i < n && skip_unencoded(in, i + 1, kFragmentSet) < n) return scan;
  scan.reached = Reached::everything;
  return scan;
}

void UrlAccess::set_authority_offsets(const CommonShapeScan& scan, Url& url) {
  const uint32_t host_start = scan.colon + 3;
  url.scheme_end_ = scan.colon;
  url.username_start_ = url.username_end_ = url.password_start_ = url.password_end_ =
      url.host_start_ = host_start;
  url.host_end_ = scan.host_end;
  url.host_kind_ = scan.special ? HostKind::domain : HostKind::opaque;
  url.port_ = scan.authority_end > scan.host_end ? scan.port : Url::kAbsent;
  url.pathname_start_ = scan.authority_end;
}

void UrlAccess::write_common_shape(std::string_view in, const CommonShapeScan& scan, Url& url) {
  const size_t n = in.size();
  // The input is the serialisation; a special URL's empty path is written as "/".
  const bool add_slash = scan.special && scan.path_end == scan.authority_end;
  std::string& buf = url.buffer_;
  if (add_slash) {
    buf.reserve(n + 1);
    buf.append(in.data(), scan.authority_end).push_back('/');
    buf.append(in.data() + scan.authority_end, n - scan.authority_end);
  } else {
    buf.assign(in);
  }
  set_authority_offsets(scan, url);
  const uint32_t shift = add_slash ? 1 : 0;
  url.search_start_ =
      scan.path_end < n && in[scan.path_end] == '?' ? scan.path_end + shift : Url::kAbsent;
  url.hash_start_ = scan.query_end < n ? scan.query_end + shift : Url::kAbsent;
  url.has_opaque_path_ = false;
}

bool UrlAccess::parse_common_shape(std::string_view input, Url& url) {
  const CommonShapeScan scan = scan_common_shape(input);
  if (scan.reached != CommonShapeScan::Reached::everything) return false;
  write_common_shape(input, scan, url);
  return true;
}

}  // namespace urlkit
