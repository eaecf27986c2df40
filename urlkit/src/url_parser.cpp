// The basic URL parser (no state override), writing the serialisation straight into the Url's
// buffer. An input of the common shape of an absolute address is taken by the straight-line
// path (url_common_shape.cpp); the state machine here takes every other one, from the
// beginning or after the scheme or authority the straight-line path found. Components come out
// in serialisation order, so each state appends; only path shortening truncates, and the "/."
// path prefix is inserted once at the end.
#include <algorithm>

#include "ascii.h"
#include "byte_classes.h"
#include "host.h"
#include "input_cleanup.h"
#include "path_state.h"
#include "percent_encoding.h"
#include "scheme.h"
#include "url_access.h"

namespace urlkit {
namespace {

// The states in the order run() tries them: every transition goes to a later state.
enum class State {
  scheme_start,
  no_scheme,
  special_relative_or_authority,
  path_or_authority,
  relative,
  relative_slash,
  special_authority_slashes,
  special_authority_ignore_slashes,
  authority,
  file,
  file_slash,
  file_host,
  path_start,
  path,
  opaque_path,
  query,
  fragment,
  done,
  failure,
};

constexpr size_t kNone = std::string_view::npos;

// What one scan of the authority finds.
struct AuthorityScan {
  size_t end = 0;              // first byte after the authority
  size_t last_at = kNone;      // the last "@": the credentials come before it
  size_t first_colon = kNone;  // the first ":": the password's start when before last_at
  size_t port_colon = kNone;   // the first ":" after last_at outside brackets: the port's start
  bool host_is_plain = true;   // the host holds lower-case ASCII domain bytes only
};

}  // namespace

class UrlAccess::Parser {
 public:
  Parser(std::string_view input, const Url* base, Url& url)
      : in_(input), base_(base), url_(url), buf_(url.buffer_) {}

  // Runs the states, from the beginning or after what the straight-line path vouched for.
  // Without state override every transition goes forward in the order of the State enum (the
  // states form a chain with branches, never a loop: the path state takes every segment in
  // one call), so the states are tried in that order, each a predictable conditional branch
  // rather than one indirect jump per state through a switch. A state that went back to an
  // earlier one would be finished by the general loop after the chain.
  bool run(const CommonShapeScan& known) {
    buf_.reserve(in_.size() + (base_ ? base_->buffer_.size() : 0) + 8);
    State state = start(known);
    if (state < State::path_start) state = run_up_to_path(state);
    if (state == State::path_start) state = path_start();
    if (state == State::path) state = path();
    if (state == State::opaque_path) state = opaque_path();
    if (state == State::query) state = query();
    if (state == State::fragment) state = fragment();
    while (state != State::done && state != State::failure) state = step(state);
    if (state == State::failure) return false;
    finish();
    return true;
  }

 private:
  // The states before the path start state, in order.
  State run_up_to_path(State state) {
    if (state == State::no_scheme) state = no_scheme();
    if (state == State::special_relative_or_authority) state = special_relative_or_authority();
    if (state == State::path_or_authority) state = path_or_authority();
    if (state == State::relative) state = relative();
    if (state == State::relative_slash) state = relative_slash();
    if (state == State::special_authority_slashes) state = special_authority_slashes();
    if (state == State::special_authority_ignore_slashes)
      state = special_authority_ignore_slashes();
    if (state == State::authority) state = authority();
    if (state == State::file) state = file();
    if (state == State::file_slash) state = file_slash();
    if (state == State::file_host) state = file_host();
    return state;
  }

