// The setters of the URL API. Each one edits a URL record with the state-override parts of the
// basic URL parser, then lays the record out again. As in the standard, a setter whose parse
// fails part-way keeps what was already set (the host setter may set the host and then reject
// the port).
#include <urlkit/url.h>

#include <algorithm>

#include "ascii.h"
#include "host.h"
#include "path_state.h"
#include "percent_encoding.h"
#include "url_access.h"

namespace urlkit {
namespace {

// The value as the basic URL parser sees it: a scalar value string (invalid UTF-8 becomes
// U+FFFD), and, when `strip` is set, without ASCII tab or newline.
std::string clean(std::string_view value, bool strip) {
  std::string out;
  if (strip) {
    out.reserve(value.size());
    for (char c : value)
      if (!ascii::is_tab_or_newline(c)) out.push_back(c);
  } else {
    out.assign(value);
  }
  if (!is_valid_utf8(out)) out = utf8_decode_lossy(out);
  return out;
}

bool record_is_special(const UrlRecord& r) {
  return is_special_scheme(r.scheme);
}

// "cannot have a username/password/port".
bool cannot_have_credentials_or_port(const UrlRecord& r) {
  return r.host_kind == HostKind::none || r.host_kind == HostKind::empty || r.scheme == "file";
}

bool includes_credentials(const UrlRecord& r) {
  return !r.username.empty() || !r.password.empty();
}

// Runs "host parser" and stores the result in the record.
bool set_record_host(UrlRecord& r, std::string_view input) {
  std::string host;
  const auto kind = parse_host(host, input, !record_is_special(r));
  if (!kind) return false;
  r.host = std::move(host);
  r.host_kind = *kind;
  return true;
}

// "port state" with a state override: the leading digits are the port.
bool set_record_port(UrlRecord& r, std::string_view input) {
  size_t end = 0;
  uint32_t value = 0;
  while (end < input.size() && ascii::is_digit(input[end])) {
    value = std::min<uint32_t>(value * 10 + (input[end] - '0'), 1u << 20);
    ++end;
  }
  if (end == 0 || value > 65535) return false;
  if (default_port(r.scheme) == value) {
    r.port.reset();
  } else {
    r.port = static_cast<uint16_t>(value);
  }
  return true;
}

// "file host state" with a state override.
bool set_file_host(UrlRecord& r, std::string_view input) {
  const size_t end = std::min(input.find_first_of("/\\?#"), input.size());
  const std::string_view buffer = input.substr(0, end);
  if (buffer.empty()) {
    r.host.clear();
    r.host_kind = HostKind::empty;
    return true;
  }
  UrlRecord updated = r;
  if (!set_record_host(updated, buffer)) return false;
  if (updated.host == "localhost") {
    updated.host.clear();
    updated.host_kind = HostKind::empty;
  }
  r = std::move(updated);
  return true;
}

// "host state" / "hostname state" with a state override.
bool set_host_or_hostname(UrlRecord& r, std::string_view input, bool hostname_only) {
  if (r.scheme == "file") return set_file_host(r, input);
  const bool special = record_is_special(r);
  size_t end = 0;
  bool inside_brackets = false;
  while (end < input.size()) {
    const char c = input[end];
    if ((c == ':' && !inside_brackets) || c == '/' || c == '?' || c == '#' ||
        (special && c == '\\'))
      break;
    if (c == '[') inside_brackets = true;
    if (c == ']') inside_brackets = false;
    ++end;
  }
  const std::string_view buffer = input.substr(0, end);
  if (end < input.size() && input[end] == ':') {
    if (buffer.empty() || hostname_only) return false;
    if (!set_record_host(r, buffer)) return false;
    return set_record_port(r, input.substr(end + 1));
  }
  if (special && buffer.empty()) return false;
  if (buffer.empty() && (includes_credentials(r) || r.port)) return false;
  return set_record_host(r, buffer);
}

}  // namespace

bool Url::set_href(std::string_view input) {
  auto parsed = UrlAccess::parse(input, nullptr);
  if (!parsed) return false;
  *this = std::move(*parsed);
  return true;
}

// protocol setter: "scheme start state" with a state override, on the value followed by ":".
bool Url::set_protocol(std::string_view input) {
  const std::string value = clean(input, true);
  if (value.empty() || !ascii::is_alpha(value[0])) return false;
  size_t end = 1;
  while (end < value.size() && (ascii::is_alnum(value[end]) || value[end] == '+' ||
                                value[end] == '-' || value[end] == '.'))
    ++end;
  if (end < value.size() && value[end] != ':') return false;
  std::string scheme = value.substr(0, end);
  for (char& c : scheme) c = ascii::to_lower(c);
  UrlRecord r = UrlAccess::to_record(*this);
  if (is_special_scheme(r.scheme) != is_special_scheme(scheme)) return false;
  if ((includes_credentials(r) || r.port) && scheme == "file") return false;
  if (r.scheme == "file" && r.host_kind == HostKind::empty) return false;
  r.scheme = std::move(scheme);
  if (r.port && default_port(r.scheme) == *r.port) r.port.reset();
  *this = UrlAccess::from_record(r);
  return true;
}

// username setter: "set the username".
bool Url::set_username(std::string_view input) {
  UrlRecord r = UrlAccess::to_record(*this);
  if (cannot_have_credentials_or_port(r)) return false;
  r.username.clear();
  append_percent_encoded(r.username, clean(input, false), kUserinfoSet);
  *this = UrlAccess::from_record(r);
  return true;
}

// password setter: "set the password".
bool Url::set_password(std::string_view input) {
  UrlRecord r = UrlAccess::to_record(*this);
  if (cannot_have_credentials_or_port(r)) return false;
  r.password.clear();
  append_percent_encoded(r.password, clean(input, false), kUserinfoSet);
  *this = UrlAccess::from_record(r);
  return true;
}

// host setter: "host state" with a state override.
bool Url::set_host(std::string_view input) {
  if (has_opaque_path_) return false;
  UrlRecord r = UrlAccess::to_record(*this);
  const bool ok = set_host_or_hostname(r, clean(input, true), false);
  *this = UrlAccess::from_record(r);
  return ok;
}

// hostname setter: "hostname state" with a state override.
bool Url::set_hostname(std::string_view input) {
  if (has_opaque_path_) return false;
  UrlRecord r = UrlAccess::to_record(*this);
  const bool ok = set_host_or_hostname(r, clean(input, true), true);
  *this = UrlAccess::from_record(r);
  return ok;
}

// port setter: "port state" with a state override; the empty string removes the port.
bool Url::set_port(std::string_view input) {
  UrlRecord r = UrlAccess::to_record(*this);
  if (cannot_have_credentials_or_port(r)) return false;
  if (input.empty()) {
    r.port.reset();
  } else if (!set_record_port(r, clean(input, true))) {
    return false;
  }
  *this = UrlAccess::from_record(r);
  return true;
}

// pathname setter: empty the path, then "path start state" with a state override.
bool Url::set_pathname(std::string_view input) {
  if (has_opaque_path_) return false;
  UrlRecord r = UrlAccess::to_record(*this);
  const std::string value = clean(input, true);
  const bool special = record_is_special(r);
  r.path.clear();
  size_t p = 0;
  if (special) {
    if (!value.empty() && (value[0] == '/' || value[0] == '\\')) p = 1;
    run_path_state(r.path, 0, value, p, true, r.scheme == "file", true);
  } else if (!value.empty()) {
    if (value[0] == '/') p = 1;
    run_path_state(r.path, 0, value, p, false, false, true);
  } else if (r.host_kind == HostKind::none) {
    r.path.push_back('/');  // the path is empty here
  }
  *this = UrlAccess::from_record(r);
  return true;
}

// search setter: "" makes the query null; otherwise "query state" with a state override on the
// value without its leading "?".
bool Url::set_search(std::string_view input) {
  UrlRecord r = UrlAccess::to_record(*this);
  if (input.empty()) {
    r.query.reset();
  } else {
    if (input.front() == '?') input.remove_prefix(1);
    r.query.emplace();
    append_percent_encoded(*r.query, clean(input, true),
                           record_is_special(r) ? kSpecialQuerySet : kQuerySet);
  }
  *this = UrlAccess::from_record(r);
  return true;
}

// hash setter: "" makes the fragment null; otherwise "fragment state" with a state override on
// the value without its leading "#".
bool Url::set_hash(std::string_view input) {
  UrlRecord r = UrlAccess::to_record(*this);
  if (input.empty()) {
    r.fragment.reset();
  } else {
    if (input.front() == '#') input.remove_prefix(1);
    r.fragment.emplace();
    append_percent_encoded(*r.fragment, clean(input, true), kFragmentSet);
  }
  *this = UrlAccess::from_record(r);
  return true;
}

}  // namespace urlkit
