// "Parse a constructor string": splits a whole-URL pattern such as
// "https://{*.}?example.com/:path*" into its components, on the lenient tokenizer's tokens.
#include <cstddef>

#include "pattern_canonicalize.h"
#include "pattern_component.h"
#include "pattern_tokenizer.h"
#include "pattern_unicode.h"
#include "urlkit/url_pattern.h"

namespace urlkit {
namespace {

using pattern_detail::Token;
using pattern_detail::TokenType;

// Parser states, one for each URL component plus three without a field of their own. init is the
// state before any protocol is known. authority is the state when it is not yet known whether user
// info comes before the hostname. done is the state after the end token.
enum class State {
  init,
  protocol,
  authority,
  username,
  password,
  hostname,
  port,
  pathname,
  search,
  hash,
  done,
};

// The tokens are walked once. component_start marks the token where the current component began.
// token_increment is how far the loop moves after an iteration. change_state and rewind set
// token_increment to 0 so that the token at the new position is examined next.
struct ConstructorStringParser {
  std::u32string input;
  std::vector<Token> tokens;
  UrlPatternInit result;
  size_t component_start = 0;
  size_t token_index = 0;
  size_t token_increment = 1;
  size_t group_depth = 0;
  std::ptrdiff_t hostname_ipv6_bracket_depth = 0;
  bool protocol_matches_special_scheme = false;
  State state = State::init;
  std::optional<UrlPatternError> error;

  // An index past the end falls back to the last token, so lookahead such as token_index + 2 near
  // the end never reads outside the vector.
  const Token& safe_token(size_t index) const {
    return index < tokens.size() ? tokens[index] : tokens.back();
  }
  // Only literal tokens count as separators. A ":" that opens a name token has type name, so in
  // "https\\::id" only the escaped ":" can end the protocol.
  bool is_non_special_pattern_char(size_t index, std::string_view value) const {
    const Token& token = safe_token(index);
    if (token.value != value) return false;
    return token.type == TokenType::character || token.type == TokenType::escaped_char ||
           token.type == TokenType::invalid_char;
  }
  bool is_protocol_suffix() const { return is_non_special_pattern_char(token_index, ":"); }
  bool next_is_authority_slashes() const {
    return is_non_special_pattern_char(token_index + 1, "/") &&
           is_non_special_pattern_char(token_index + 2, "/");
  }
  bool is_identity_terminator() const { return is_non_special_pattern_char(token_index, "@"); }
  bool is_password_prefix() const { return is_non_special_pattern_char(token_index, ":"); }
  bool is_port_prefix() const { return is_non_special_pattern_char(token_index, ":"); }
  bool is_pathname_start() const { return is_non_special_pattern_char(token_index, "/"); }
  // A "?" counts as a search prefix when it is a literal. It also counts when it follows nothing
  // it could modify. In "/:id?" it makes the name optional, but in "/a?b" it follows a character
  // and starts the search.
  bool is_search_prefix() const {
    if (is_non_special_pattern_char(token_index, "?")) return true;
    if (tokens[token_index].value != "?") return false;
    if (token_index == 0) return true;
    const TokenType previous = safe_token(token_index - 1).type;
    return previous != TokenType::name && previous != TokenType::regexp &&
           previous != TokenType::close && previous != TokenType::asterisk;
  }
  bool is_hash_prefix() const { return is_non_special_pattern_char(token_index, "#"); }
  bool is_group_open() const { return tokens[token_index].type == TokenType::open; }
  bool is_group_close() const { return tokens[token_index].type == TokenType::close; }
  bool is_ipv6_open() const { return is_non_special_pattern_char(token_index, "["); }
  bool is_ipv6_close() const { return is_non_special_pattern_char(token_index, "]"); }

  // Takes the text from the first code point of the component's first token up to the current
  // token. Offsets are code point indices into input, and the result is re-encoded as UTF-8.
  std::string make_component_string() const {
    const size_t start = safe_token(component_start).index;
    const size_t end = tokens[token_index].index;
    return pattern_detail::encode_utf8(std::u32string_view(input).substr(start, end - start));
  }

  // init, authority and done have no field of their own, so change_state stores nothing when
  // leaving them.
  std::optional<std::string>* member(State s) {
    switch (s) {
      case State::protocol:
        return &result.protocol;
      case State::username:
        return &result.username;
      case State::password:
        return &result.password;
      case State::hostname:
        return &result.hostname;
      case State::port:
        return &result.port;
      case State::pathname:
        return &result.pathname;
      case State::search:
        return &result.search;
      case State::hash:
        return &result.hash;
      default:
        return nullptr;
    }
  }

  void change_state(State new_state, size_t skip) {
    if (auto* target = member(state)) *target = make_component_string();
    if (state != State::init && new_state != State::done) {
      const bool before_host = state == State::protocol || state == State::authority ||
                               state == State::username || state == State::password;
      const bool before_path = before_host || state == State::hostname || state == State::port;
      if (before_host &&
          (new_state == State::port || new_state == State::pathname || new_state == State::search ||
           new_state == State::hash) &&
          !result.hostname) {
        result.hostname = "";
      }
      if (before_path && (new_state == State::search || new_state == State::hash) &&
          !result.pathname) {
        result.pathname = protocol_matches_special_scheme ? "/" : "";
      }
      if ((before_path || state == State::pathname) && new_state == State::hash && !result.search) {
        result.search = "";
      }
    }
    state = new_state;
    token_index += skip;
    component_start = token_index;
    token_increment = 0;
  }