  // One state, whatever it is.
  State step(State state) {
    switch (state) {
      case State::scheme_start:
        return scheme_start();
      case State::no_scheme:
        return no_scheme();
      case State::special_relative_or_authority:
        return special_relative_or_authority();
      case State::path_or_authority:
        return path_or_authority();
      case State::relative:
        return relative();
      case State::relative_slash:
        return relative_slash();
      case State::special_authority_slashes:
        return special_authority_slashes();
      case State::special_authority_ignore_slashes:
        return special_authority_ignore_slashes();
      case State::authority:
        return authority();
      case State::file:
        return file();
      case State::file_slash:
        return file_slash();
      case State::file_host:
        return file_host();
      case State::path_start:
        return path_start();
      case State::path:
        return path();
      case State::opaque_path:
        return opaque_path();
      case State::query:
        return query();
      case State::fragment:
        return fragment();
      case State::done:
      case State::failure:
        break;
    }
    return state;
  }

  // Where the states start. The straight-line path's prefix is the same in the cleaned input:
  // a lower-case scheme; a scheme and "//" followed by the authority; or the scheme and the
  // authority as the states would write them.
  State start(const CommonShapeScan& known) {
    using Reached = CommonShapeScan::Reached;
    if (known.reached == Reached::scheme) {
      buf_.append(in_.data(), known.colon + 1);
      return after_scheme(known.colon);
    }
    if (known.reached == Reached::authority) {
      buf_.append(in_.data(), known.colon + 1);
      set_scheme_end(known.colon);
      p_ = known.colon + 3;
      return State::authority;
    }
    if (known.reached == Reached::path || known.reached == Reached::everything) {
      buf_.append(in_.data(), known.authority_end);
      set_scheme_end(known.colon);
      set_authority_offsets(known, url_);
      p_ = known.authority_end;
      return State::path_start;
    }
    return scheme_start();
  }

  char c() const { return p_ < in_.size() ? in_[p_] : '\0'; }
  bool at_end() const { return p_ >= in_.size(); }
  bool remaining_starts_with(char ch) const { return p_ + 1 < in_.size() && in_[p_ + 1] == ch; }
  bool is_slash(char ch) const { return ch == '/' || (special_ && ch == '\\'); }
  uint32_t size() const { return static_cast<uint32_t>(buf_.size()); }

  // Sets the scheme (buf_ holds "scheme:") and lays out a URL with a null host and empty path.
  void set_scheme_end(uint32_t scheme_end) {
    url_.scheme_end_ = scheme_end;
    const SchemeKind kind = scheme_kind(std::string_view(buf_).substr(0, scheme_end));
    special_ = kind != SchemeKind::not_special;
    file_ = kind == SchemeKind::file;
    default_port_ = default_port_of(kind);
    set_null_host();
  }
  void set_null_host() {
    const uint32_t at = url_.scheme_end_ + 1;
    url_.username_start_ = url_.username_end_ = url_.password_start_ = url_.password_end_ = at;
    url_.host_start_ = url_.host_end_ = url_.pathname_start_ = at;
    url_.host_kind_ = HostKind::none;
    url_.port_ = Url::kAbsent;
  }
  // Writes "//" and an empty host (no credentials, no port).
  void write_empty_host() {
    buf_.append("//");
    const uint32_t at = size();
    url_.username_start_ = url_.username_end_ = url_.password_start_ = url_.password_end_ = at;
    url_.host_start_ = url_.host_end_ = at;
    url_.host_kind_ = HostKind::empty;
    url_.port_ = Url::kAbsent;
  }
  void copy_base_scheme() {
    buf_.assign(base_->buffer_, 0, base_->scheme_end_ + 1);
    set_scheme_end(base_->scheme_end_);
  }
  // Copies the base's username, password, host and port; the scheme (and so every offset up
  // to the path) is the same in both URLs.
  void copy_base_authority() {
    if (base_->host_kind_ != HostKind::none) {
      const uint32_t from = base_->scheme_end_ + 1;
      buf_.append(base_->buffer_, from, base_->pathname_start_ - from);
      url_.username_start_ = base_->username_start_;
      url_.username_end_ = base_->username_end_;
      url_.password_start_ = base_->password_start_;
      url_.password_end_ = base_->password_end_;
      url_.host_start_ = base_->host_start_;
      url_.host_end_ = base_->host_end_;
      url_.host_kind_ = base_->host_kind_;
      url_.port_ = base_->port_;
    }
    url_.pathname_start_ = size();
  }
  // Copies the base's path, and its query too when `with_query`.
  void copy_base_path(bool with_query) {
    const uint32_t path_end = base_->search_start_ != Url::kAbsent ? base_->search_start_
                              : base_->hash_start_ != Url::kAbsent
                                  ? base_->hash_start_
                                  : static_cast<uint32_t>(base_->buffer_.size());
    buf_.append(base_->buffer_, base_->pathname_start_, path_end - base_->pathname_start_);
    if (with_query && base_->search_start_ != Url::kAbsent) {
      const uint32_t query_end = base_->hash_start_ != Url::kAbsent
                                     ? base_->hash_start_
                                     : static_cast<uint32_t>(base_->buffer_.size());
      url_.search_start_ = size();
      buf_.append(base_->buffer_, base_->search_start_, query_end - base_->search_start_);
    }
  }
  bool base_is_file() const { return base_ && base_->scheme() == "file"; }

