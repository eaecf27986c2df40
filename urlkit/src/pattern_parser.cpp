/*
 * Turns the strict token list for one component into a part list. PatternParser walks the tokens
 * once, collecting literal characters in pending_fixed_value. Before any named, regexp, wildcard
 * or modified group part is added, that text is flushed through the encoding callback into its own
 * fixed-text part, so parts stay in pattern order. Any failure is stored in `error` and run()
 * returns false, which parse_pattern_string returns as its result. Group names must be unique;
 * unnamed groups are named "0", "1" and so on, in the order they appear.
 */
#include "pattern_parser.h"

#include <unordered_set>

#include "pattern_regexp.h"
#include "pattern_tokenizer.h"
#include "pattern_unicode.h"

namespace urlkit::pattern_detail {
namespace {

UrlPatternError syntax_error(std::string message) {
  return {UrlPatternErrorKind::invalid_pattern, std::move(message)};
}

struct PatternParser {
  PatternParser(const std::vector<Token>& token_list, const PatternOptions& pattern_options,
                EncodingCallback encoder)
      : tokens(token_list),
        options(pattern_options),
        encode(encoder),
        segment_wildcard_regexp(pattern_detail::segment_wildcard_regexp(pattern_options)) {}

  const std::vector<Token>& tokens;
  const PatternOptions& options;
  EncodingCallback encode;
  std::string segment_wildcard_regexp;
  PartList parts;
  std::unordered_set<std::string> names;
  std::string pending_fixed_value;
  size_t index = 0;
  size_t next_numeric_name = 0;
  std::optional<UrlPatternError> error;

  // Reads tokens[index] without a bounds check. This works because the tokenizer ends every list
  // with an end token, which no call for another type consumes, and run() stops once that token is
  // taken.
  const Token* try_consume(TokenType type) {
    const Token& token = tokens[index];
    if (token.type != type) return nullptr;
    ++index;
    return &token;
  }
  const Token* try_consume_modifier() {
    if (const Token* token = try_consume(TokenType::other_modifier)) return token;
    return try_consume(TokenType::asterisk);
  }
  // A '*' directly after a name is left for the modifier check, so ":id*" is a repeated name, not
  // a name followed by a wildcard; only without a name does '*' become a full wildcard.
  const Token* try_consume_regexp_or_wildcard(const Token* name_token) {
    const Token* token = try_consume(TokenType::regexp);
    if (!name_token && !token) token = try_consume(TokenType::asterisk);
    return token;
  }
  bool consume_required(TokenType type) {
    if (try_consume(type)) return true;
    error = syntax_error("unexpected token in pattern");
    return false;
  }
  // Collects the literal text inside a "{...}" group, with escaped characters taken without their
  // backslash, up to the first token of any other type.
  std::string consume_text() {
    std::string result;
    for (;;) {
      const Token* token = try_consume(TokenType::character);
      if (!token) token = try_consume(TokenType::escaped_char);
      if (!token) break;
      result += token->value;
    }
    return result;
  }

  std::optional<std::string> encode_or_fail(std::string_view value) {
    auto encoded = encode(value);
    if (!encoded) {
      error = encoded.error();
      return std::nullopt;
    }
    return std::move(*encoded);
  }

  // Empty pending text adds no part; the text is cleared only after encoding succeeds.
  bool maybe_add_part_from_pending_fixed_value() {
    if (pending_fixed_value.empty()) return true;
    auto encoded = encode_or_fail(pending_fixed_value);
    if (!encoded) return false;
    pending_fixed_value.clear();
    parts.push_back({PartType::fixed_text, std::move(*encoded), PartModifier::none, "", "", ""});
    return true;
  }

