// The URL pattern tokenizer: splits pattern text into tokens. The strict policy rejects
// malformed names, escapes and regular expression groups; the lenient policy (used by the
// constructor-string parser) turns them into invalid-char tokens.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "urlkit/url_pattern.h"

namespace urlkit::pattern_detail {

enum class TokenType {
  open,            // "{"
  close,           // "}"
  regexp,          // "(...)"
  name,            // ":name"
  character,       // any other code point
  escaped_char,    // "\x"
  other_modifier,  // "?" or "+"
  asterisk,        // "*"
  end,
  invalid_char,
};

enum class TokenizePolicy { strict, lenient };

struct Token {
  TokenType type;
  size_t index;       // code point index of the token in the input
  std::string value;  // UTF-8
};

PatternResult<std::vector<Token>> tokenize(std::u32string_view input, TokenizePolicy policy);

}  // namespace urlkit::pattern_detail