  // scheme start state and scheme state.
  State scheme_start() {
    if (!in_.empty() && ascii::is_alpha(in_[0])) {
      using byte_class::kSchemeChar;
      uint8_t seen = byte_class::of(kSchemeChar, in_[0]);
      size_t end = 1;
      for (; end < in_.size() && byte_class::of(kSchemeChar, in_[end]) != 0; ++end)
        seen |= byte_class::of(kSchemeChar, in_[end]);
      if (end < in_.size() && in_[end] == ':') {
        buf_.append(in_.data(), end + 1);
        if (seen & byte_class::kSchemeUpper) {
          char* const scheme = buf_.data();
          for (size_t i = 0; i < end; ++i) scheme[i] |= 0x20;  // lower case for scheme bytes
        }
        return after_scheme(static_cast<uint32_t>(end));
      }
    }
    p_ = 0;
    return State::no_scheme;
  }

  // The rest of the scheme state once buf_ holds "scheme:" (`end`: the index of the ":").
  State after_scheme(uint32_t end) {
    set_scheme_end(end);
    p_ = end + 1;
    if (file_) return State::file;
    if (special_) {
      if (base_ && base_->scheme() == url_.scheme()) return State::special_relative_or_authority;
      return State::special_authority_slashes;
    }
    if (c() == '/') {
      ++p_;
      return State::path_or_authority;
    }
    return State::opaque_path;
  }

  // no scheme state.
  State no_scheme() {
    if (!base_ || (base_->has_opaque_path_ && c() != '#')) return State::failure;
    if (base_->has_opaque_path_) {
      // Same scheme, path and query as the base, new fragment.
      const uint32_t end = base_->hash_start_ != Url::kAbsent
                               ? base_->hash_start_
                               : static_cast<uint32_t>(base_->buffer_.size());
      copy_base_scheme();
      buf_.append(base_->buffer_, base_->scheme_end_ + 1, end - (base_->scheme_end_ + 1));
      url_.has_opaque_path_ = true;
      url_.search_start_ = base_->search_start_;
      ++p_;
      return State::fragment;
    }
    return base_is_file() ? State::file : State::relative;
  }

  // special relative or authority state.
  State special_relative_or_authority() {
    if (c() == '/' && remaining_starts_with('/')) {
      p_ += 2;
      return State::special_authority_ignore_slashes;
    }
    return State::relative;
  }

  // path or authority state.
  State path_or_authority() {
    if (c() == '/') {
      ++p_;
      return State::authority;
    }
    return State::path;
  }

  // relative state.
  State relative() {
    copy_base_scheme();
    if (!at_end() && is_slash(c())) {
      ++p_;
      return State::relative_slash;
    }
    copy_base_authority();
    if (at_end()) {
      copy_base_path(true);
      return State::done;
    }
    if (c() == '?') {
      copy_base_path(false);
      ++p_;
      return State::query;
    }
    if (c() == '#') {
      copy_base_path(true);
      ++p_;
      return State::fragment;
    }
    copy_base_path(false);
    shorten_path(buf_, url_.pathname_start_, file_);
    return State::path;
  }