  bool add_part(const std::string& prefix, const Token* name_token,
                const Token* regexp_or_wildcard_token, const std::string& suffix,
                const Token* modifier_token) {
    PartModifier modifier = PartModifier::none;
    if (modifier_token) {
      if (modifier_token->value == "?") {
        modifier = PartModifier::optional;
      } else if (modifier_token->value == "*") {
        modifier = PartModifier::zero_or_more;
      } else if (modifier_token->value == "+") {
        modifier = PartModifier::one_or_more;
      }
    }
    // Plain text in a group with no modifier, such as "{abc}", just joins the pending text and
    // merges with the neighbouring literals.
    if (!name_token && !regexp_or_wildcard_token && modifier == PartModifier::none) {
      pending_fixed_value += prefix;
      return true;
    }
    if (!maybe_add_part_from_pending_fixed_value()) return false;
    // A text group with a modifier, e.g. "{abc}?", becomes a fixed-text part that carries the
    // modifier; "{}?" adds nothing.
    if (!name_token && !regexp_or_wildcard_token) {
      if (prefix.empty()) return true;
      auto encoded = encode_or_fail(prefix);
      if (!encoded) return false;
      parts.push_back({PartType::fixed_text, std::move(*encoded), modifier, "", "", ""});
      return true;
    }
    std::string regexp_value;
    // No regexp token means a name on its own, which matches one segment.
    if (!regexp_or_wildcard_token) {
      regexp_value = segment_wildcard_regexp;
    } else if (regexp_or_wildcard_token->type == TokenType::asterisk) {
      regexp_value = kFullWildcardRegexpValue;
    } else {
      regexp_value = regexp_or_wildcard_token->value;
    }
    PartType type = PartType::regexp;
    // A regexp written exactly like a wildcard, e.g. "([^/]+?)" in a pathname, is stored as that
    // wildcard with an empty value, so it is regenerated and normalised like one.
    if (regexp_value == segment_wildcard_regexp) {
      type = PartType::segment_wildcard;
      regexp_value.clear();
    } else if (regexp_value == kFullWildcardRegexpValue) {
      type = PartType::full_wildcard;
      regexp_value.clear();
    }
    std::string name;
    if (name_token) {
      name = name_token->value;
    } else {
      name = std::to_string(next_numeric_name++);
    }
    // Generated numeric names go into the same set as written names.
    if (!names.insert(name).second) {
      error = syntax_error("duplicate group name");
      return false;
    }
    auto encoded_prefix = encode_or_fail(prefix);
    if (!encoded_prefix) return false;
    auto encoded_suffix = encode_or_fail(suffix);
    if (!encoded_suffix) return false;
    parts.push_back({type, std::move(regexp_value), modifier, std::move(name),
                     std::move(*encoded_prefix), std::move(*encoded_suffix)});
    return true;
  }

  bool run() {
    while (index < tokens.size()) {
      const Token* char_token = try_consume(TokenType::character);
      const Token* name_token = try_consume(TokenType::name);
      const Token* regexp_or_wildcard_token = try_consume_regexp_or_wildcard(name_token);
      if (name_token || regexp_or_wildcard_token) {
        // A character before a name or regexp is its prefix only if it is the options' prefix code
        // point. In a pathname, "/:id" gives prefix "/", while "a:id" keeps "a" as fixed text and
        // gives an empty prefix.
        std::string prefix = char_token ? char_token->value : "";
        if (!prefix.empty() && prefix != options.prefix_code_point) {
          pending_fixed_value += prefix;
          prefix.clear();
        }
        if (!maybe_add_part_from_pending_fixed_value()) return false;
        const Token* modifier_token = try_consume_modifier();
        if (!add_part(prefix, name_token, regexp_or_wildcard_token, "", modifier_token)) {
          return false;
        }
        continue;
      }
      // The character was not followed by a name or regexp, so it is literal text, as is an
      // escaped character.
      const Token* fixed_token = char_token;
      if (!fixed_token) fixed_token = try_consume(TokenType::escaped_char);
      if (fixed_token) {
        pending_fixed_value += fixed_token->value;
        continue;
      }
      if (try_consume(TokenType::open)) {
        std::string prefix = consume_text();
        name_token = try_consume(TokenType::name);
        regexp_or_wildcard_token = try_consume_regexp_or_wildcard(name_token);
        std::string suffix = consume_text();
        if (!consume_required(TokenType::close)) return false;
        const Token* modifier_token = try_consume_modifier();
        if (!add_part(prefix, name_token, regexp_or_wildcard_token, suffix, modifier_token)) {
          return false;
        }
        continue;
      }
      // Anything left must be the end token. A stray "}", or a modifier that follows no name,
      // regexp, wildcard or group (e.g. "a?"), fails here.
      if (!maybe_add_part_from_pending_fixed_value()) return false;
      if (!consume_required(TokenType::end)) return false;
    }
    return true;
  }
};

}  // namespace

// Gives the suffix that both the regular expression and the pattern string use for a modifier;
// none gives "".
std::string_view modifier_to_string(PartModifier modifier) {
  switch (modifier) {
    case PartModifier::optional:
      return "?";
    case PartModifier::zero_or_more:
      return "*";
    case PartModifier::one_or_more:
      return "+";
    case PartModifier::none:
      break;
  }
  return "";
}

PatternResult<PartList> parse_pattern_string(std::string_view input, const PatternOptions& options,
                                             EncodingCallback encode) {
  // The text is decoded to code points before tokenizing, and a tokenizer error is returned as is.
  auto tokens = tokenize(decode_utf8(input), TokenizePolicy::strict);
  if (!tokens) return tokens.error();
  PatternParser parser(*tokens, options, encode);
  if (!parser.run()) return *parser.error;
  return std::move(parser.parts);
}

}  // namespace urlkit::pattern_detail
