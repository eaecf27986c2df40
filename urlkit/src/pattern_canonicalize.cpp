#include "pattern_canonicalize.h"

#include <optional>

#include "pattern_unicode.h"
#include "urlkit/url.h"

namespace urlkit::pattern_detail {
namespace {

UrlPatternError rejected(std::string_view what) {
  std::string message = "invalid ";
  message += what;
  return {UrlPatternErrorKind::invalid_component, message};
}

// A URL record to run the URL parser's state overrides on, as the standard's "dummy URL".
Url dummy_url(std::string_view scheme = "https") {
  std::optional<Url> url = Url::parse(std::string(scheme) + "://dummy.invalid/");
  if (!url) url = Url::parse("https://dummy.invalid/");
  return std::move(*url);
}

}  // namespace

PatternResult<std::string> canonicalize_protocol(std::string_view value) {
  if (value.empty()) return std::string();
  std::optional<Url> url = Url::parse(std::string(value) + "://dummy.invalid");
  if (!url) return rejected("protocol");
  return std::string(url->scheme());
}

PatternResult<std::string> canonicalize_username(std::string_view value) {
  if (value.empty()) return std::string();
  Url url = dummy_url();
  if (!url.set_username(value)) return rejected("username");
  return std::string(url.username());
}

PatternResult<std::string> canonicalize_password(std::string_view value) {
  if (value.empty()) return std::string();
  Url url = dummy_url();
  if (!url.set_password(value)) return rejected("password");
  return std::string(url.password());
}

PatternResult<std::string> canonicalize_hostname(std::string_view value,
                                                 std::string_view protocol) {
  if (value.empty()) return std::string();
  Url url = dummy_url(protocol.empty() ? "https" : protocol);
  if (!url.set_hostname(value)) return rejected("hostname");
  return std::string(url.hostname());
}

PatternResult<std::string> canonicalize_ipv6_hostname(std::string_view value) {
  std::string result;
  result.reserve(value.size());
  for (char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (!is_ascii_hex_digit(byte) && c != '[' && c != ']' && c != ':') {
      return rejected("IPv6 hostname");
    }
    result.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return result;
}

PatternResult<std::string> canonicalize_port(std::string_view value, std::string_view protocol) {
  if (value.empty()) return std::string();
  // A non-special scheme has no default port, so the parser keeps every port as written.
  Url url = dummy_url("dummy");
  if (!url.set_port(value)) return rejected("port");
  std::optional<uint16_t> port = url.port_number();
  if (!port) return std::string();
  if (!protocol.empty() && default_port(protocol) == port) return std::string();
  return std::to_string(*port);
}

PatternResult<std::string> canonicalize_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  // A path that does not start with "/" is parsed behind "/-" so that the parser neither adds a
  // slash nor treats a leading "." or ".." as a segment of its own.
  const bool leading_slash = value.front() == '/';
  std::string modified = leading_slash ? "" : "/-";
  modified += value;
  Url url = dummy_url();
  if (!url.set_pathname(modified)) return rejected("pathname");
  std::string_view result = url.pathname();
  if (!leading_slash) result.remove_prefix(std::min<size_t>(2, result.size()));
  return std::string(result);
}

PatternResult<std::string> canonicalize_opaque_pathname(std::string_view value) {
  // The URL parser's opaque path state: tabs and newlines are dropped, the path ends at "?" or
  // "#", a space before either is written %20, and the C0 control percent-encode set applies.
  std::u32string input;
  for (char32_t c : decode_utf8(value)) {
    if (c != '\t' && c != '\n' && c != '\r') input.push_back(c);
  }
  std::string result;
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < input.size(); ++i) {
    const char32_t c = input[i];
    if (c == '?' || c == '#') break;
    if (c == ' ') {
      const bool before_end = i + 1 < input.size() && (input[i + 1] == '?' || input[i + 1] == '#');
      result += before_end ? "%20" : " ";
      continue;
    }
    if (c >= 0x20 && c < 0x7F) {
      result.push_back(static_cast<char>(c));
      continue;
    }
    std::string bytes;
    append_utf8(bytes, c);
    for (unsigned char byte : bytes) {
      result.push_back('%');
      result.push_back(kHex[byte >> 4]);
      result.push_back(kHex[byte & 0xF]);
    }
  }
  return result;
}

PatternResult<std::string> canonicalize_search(std::string_view value) {
  if (value.empty()) return std::string();
  Url url = dummy_url();
  // The setter drops one leading "?"; the one added here keeps a "?" of the value itself.
  std::string search = "?";
  search += value;
  if (!url.set_search(search)) return rejected("search");
  return std::string(url.query().value_or(""));
}

PatternResult<std::string> canonicalize_hash(std::string_view value) {
  if (value.empty()) return std::string();
  Url url = dummy_url();
  std::string hash = "#";
  hash += value;
  if (!url.set_hash(hash)) return rejected("hash");
  return std::string(url.fragment().value_or(""));
}

PatternResult<std::string> encode_hostname(std::string_view value) {
  return canonicalize_hostname(value);
}

PatternResult<std::string> encode_port(std::string_view value) {
  return canonicalize_port(value);
}

}  // namespace urlkit::pattern_detail