  // relative slash state.
  State relative_slash() {
    if (special_ && (c() == '/' || c() == '\\')) {
      ++p_;
      return State::special_authority_ignore_slashes;
    }
    if (c() == '/') {
      ++p_;
      return State::authority;
    }
    copy_base_authority();
    return State::path;
  }

  // special authority slashes state.
  State special_authority_slashes() {
    if (c() == '/' && remaining_starts_with('/')) p_ += 2;
    return State::special_authority_ignore_slashes;
  }

  // special authority ignore slashes state.
  State special_authority_ignore_slashes() {
    while (c() == '/' || c() == '\\') ++p_;
    return State::authority;
  }

  // authority state, host state and port state in one: a single scan finds the authority's
  // end, its last "@" and the ":"s that start the password and the port.
  State authority() {
    buf_.append("//");
    url_.username_start_ = size();
    const AuthorityScan scan = scan_authority();
    size_t host_begin = p_;
    if (scan.last_at != kNone) {
      if (scan.last_at + 1 == scan.end) return State::failure;  // "@" with no host
      const size_t colon = scan.first_colon < scan.last_at ? scan.first_colon - p_ : kNone;
      write_credentials(in_.substr(p_, scan.last_at - p_), colon);
      host_begin = scan.last_at + 1;
    } else {
      url_.username_end_ = url_.password_start_ = url_.password_end_ = size();
    }
    url_.host_start_ = size();
    const bool has_port = scan.port_colon != kNone;
    const size_t host_end = has_port ? scan.port_colon : scan.end;
    const std::string_view host = in_.substr(host_begin, host_end - host_begin);
    if (host.empty() && (has_port || special_)) return State::failure;
    const auto kind = scan.host_is_plain && !host.empty() ? parse_plain_host(buf_, host, !special_)
                                                          : parse_host(buf_, host, !special_);
    if (!kind) return State::failure;
    url_.host_kind_ = *kind;
    url_.host_end_ = size();
    if (has_port && !write_port(in_.substr(scan.port_colon + 1, scan.end - scan.port_colon - 1)))
      return State::failure;
    p_ = scan.end;
    return State::path_start;
  }

  // Scans the authority from p_ with the authority byte table: credentials are everything
  // before its last "@"; the host state starts afresh after it, so bracket tracking (a ":"
  // inside "[...]" belongs to an IPv6 address) restarts there. Lower-case ASCII domain bytes
  // are skipped in the inner loop; any other byte in the host clears host_is_plain.
  AuthorityScan scan_authority() const {
    using byte_class::kAuthority;
    const uint8_t ends =
        special_ ? byte_class::kAuthorityEnd | byte_class::kBackslash : byte_class::kAuthorityEnd;
    const size_t n = in_.size();
    AuthorityScan scan;
    bool inside_brackets = false;
    size_t i = p_;
    for (;; ++i) {
      i = byte_class::skip_zero_class(kAuthority, in_, i);
      if (i == n) break;
      const uint8_t cls = byte_class::of(kAuthority, in_[i]);
      if (cls & ends) break;
      if (cls & byte_class::kAtSign) {
        scan.last_at = i;
        scan.port_colon = kNone;
        scan.host_is_plain = true;
        inside_brackets = false;
      } else if (cls & byte_class::kColon) {
        if (scan.first_colon == kNone) scan.first_colon = i;
        if (scan.port_colon == kNone && !inside_brackets) scan.port_colon = i;
      } else {
        if (cls & byte_class::kOpenBracket) inside_brackets = true;
        if (cls & byte_class::kCloseBracket) inside_brackets = false;
        if (scan.port_colon == kNone) scan.host_is_plain = false;
      }
    }
    scan.end = i;
    return scan;
  }

