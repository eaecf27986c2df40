/*
 * Turns a part list into the two forms a component keeps: an anchored regular expression with one
 * capture group per non-text part, and a pattern string that parses back to the same parts. Both
 * forms escape fixed text through escape_with, each with its own set of special characters. Both
 * rebuild wildcard expressions from the options, because the parser leaves wildcard values empty.
 * generate_regular_expression also records the group number of each name, counting groups inside
 * user regular expressions. generate_pattern_string decides where a part needs "{...}" so that
 * reparsing does not merge it with its neighbours.
 */
#include "pattern_regexp.h"

#include "pattern_ecma_regexp.h"
#include "pattern_unicode.h"

namespace urlkit::pattern_detail {
namespace {

// Works byte by byte; UTF-8 multi-byte sequences use only bytes at or above 0x80, so they never
// match the ASCII specials.
std::string escape_with(std::string_view input, std::string_view specials) {
  std::string result;
  result.reserve(input.size());
  for (char c : input) {
    if (specials.find(c) != std::string_view::npos) result.push_back('\\');
    result.push_back(c);
  }
  return result;
}

// Appends every piece to `out`, in order, with no temporary strings in between.
template <class... Pieces>
void append(std::string& out, const Pieces&... pieces) {
  (out.append(pieces), ...);
}

// Four bytes is the longest UTF-8 sequence, so the prefix is enough to decode the first code
// point; empty text gives 0.
char32_t first_code_point(std::string_view text) {
  std::u32string decoded = decode_utf8(text.substr(0, 4));
  return decoded.empty() ? 0 : decoded.front();
}

// Steps back over continuation bytes (10xxxxxx) to the lead byte. For "aé" (61 C3 A9), start goes
// 3, 2, then 1 and decodes "é"; for "ab" it goes to 1 and decodes "b".
char32_t last_code_point(std::string_view text) {
  size_t start = text.size();
  while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
  if (start > 0) --start;
  std::u32string decoded = decode_utf8(text.substr(start));
  return decoded.empty() ? 0 : decoded.back();
}

}  // namespace

std::string escape_regexp_string(std::string_view input) {
  return escape_with(input, ".+*?^${}()[]|/\\");
}

std::string escape_pattern_string(std::string_view input) {
  return escape_with(input, "+*?:{}()\\");
}

// Lazily matches a run of code points other than the delimiter; pathname options give "[^\/]+?".
std::string segment_wildcard_regexp(const PatternOptions& options) {
  std::string out = "[^";
  out += escape_regexp_string(options.delimiter_code_point);
  out += "]+?";
  return out;
}

GeneratedRegexp generate_regular_expression(const PartList& parts, const PatternOptions& options) {
  GeneratedRegexp result;
  std::string& out = result.source;
  out.push_back('^');
  size_t groups = 0;
  for (const Part& part : parts) {
    const std::string_view modifier = modifier_to_string(part.modifier);
    if (part.type == PartType::fixed_text) {
      if (part.modifier == PartModifier::none) {
        out += escape_regexp_string(part.value);
      } else {
        out += "(?:";
        out += escape_regexp_string(part.value);
        out += ')';
        out += modifier;
      }
      continue;
    }
    result.names.push_back(part.name);
    // Each non-text part opens one group, then a regexp part's own groups are added on top. So for
    // ":a(x(y))" followed by ":b", a is group 1 and b is group 3.
    result.group_indices.push_back(++groups);
    result.empty_means_absent.push_back(part.modifier == PartModifier::optional &&
                                        part.prefix.empty() && part.suffix.empty());
    std::string regexp_value = part.value;
    if (part.type == PartType::segment_wildcard) {
      regexp_value = segment_wildcard_regexp(options);
    } else if (part.type == PartType::full_wildcard) {
      regexp_value = kFullWildcardRegexpValue;
    } else {
      groups += count_capturing_groups(regexp_value);
    }
    // Without a prefix or suffix, the modifier applies to the group directly; for '*' and '+' it
    // applies to a non-capturing group inside the capture, so the capture holds every repetition.
    const bool single =
        part.modifier == PartModifier::none || part.modifier == PartModifier::optional;
    if (part.prefix.empty() && part.suffix.empty()) {
      if (single) {
        out += "(" + regexp_value + ")";
        out += modifier;
      } else {
        out += "((?:" + regexp_value + ")";
        out += modifier;
        out += ")";
      }
      continue;
    }
    const std::string prefix = escape_regexp_string(part.prefix);
    const std::string suffix = escape_regexp_string(part.suffix);
    if (single) {
      append(out, "(?:", prefix, "(", regexp_value, ")", suffix, ")");
      out += modifier;
      continue;
    }
    // A repeated part with a prefix or suffix repeats suffix, prefix and value inside one capture.
    // "/:id+" in a pathname gives "(?:\/((?:[^\/]+?)(?:\/(?:[^\/]+?))*))", which captures "a/b"
    // from "/a/b". For '*' the whole group is then made optional.
    append(out, "(?:", prefix, "((?:", regexp_value, ")(?:", suffix, prefix, "(?:", regexp_value,
           "))*)", suffix, ")");
    if (part.modifier == PartModifier::zero_or_more) out += "?";
  }
  out += "$";
  return result;
}

std::string generate_pattern_string(const PartList& parts, const PatternOptions& options) {
  std::string result;
  const std::string segment_wildcard = segment_wildcard_regexp(options);
  for (size_t index = 0; index < parts.size(); ++index) {
    const Part& part = parts[index];
    const Part* previous = index > 0 ? &parts[index - 1] : nullptr;
    const Part* next = index + 1 < parts.size() ? &parts[index + 1] : nullptr;
    const std::string_view modifier = modifier_to_string(part.modifier);
    if (part.type == PartType::fixed_text) {
      if (part.modifier == PartModifier::none) {
        result += escape_pattern_string(part.value);
      } else {
        result += '{';
        result += escape_pattern_string(part.value);
        result += '}';
        result += modifier;
      }
      continue;
    }
    // Generated names start with a digit and are not written out, since the parser numbers unnamed
    // groups again.
    const bool custom_name = !is_ascii_digit(static_cast<unsigned char>(part.name[0]));
    // A suffix, or a prefix other than the prefix code point, can only be written inside braces.
    bool needs_grouping =
        !part.suffix.empty() || (!part.prefix.empty() && part.prefix != options.prefix_code_point);
    // A named segment wildcard followed directly by text that could continue the name, or by an
    // unnamed part, would merge with it on reparsing (":foo" then "bar" reads as ":foobar"). It is
    // therefore braced: "{:foo}bar".
    if (!needs_grouping && custom_name && part.type == PartType::segment_wildcard &&
        part.modifier == PartModifier::none && next && next->prefix.empty() &&
        next->suffix.empty()) {
      if (next->type == PartType::fixed_text) {
        needs_grouping = is_valid_name_code_point(first_code_point(next->value), false);
      } else {
        needs_grouping = is_ascii_digit(static_cast<unsigned char>(next->name[0]));
      }
    }
    // A part with no prefix that follows fixed text ending in the prefix code point is braced;
    // otherwise reparsing would take that character as its prefix. "a/" followed by ":id" is
    // written "a/{:id}".
    if (!needs_grouping && part.prefix.empty() && previous &&
        previous->type == PartType::fixed_text && !previous->value.empty() &&
        !options.prefix_code_point.empty() &&
        last_code_point(previous->value) ==
            static_cast<unsigned char>(options.prefix_code_point[0])) {
      needs_grouping = true;
    }
    if (needs_grouping) result += "{";
    result += escape_pattern_string(part.prefix);
    if (custom_name) result += ":" + part.name;
    if (part.type == PartType::regexp) {
      result += "(" + part.value + ")";
    } else if (part.type == PartType::segment_wildcard && !custom_name) {
      result += "(" + segment_wildcard + ")";
    } else if (part.type == PartType::full_wildcard) {
      // An unnamed full wildcard is written "*" unless it directly follows, unbraced and without a
      // prefix, a non-text part that has no modifier. There "*" would read as that part's
      // modifier, so "(.*)" is written instead.
      if (!custom_name &&
          (!previous || previous->type == PartType::fixed_text ||
           previous->modifier != PartModifier::none || needs_grouping || !part.prefix.empty())) {
        result += "*";
      } else {
        result += "(";
        result += kFullWildcardRegexpValue;
        result += ")";
      }
    }
    // A backslash keeps a suffix that starts with a name character from extending the name:
    // "{:foo\bar}".
    if (part.type == PartType::segment_wildcard && custom_name && !part.suffix.empty() &&
        is_valid_name_code_point(first_code_point(part.suffix), false)) {
      result += "\\";
    }
    result += escape_pattern_string(part.suffix);
    if (needs_grouping) result += "}";
    result += modifier;
  }
  return result;
}

}  // namespace urlkit::pattern_detail
