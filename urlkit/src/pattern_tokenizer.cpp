/*
 * Splits pattern text, held as code points, into tokens with UTF-8 values. `index` marks where the
 * current token starts and `next_index` is the read cursor; add_token records a token at index and
 * moves index to the given next position. name() and regexp() scan ahead with cursors of their
 * own. Under the strict policy an error sets `failed`, which stops the loop and makes tokenize
 * return an error; under the lenient policy it adds an invalid_char token and scanning goes on. A
 * run that does not fail ends with an end token.
 */
#include "pattern_tokenizer.h"

#include "pattern_unicode.h"

namespace urlkit::pattern_detail {
namespace {

struct Tokenizer {
  std::u32string_view input;
  TokenizePolicy policy;
  std::vector<Token> tokens;
  size_t index = 0;
  size_t next_index = 0;
  char32_t code_point = 0;
  bool failed = false;

  // There is no bounds check here; every caller first makes sure next_index is below input.size().
  void get_next_code_point() { code_point = input[next_index++]; }
  void seek_and_get_next_code_point(size_t at) {
    next_index = at;
    get_next_code_point();
  }

  void add_token(TokenType type, size_t next_position, size_t value_position, size_t value_length) {
    tokens.push_back({type, index, encode_utf8(input.substr(value_position, value_length))});
    index = next_position;
  }
  void add_token_with_default_length(TokenType type, size_t next_position, size_t value_position) {
    add_token(type, next_position, value_position, next_position - value_position);
  }
  void add_token_with_default_position_and_length(TokenType type) {
    add_token_with_default_length(type, next_index, index);
  }

  // "Process a tokenizing error".
  void error(size_t next_position, size_t value_position) {
    if (policy == TokenizePolicy::strict) {
      failed = true;
      return;
    }
    add_token_with_default_length(TokenType::invalid_char, next_position, value_position);
  }

  // The first code point is checked against the rules for a name start; a ':' followed by no valid
  // name code point is an error.
  void name() {
    size_t name_position = next_index;
    const size_t name_start = name_position;
    while (name_position < input.size()) {
      seek_and_get_next_code_point(name_position);
      if (!is_valid_name_code_point(code_point, name_position == name_start)) break;
      name_position = next_index;
    }
    if (name_position <= name_start) {
      error(name_start, index);
      return;
    }
    add_token_with_default_length(TokenType::name, name_position, name_start);
  }

  void regexp() {
    size_t depth = 1;
    size_t regexp_position = next_index;
    const size_t regexp_start = regexp_position;
    bool has_error = false;
    while (regexp_position < input.size()) {
      seek_and_get_next_code_point(regexp_position);
      // Rejects non-ASCII code points, and a '?' directly after the opening parenthesis.
      if (!is_ascii(code_point) || (regexp_position == regexp_start && code_point == '?')) {
        error(regexp_start, index);
        has_error = true;
        break;
      }
      if (code_point == '\\') {
        // A backslash must be followed by an ASCII code point, which is taken whole, so an escaped
        // '(' or ')' does not change the depth.
        if (regexp_position == input.size() - 1) {
          error(regexp_start, index);
          has_error = true;
          break;
        }
        get_next_code_point();
        if (!is_ascii(code_point)) {
          error(regexp_start, index);
          has_error = true;
          break;
        }
        regexp_position = next_index;
        continue;
      }
      if (code_point == ')') {
        --depth;
        if (depth == 0) {
          regexp_position = next_index;
          break;
        }
      } else if (code_point == '(') {
        // A nested group must start with "(?", so capturing groups inside are rejected. The cursor
        // is then moved back so the '?' is scanned as an ordinary code point.
        ++depth;
        if (regexp_position == input.size() - 1) {
          error(regexp_start, index);
          has_error = true;
          break;
        }
        const size_t temporary_position = next_index;
        get_next_code_point();
        if (code_point != '?') {
          error(regexp_start, index);
          has_error = true;
          break;
        }
        next_index = temporary_position;
      }
      regexp_position = next_index;
    }
    if (has_error) return;
    if (depth != 0) {
      error(regexp_start, index);
      return;
    }
    // Excludes the closing parenthesis: for "(ab)" the start is 1 and the position is 4, giving
    // length 2 and value "ab". "()" gives length 0, which is an error.
    const size_t regexp_length = regexp_position - regexp_start - 1;
    if (regexp_length == 0) {
      error(regexp_start, index);
      return;
    }
    add_token(TokenType::regexp, regexp_position, regexp_start, regexp_length);
  }

  void run() {
    // There is at most one token per code point, plus the end token.
    tokens.reserve(input.size() + 1);
    while (index < input.size() && !failed) {
      seek_and_get_next_code_point(index);
      switch (code_point) {
        case '*':
          add_token_with_default_position_and_length(TokenType::asterisk);
          break;
        case '+':
        case '?':
          add_token_with_default_position_and_length(TokenType::other_modifier);
          break;
        case '\\': {
          // A backslash as the last code point has nothing to escape.
          if (index == input.size() - 1) {
            error(next_index, index);
            break;
          }
          const size_t escaped_index = next_index;
          get_next_code_point();
          // The token value is the escaped code point alone, without the backslash.
          add_token_with_default_length(TokenType::escaped_char, next_index, escaped_index);
          break;
        }
        case '{':
          add_token_with_default_position_and_length(TokenType::open);
          break;
        case '}':
          add_token_with_default_position_and_length(TokenType::close);
          break;
        case ':':
          name();
          break;
        case '(':
          regexp();
          break;
        default:
          add_token_with_default_position_and_length(TokenType::character);
      }
    }
    // The end token is empty and sits at index, past the last token.
    if (!failed) add_token_with_default_length(TokenType::end, index, index);
  }
};

}  // namespace

PatternResult<std::vector<Token>> tokenize(std::u32string_view input, TokenizePolicy policy) {
  Tokenizer tokenizer{input, policy, {}};
  tokenizer.run();
  if (tokenizer.failed) {
    return UrlPatternError{UrlPatternErrorKind::invalid_pattern, "invalid pattern syntax"};
  }
  return std::move(tokenizer.tokens);
}

}  // namespace urlkit::pattern_detail