  // Username and password from the credentials (`colon`: the first ":" in them, or kNone).
  // Further "@"s are percent-encoded.
  void write_credentials(std::string_view credentials, size_t colon) {
    append_percent_encoded(buf_, credentials.substr(0, colon), kUserinfoSet);
    url_.username_end_ = size();
    url_.password_start_ = url_.password_end_ = size();
    if (colon != kNone && colon + 1 < credentials.size()) {
      buf_.push_back(':');
      url_.password_start_ = size();
      append_percent_encoded(buf_, credentials.substr(colon + 1), kUserinfoSet);
      url_.password_end_ = size();
    }
    if (size() != url_.username_start_) buf_.push_back('@');
  }

  // port state on the text between the ":" and the authority's end: digits only, at most
  // 65535; the scheme's default port is left out. False on failure.
  bool write_port(std::string_view digits) {
    uint32_t value = 0;
    for (const char ch : digits) {
      if (!ascii::is_digit(ch)) return false;
      value = std::min<uint32_t>(value * 10 + (ch - '0'), 1u << 20);
    }
    if (digits.empty()) return true;
    if (value > 65535) return false;
    if (static_cast<int>(value) != default_port_) {
      buf_.push_back(':');
      ascii::append_decimal(buf_, value);
      url_.port_ = value;
    }
    return true;
  }

  // file state.
  State file() {
    if (url_.scheme_end_ == 0) {  // reached from the no scheme state
      buf_.assign("file:");
      set_scheme_end(4);
    }
    if (c() == '/' || c() == '\\') {
      ++p_;
      return State::file_slash;
    }
    if (base_is_file()) {
      copy_base_authority();
      if (at_end()) {
        copy_base_path(true);
        return State::done;
      }
      if (c() == '?') {
        copy_base_path(false);
        ++p_;
        return State::query;
      }
      if (c() == '#') {
        copy_base_path(true);
        ++p_;
        return State::fragment;
      }
      // A relative reference that starts with a drive letter replaces the whole base path.
      if (!starts_with_windows_drive_letter(in_.substr(p_))) {
        copy_base_path(false);
        shorten_path(buf_, url_.pathname_start_, true);
      }
      return State::path;
    }
    write_empty_host();
    url_.pathname_start_ = size();
    return State::path;
  }

  // file slash state.
  State file_slash() {
    if (c() == '/' || c() == '\\') {
      ++p_;
      return State::file_host;
    }
    if (base_is_file()) {
      copy_base_authority();
      if (!starts_with_windows_drive_letter(in_.substr(p_))) {
        // Keep the base's drive letter: "/x" against "file:///C:/a" is "file:///C:/x".
        const std::string_view base_path = base_->pathname();
        const size_t second = base_path.find('/', 1);
        const std::string_view first = base_path.substr(0, second);
        if (first.size() == 3 && is_normalized_windows_drive_letter(first.substr(1)))
          buf_.append(first);
      }
    } else {
      write_empty_host();
      url_.pathname_start_ = size();
    }
    return State::path;
  }

  // file host state.
  State file_host() {
    size_t end = p_;
    while (end < in_.size() && in_[end] != '/' && in_[end] != '\\' && in_[end] != '?' &&
           in_[end] != '#')
      ++end;
    const std::string_view host = in_.substr(p_, end - p_);
    write_empty_host();
    if (is_windows_drive_letter(host)) {
      // "file://C:/x": the drive letter is the first path segment, not a host.
      url_.pathname_start_ = size();
      return State::path;
    }
    if (!host.empty()) {
      const auto kind = parse_host(buf_, host, false);
      if (!kind) return State::failure;
      url_.host_kind_ = *kind;
      if (std::string_view(buf_).substr(url_.host_start_) == "localhost") {
        buf_.resize(url_.host_start_);
        url_.host_kind_ = HostKind::empty;
      }
      url_.host_end_ = size();
    }
    p_ = end;
    return State::path_start;
  }