  // Steps back to the component's first token so it can be parsed again under a state that a later
  // token revealed, such as ":" ending a protocol or "@" ending user info.
  void rewind() {
    token_index = component_start;
    token_increment = 0;
  }
  void rewind_and_set_state(State new_state) {
    rewind();
    state = new_state;
  }

  // Compiles the protocol text as a pattern only to learn whether it can match a special scheme. A
  // compile error is kept in error, and run stops on it.
  bool compute_protocol_matches_special_scheme() {
    auto component = pattern_detail::compile_component(make_component_string(),
                                                       pattern_detail::canonicalize_protocol,
                                                       pattern_detail::default_options());
    if (!component) {
      error = component.error();
      return false;
    }
    protocol_matches_special_scheme = pattern_detail::matches_special_scheme(*component);
    return true;
  }

  bool run() {
    while (token_index < tokens.size()) {
      token_increment = 1;
      if (tokens[token_index].type == TokenType::end) {
        if (state == State::init) {
          rewind();
          if (is_hash_prefix()) {
            change_state(State::hash, 1);
          } else if (is_search_prefix()) {
            change_state(State::search, 1);
          } else {
            change_state(State::pathname, 0);
          }
          token_index += token_increment;
          continue;
        }
        if (state == State::authority) {
          rewind_and_set_state(State::hostname);
          token_index += token_increment;
          continue;
        }
        change_state(State::done, 0);
        break;
      }
      // Separators inside "{...}" belong to the pattern, so every token is skipped until the depth
      // returns to zero. A close token lowers the depth and then goes through the state switch.
      if (is_group_open()) {
        ++group_depth;
        token_index += token_increment;
        continue;
      }
      if (group_depth > 0) {
        if (is_group_close()) {
          --group_depth;
        } else {
          token_index += token_increment;
          continue;
        }
      }
      switch (state) {
        case State::init:
          // The first literal ":" shows that the text so far is a protocol. Rewinding lets the
          // protocol state read it again and meet the same ":".
          if (is_protocol_suffix()) rewind_and_set_state(State::protocol);
          break;
        case State::protocol:
          if (is_protocol_suffix()) {
            if (!compute_protocol_matches_special_scheme()) return false;
            State next_state = State::pathname;
            size_t skip = 1;
            // "://" consumes three tokens. A special scheme without slashes, such as
            // "https:example.com", still goes to authority, and anything else goes to pathname.
            if (next_is_authority_slashes()) {
              next_state = State::authority;
              skip = 3;
            } else if (protocol_matches_special_scheme) {
              next_state = State::authority;
            }
            change_state(next_state, skip);
          }
          break;
        case State::authority:
          // A literal "@" before any path, search or hash start means user info is present, so the
          // component is read again as a username.
          if (is_identity_terminator()) {
            rewind_and_set_state(State::username);
          } else if (is_pathname_start() || is_search_prefix() || is_hash_prefix()) {
            rewind_and_set_state(State::hostname);
          }
          break;
        case State::username:
          if (is_password_prefix()) {
            change_state(State::password, 1);
          } else if (is_identity_terminator()) {
            change_state(State::hostname, 1);
          }
          break;
        case State::password:
          if (is_identity_terminator()) change_state(State::hostname, 1);
          break;
        case State::hostname:
          // A ":" inside "[...]" belongs to an IPv6 literal and does not start the port.
          if (is_ipv6_open()) {
            ++hostname_ipv6_bracket_depth;
          } else if (is_ipv6_close()) {
            --hostname_ipv6_bracket_depth;
          } else if (is_port_prefix() && hostname_ipv6_bracket_depth == 0) {
            change_state(State::port, 1);
          } else if (is_pathname_start()) {
            // A skip of 0 keeps the "/" as the first character of the pathname.
            change_state(State::pathname, 0);
          } else if (is_search_prefix()) {
            change_state(State::search, 1);
          } else if (is_hash_prefix()) {
            change_state(State::hash, 1);
          }
          break;
        case State::port:
          if (is_pathname_start()) {
            change_state(State::pathname, 0);
          } else if (is_search_prefix()) {
            change_state(State::search, 1);
          } else if (is_hash_prefix()) {
            change_state(State::hash, 1);
          }
          break;
        case State::pathname:
          if (is_search_prefix()) {
            change_state(State::search, 1);
          } else if (is_hash_prefix()) {
            change_state(State::hash, 1);
          }
          break;
        case State::search:
          if (is_hash_prefix()) change_state(State::hash, 1);
          break;
        case State::hash:
        case State::done:
          break;
      }
      token_index += token_increment;
    }
    // Any pattern that produced a hostname also gets an explicit empty port.
    if (result.hostname && !result.port) result.port = "";
    return true;
  }
};

}  // namespace

// The input is decoded to code points so that token indices address parser.input directly.
// parser.error is set whenever run returns false. base_url is copied as given.
PatternResult<UrlPatternInit> parse_constructor_string(std::string_view input,
                                                       std::optional<std::string_view> base_url) {
  ConstructorStringParser parser;
  parser.input = pattern_detail::decode_utf8(input);
  auto tokens = pattern_detail::tokenize(parser.input, pattern_detail::TokenizePolicy::lenient);
  if (!tokens) return tokens.error();
  parser.tokens = std::move(*tokens);
  if (!parser.run()) return *parser.error;
  if (base_url) parser.result.base_url = std::string(*base_url);
  return std::move(parser.result);
}

}  // namespace urlkit