  // path start state.
  State path_start() {
    url_.pathname_start_ = size();
    if (special_) {
      if (c() == '/' || c() == '\\') ++p_;
      return State::path;
    }
    if (at_end()) return State::done;
    if (c() == '?' || c() == '#') {
      const State next = c() == '?' ? State::query : State::fragment;
      ++p_;
      return next;
    }
    if (c() == '/') ++p_;
    return State::path;
  }

  // path state.
  State path() {
    p_ = run_path_state(buf_, url_.pathname_start_, in_, p_, special_, file_, false);
    if (at_end()) return State::done;
    const State next = c() == '?' ? State::query : State::fragment;
    ++p_;
    return next;
  }

  // opaque path state. A space right before "?" or "#" is encoded so that removing the query
  // or fragment later cannot leave a trailing space.
  State opaque_path() {
    url_.has_opaque_path_ = true;
    url_.pathname_start_ = size();
    size_t end = p_;
    while (end < in_.size() && in_[end] != '?' && in_[end] != '#') ++end;
    std::string_view path = in_.substr(p_, end - p_);
    const bool space_before_delimiter = end < in_.size() && !path.empty() && path.back() == ' ';
    if (space_before_delimiter) path.remove_suffix(1);
    append_percent_encoded(buf_, path, kC0ControlSet);
    if (space_before_delimiter) buf_.append("%20");
    p_ = end;
    if (at_end()) return State::done;
    const State next = c() == '?' ? State::query : State::fragment;
    ++p_;
    return next;
  }

  // query state.
  State query() {
    url_.search_start_ = size();
    buf_.push_back('?');
    p_ += append_percent_encoded_until(buf_, in_.substr(p_), '#',
                                       special_ ? kSpecialQuerySet : kQuerySet);
    if (at_end()) return State::done;
    ++p_;
    return State::fragment;
  }

  // fragment state.
  State fragment() {
    url_.hash_start_ = size();
    buf_.push_back('#');
    append_percent_encoded(buf_, in_.substr(p_), kFragmentSet);
    p_ = in_.size();
    return State::done;
  }

  // A path that starts with "//" on a URL without host is serialised after "/." so that it is
  // not read back as an authority.
  void finish() {
    if (url_.host_kind_ != HostKind::none || url_.has_opaque_path_) return;
    const std::string_view path = std::string_view(buf_).substr(url_.pathname_start_);
    if (path.size() < 2 || path[0] != '/' || path[1] != '/') return;
    buf_.insert(url_.pathname_start_, "/.");
    url_.pathname_start_ += 2;
    if (url_.search_start_ != Url::kAbsent) url_.search_start_ += 2;
    if (url_.hash_start_ != Url::kAbsent) url_.hash_start_ += 2;
  }

  std::string_view in_;
  size_t p_ = 0;
  const Url* base_;
  Url& url_;
  std::string& buf_;
  bool special_ = false;
  bool file_ = false;
  int default_port_ = -1;  // of the scheme; -1 when it has none
};

std::optional<Url> UrlAccess::parse_with_state_machine(std::string_view input, const Url* base) {
  std::string scratch;
  std::optional<Url> url(std::in_place);  // returned as it is: no move of the Url
  Parser parser(clean_input(input, scratch), base, *url);
  if (!parser.run(CommonShapeScan{})) url.reset();
  return url;
}

std::optional<Url> UrlAccess::parse(std::string_view input, const Url* base) {
  std::optional<Url> url(std::in_place);
  const CommonShapeScan known = scan_common_shape(input);
  if (known.reached == CommonShapeScan::Reached::everything) {
    write_common_shape(input, known, *url);
    return url;
  }
  std::string scratch;
  Parser parser(clean_input(input, scratch), base, *url);
  if (!parser.run(known)) url.reset();
  return url;
}

}  // namespace urlkit
