/*
 * Rewrites ECMAScript regular expression source, in the unicode-sets syntax with nested classes,
 * "&&" and "--", into ICU regex text. scan_groups first counts capturing groups and records their
 * names, so that back references to later groups can be resolved. Translator then walks the code
 * points once and appends ICU text to out. It keeps a stack of frames carrying the i, m and s
 * flags of each open group, and a quantifiable bit that tells whether the last item may take a
 * quantifier. Literals are written as \x{...} escapes and named groups become plain numbered
 * groups. Any failure gives one invalid_regexp error.
 */
#include "pattern_ecma_regexp.h"

#include <optional>
#include <vector>

#include "pattern_unicode.h"

namespace urlkit::pattern_detail {
namespace {

// Set body of the line terminators that ".", "^" and "$" treat specially under the m and s flags.
constexpr std::string_view kLineTerminators = "\\x{A}\\x{D}\\x{2028}\\x{2029}";
// ECMAScript's WhiteSpace and LineTerminator code points, spelled out as ranges so \s matches
// exactly that list.
constexpr std::string_view kWhiteSpace =
    "[\\x{9}-\\x{D}\\x{20}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}"
    "\\x{205F}\\x{3000}\\x{FEFF}]";
constexpr std::string_view kNotWhiteSpace =
    "[^\\x{9}-\\x{D}\\x{20}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}"
    "\\x{205F}\\x{3000}\\x{FEFF}]";
// Matches every code point; used for "." under the s flag and for an empty negated class "[^]".
// kNoCodePoint matches nothing and stands for "[]".
constexpr std::string_view kAnyCodePoint = "[\\x{0}-\\x{10FFFF}]";
constexpr std::string_view kNoCodePoint = "[^\\x{0}-\\x{10FFFF}]";

// The characters that an identity escape may name, so "\\." stands for "." while "\\a" is
// rejected.
bool is_syntax_character(char32_t c) {
  return c < 0x80 &&
         std::string_view("^$\\.*+?()[]{}|").find(static_cast<char>(c)) != std::string_view::npos;
}

int hex_value(char32_t c) {
  if (is_ascii_digit(c)) return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

// Writes upper-case hex without leading zeros: 0x2028 gives "2028" and 0 gives "0".
void append_hex(std::string& out, char32_t c) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char buffer[8];
  int length = 0;
  do {
    buffer[length++] = kDigits[c & 0xF];
    c >>= 4;
  } while (c != 0);
  while (length > 0) out.push_back(buffer[--length]);
}

// ASCII letters are copied as they are. Every other code point becomes a hex escape, for example
// "." gives \x{2E}, so no ICU metacharacter can slip through.
void append_literal(std::string& out, char32_t c) {
  if (is_ascii_alpha(c)) {
    out.push_back(static_cast<char>(c));
    return;
  }
  out += "\\x{";
  append_hex(out, c);
  out += "}";
}

// Group numbers and names, found before translation so that back references may point forward.
struct GroupScan {
  size_t count = 0;
  std::vector<std::string> names;  // names[i] names group i + 1, "" when unnamed
  bool valid = true;
};

// Skips escaped characters and the contents of classes, counting nested "[" in the same way.
// Counts "(" not followed by "?", and "(?<name>", but not "(?<=" or "(?<!". A bad name
// (unterminated, empty, bad code point, or duplicate) marks the scan invalid. The group is still
// counted, so names.size() always equals count.
GroupScan scan_groups(std::u32string_view in) {
  GroupScan scan;
  size_t class_depth = 0;
  for (size_t i = 0; i < in.size(); ++i) {
    const char32_t c = in[i];
    if (c == '\\') {
      ++i;
      continue;
    }
    if (class_depth > 0) {
      if (c == '[') ++class_depth;
      if (c == ']') --class_depth;
      continue;
    }
    if (c == '[') {
      class_depth = 1;
      continue;
    }
    if (c != '(') continue;
    if (i + 1 < in.size() && in[i + 1] == '?') {
      if (i + 3 < in.size() && in[i + 2] == '<' && in[i + 3] != '=' && in[i + 3] != '!') {
        size_t end = i + 3;
        std::u32string name;
        while (end < in.size() && in[end] != '>') name.push_back(in[end++]);
        bool valid_name = end < in.size() && !name.empty();
        for (size_t k = 0; valid_name && k < name.size(); ++k) {
          valid_name = is_valid_name_code_point(name[k], k == 0);
        }
        std::string utf8 = encode_utf8(name);
        for (const std::string& seen : scan.names) {
          if (!utf8.empty() && seen == utf8) valid_name = false;
        }
        if (!valid_name) scan.valid = false;
        ++scan.count;
        scan.names.push_back(std::move(utf8));
      }
      continue;
    }
    ++scan.count;
    scan.names.emplace_back();
  }
  return scan;
}

// pos is the read cursor into in, and failed records any rejection. frames[0] is the top level, so
// close_group can tell an unmatched ")" from a real group end.
struct Translator {
  std::u32string in;
  GroupScan groups;
  std::string out;
  size_t pos = 0;
  bool failed = false;

  struct Flags {
    bool ignore_case = false;
    bool multiline = false;
    bool dot_all = false;
  };
  struct Frame {
    bool lookaround = false;
    Flags flags;
  };
  std::vector<Frame> frames;
  // Cleared after anchors, "|", group openings, lookaround closings and quantifiers, so "a**" or
  // "^*" fails.
  bool quantifiable = false;

  // Returns 0 past the end, so callers that must tell a real NUL from the end also check has.
  char32_t at(size_t i) const { return i < in.size() ? in[i] : 0; }
  bool has(size_t i) const { return i < in.size(); }
  bool fail() {
    failed = true;
    return false;
  }
  const Flags& flags() const { return frames.back().flags; }

  std::string word_class(bool negated) const {
    std::string set = negated ? "[^" : "[";
    set += "A-Za-z0-9_";
    // With case folding, ECMAScript's \w also takes the two code points that fold into it.
    if (flags().ignore_case) set += "\\x{17F}\\x{212A}";
    set += "]";
    return set;
  }

  // \d \D \s \S \w \W as an ICU set, or nothing when `c` is not one of them.
  std::optional<std::string> class_escape(char32_t c) const {
    switch (c) {
      case 'd':
        return "[0-9]";
      case 'D':
        return "[^0-9]";
      case 's':
        return std::string(kWhiteSpace);
      case 'S':
        return std::string(kNotWhiteSpace);
      case 'w':
        return word_class(false);
      case 'W':
        return word_class(true);
      default:
        return std::nullopt;
    }
  }

  // \p{...} or \P{...} at pos (pos on "p"). The property must be written in ECMAScript's form
  // (name, or name=value, of letters, digits and "_"); ICU decides whether it exists.
  std::optional<std::string> property_escape() {
    // "\\p{Script=Greek}" is copied as "\\p{Script=Greek}". Braces are required, with at most one
    // "=" and none at either end. On failure pos is left unchanged.
    const bool negated = at(pos) == 'P';
    if (at(pos + 1) != '{') return std::nullopt;
    size_t end = pos + 2;
    std::string body;
    size_t equals = 0;
    while (has(end) && at(end) != '}') {
      const char32_t c = at(end);
      if (c == '=') {
        ++equals;
      } else if (!is_ascii_alpha(c) && !is_ascii_digit(c) && c != '_') {
        return std::nullopt;
      }
      body.push_back(static_cast<char>(c));
      ++end;
    }
    if (!has(end) || body.empty() || equals > 1 || body.front() == '=' || body.back() == '=') {
      return std::nullopt;
    }
    pos = end + 1;
    return std::string(negated ? "\\P{" : "\\p{") + body + "}";
  }

  // CharacterEscape at pos (the code point after "\"); advances past it.
  std::optional<char32_t> character_escape() {
    // "\\cJ" gives 'J' % 32 = 10. "\\0" is accepted only when no digit follows. "\\x41" gives
    // 0x41. Identity escapes are limited to syntax characters and "/".
    const char32_t c = at(pos);
    switch (c) {
      case 'f':
        ++pos;
        return 0xC;
      case 'n':
        ++pos;
        return 0xA;
      case 'r':
        ++pos;
        return 0xD;
      case 't':
        ++pos;
        return 0x9;
      case 'v':
        ++pos;
        return 0xB;
      case 'c':
        if (!is_ascii_alpha(at(pos + 1))) return std::nullopt;
        pos += 2;
        return at(pos - 1) % 32;
      case '0':
        if (is_ascii_digit(at(pos + 1))) return std::nullopt;
        ++pos;
        return 0;
      case 'x': {
        const int high = hex_value(at(pos + 1));
        const int low = hex_value(at(pos + 2));
        if (!has(pos + 2) || high < 0 || low < 0) return std::nullopt;
        pos += 3;
        return static_cast<char32_t>(high * 16 + low);
      }
      case 'u':
        return unicode_escape();
      case '/':
        ++pos;
        return c;
      default:
        if (is_syntax_character(c)) {
          ++pos;
          return c;
        }
        return std::nullopt;
    }
  }

  std::optional<char32_t> four_hex_digits(size_t start) const {
    char32_t value = 0;
    for (size_t i = start; i < start + 4; ++i) {
      const int digit = hex_value(at(i));
      if (!has(i) || digit < 0) return std::nullopt;
      value = value * 16 + static_cast<char32_t>(digit);
    }
    return value;
  }

  // RegExpUnicodeEscapeSequence at pos (on "u").
  std::optional<char32_t> unicode_escape() {
    if (at(pos + 1) == '{') {
      size_t i = pos + 2;
      char32_t value = 0;
      size_t digits = 0;
      while (has(i) && hex_value(at(i)) >= 0) {
        value = value * 16 + static_cast<char32_t>(hex_value(at(i)));
        if (value > 0x10FFFF) return std::nullopt;
        ++digits;
        ++i;
      }
      if (digits == 0 || at(i) != '}') return std::nullopt;
      pos = i + 1;
      return value;
    }
    const auto lead = four_hex_digits(pos + 1);
    if (!lead) return std::nullopt;
    pos += 5;
    if (*lead >= 0xD800 && *lead <= 0xDBFF && at(pos) == '\\' && at(pos + 1) == 'u') {
      const auto trail = four_hex_digits(pos + 2);
      if (trail && *trail >= 0xDC00 && *trail <= 0xDFFF) {
        pos += 6;
        return 0x10000 + ((*lead - 0xD800) << 10) + (*trail - 0xDC00);
      }
    }
    return *lead;
  }

  // An escape outside a character class; pos on the code point after "\".
  bool atom_escape() {
    const char32_t c = at(pos);
    if (!has(pos)) return fail();
    if (c == 'b' || c == 'B') {
      const std::string word = word_class(false);
      if (c == 'b') {
        out += "(?:(?<=" + word + ")(?!" + word + ")|(?<!" + word + ")(?=" + word + "))";
      } else {
        out += "(?:(?<=" + word + ")(?=" + word + ")|(?<!" + word + ")(?!" + word + "))";
      }
      ++pos;
      quantifiable = false;
      return true;
    }
    if (auto set = class_escape(c)) {
      out += *set;
      ++pos;
      quantifiable = true;
      return true;
    }
    if (c == 'p' || c == 'P') {
      auto property = property_escape();
      if (!property) return fail();
      out += *property;
      quantifiable = true;
      return true;
    }
    // Names are looked up in the earlier scan, so "\\k<x>" may come before group x. The reference
    // is written as a numbered back reference, and an unknown name fails.
    if (c == 'k') {
      if (at(pos + 1) != '<') return fail();
      size_t end = pos + 2;
      while (has(end) && at(end) != '>') ++end;
      if (!has(end)) return fail();
      const std::string name = encode_utf8(std::u32string_view(in).substr(pos + 2, end - pos - 2));
      size_t number = 0;
      for (size_t i = 0; i < groups.names.size(); ++i) {
        if (!name.empty() && groups.names[i] == name) number = i + 1;
      }
      if (number == 0) return fail();
      out += '\\';
      out += std::to_string(number);
      pos = end + 1;
      quantifiable = true;
      return true;
    }
    // Digits are read while the number stays within the group count. With two groups, "\\1"
    // passes, but "\\12" fails when 12 is reached.
    if (c >= '1' && c <= '9') {
      size_t number = 0;
      while (is_ascii_digit(at(pos))) {
        number = number * 10 + (at(pos) - '0');
        if (number > groups.count) return fail();
        ++pos;
      }
      out += '\\';
      out += std::to_string(number);
      quantifiable = true;
      return true;
    }
    // Whatever is neither a class, a property nor a back reference must be a character escape, and
    // it is written as a literal.
    auto literal = character_escape();
    if (!literal) return fail();
    append_literal(out, *literal);
    quantifiable = true;
    return true;
  }

  // "(" at pos.
  bool open_group() {
    // Each new frame starts with the enclosing flags. "(?<name>" becomes a plain "(", so ICU group
    // numbers line up with the order that scan_groups counted.
    Frame frame{false, flags()};
    if (at(pos + 1) != '?') {
      out += "(";
      pos += 1;
    } else if (at(pos + 2) == ':') {
      out += "(?:";
      pos += 3;
    } else if (at(pos + 2) == '=' || at(pos + 2) == '!') {
      out += "(?";
      out.push_back(static_cast<char>(at(pos + 2)));
      frame.lookaround = true;
      pos += 3;
    } else if (at(pos + 2) == '<' && (at(pos + 3) == '=' || at(pos + 3) == '!')) {
      out += "(?<";
      out.push_back(static_cast<char>(at(pos + 3)));
      frame.lookaround = true;
      pos += 4;
    } else if (at(pos + 2) == '<') {
      size_t end = pos + 3;
      while (has(end) && at(end) != '>') ++end;
      if (!has(end)) return fail();
      out += "(";
      pos = end + 1;
    } else if (!modifier_group(frame)) {
      return false;
    }
    frames.push_back(frame);
    quantifiable = false;
    return true;
  }

  // "(?ims-ims:" at pos.
  bool modifier_group(Frame& frame) {
    // Accepts forms such as "(?i:", "(?-s:" or "(?m-i:". Each letter may appear once across both
    // sides, and at least one is needed. Only i reaches ICU; m and s only change how ".", "^" and
    // "$" are written later, so those groups become "(?:".
    size_t i = pos + 2;
    std::string seen;
    bool removing = false;
    size_t added = 0, removed = 0;
    for (; has(i) && at(i) != ':'; ++i) {
      const char32_t c = at(i);
      if (c == '-' && !removing) {
        removing = true;
        continue;
      }
      if (c != 'i' && c != 'm' && c != 's') return fail();
      if (seen.find(static_cast<char>(c)) != std::string::npos) return fail();
      seen.push_back(static_cast<char>(c));
      (removing ? removed : added)++;
      const bool on = !removing;
      if (c == 'i') frame.flags.ignore_case = on;
      if (c == 'm') frame.flags.multiline = on;
      if (c == 's') frame.flags.dot_all = on;
    }
    if (!has(i) || added + removed == 0) return fail();
    if (frame.flags.ignore_case == flags().ignore_case) {
      out += "(?:";
    } else {
      out += frame.flags.ignore_case ? "(?i:" : "(?-i:";
    }
    pos = i + 1;
    return true;
  }

  // The top-level frame cannot be closed, so a stray ")" fails. A closed lookaround stays
  // unquantifiable.
  bool close_group() {
    if (frames.size() <= 1) return fail();
    const bool lookaround = frames.back().lookaround;
    frames.pop_back();
    out += ")";
    ++pos;
    quantifiable = !lookaround;
    return true;
  }

  // Decimal digits at pos, without leading zeros ("0" for zero); nothing if there are none.
  std::optional<std::string> decimal() {
    // Leading zeros are dropped so that less_number can compare values of any length without
    // converting: "{010,9}" gives "10" and "9", which fails.
    std::string digits;
    const size_t start = pos;
    while (is_ascii_digit(at(pos))) {
      if (!digits.empty() || at(pos) != '0') digits.push_back(static_cast<char>(at(pos)));
      ++pos;
    }
    if (pos == start) return std::nullopt;
    if (digits.empty()) digits.push_back('0');
    return digits;
  }

  static bool less_number(const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  }

  // A "{" that is not a complete "{n}", "{n,}" or "{n,m}" fails instead of being read as a
  // literal. A trailing "?" makes the quantifier lazy.
  bool quantifier() {
    const char32_t c = at(pos);
    std::string text;
    if (c == '{') {
      ++pos;
      auto low = decimal();
      if (!low) return fail();
      text = "{" + *low;
      if (at(pos) == ',') {
        ++pos;
        text += ",";
        if (auto high = decimal()) {
          if (less_number(*high, *low)) return fail();
          text += *high;
        }
      }
      if (at(pos) != '}') return fail();
      ++pos;
      text += "}";
    } else {
      text.push_back(static_cast<char>(c));
      ++pos;
    }
    if (!quantifiable) return fail();
    out += text;
    if (at(pos) == '?') {
      out += "?";
      ++pos;
    }
    quantifiable = false;
    return true;
  }

  // ClassSetCharacter at pos; advances past it.
  std::optional<char32_t> class_set_character() {
    // Inside a class, "\\b" is backspace and some punctuation may be escaped. Unescaped
    // "()[]{}/-\\|" and doubled punctuators such as "!!" or ".." are rejected.
    const char32_t c = at(pos);
    if (!has(pos)) return std::nullopt;
    if (c == '\\') {
      ++pos;
      const char32_t e = at(pos);
      if (e == 'b') {
        ++pos;
        return 0x8;
      }
      if (e < 0x80 &&
          std::string_view("&-!#%,:;<=>@`~").find(static_cast<char>(e)) != std::string_view::npos) {
        ++pos;
        return e;
      }
      return character_escape();
    }
    if (c < 0x80 &&
        std::string_view("()[]{}/-\\|").find(static_cast<char>(c)) != std::string_view::npos) {
      return std::nullopt;
    }
    if (c < 0x80 && at(pos + 1) == c &&
        std::string_view("&!#$%*+,.:;<=>?@^`~").find(static_cast<char>(c)) !=
            std::string_view::npos) {
      return std::nullopt;
    }
    ++pos;
    return c;
  }

  // A character class in "v" mode (nested classes, "&&" and "--"); pos on "[".
  bool character_class() {
    // One ClassFrame per open "[". Every operand is written as its own bracket set, so
    // "[a-z&&[^x]]" gives "[[a-z]&&[^[x]]]".
    enum class Op { none, intersection, subtraction };
    struct ClassFrame {
      size_t out_start;
      bool negated;
      size_t operands = 0;
      Op op = Op::none;
      bool expect_operand = false;
      bool has_range = false;
    };
    std::vector<ClassFrame> stack;
    auto open = [&] {
      ++pos;
      const bool negated = at(pos) == '^';
      if (negated) ++pos;
      stack.push_back({out.size(), negated});
      out += negated ? "[^" : "[";
    };
    auto note_operand = [&](ClassFrame& frame) {
      ++frame.operands;
      frame.expect_operand = false;
    };
    open();
    for (;;) {
      if (!has(pos)) return fail();
      ClassFrame& frame = stack.back();
      const char32_t c = at(pos);
      if (c == ']') {
        if (frame.expect_operand) return fail();
        ++pos;
        // An empty class replaces its already written opener: "[]" matches nothing and "[^]"
        // matches any code point.
        if (frame.operands == 0) {
          out.resize(frame.out_start);
          out += frame.negated ? kAnyCodePoint : kNoCodePoint;
        } else {
          out += "]";
        }
        stack.pop_back();
        if (stack.empty()) break;
        note_operand(stack.back());
        continue;
      }
      if ((c == '&' || c == '-') && at(pos + 1) == c) {
        const Op op = c == '&' ? Op::intersection : Op::subtraction;
        // An operator needs exactly one operand before the first operator. "&&" and "--" cannot be
        // mixed, and a class that has a range cannot use them. "&&&" fails.
        if (frame.expect_operand || frame.has_range) return fail();
        if (frame.op == Op::none ? frame.operands != 1 : frame.op != op) return fail();
        if (c == '&' && at(pos + 2) == '&') return fail();
        frame.op = op;
        frame.expect_operand = true;
        out += c == '&' ? "&&" : "--";
        pos += 2;
        continue;
      }
      // Once a class uses an operator, each operand must be followed by the next operator or by
      // "]", so "[a&&bc]" fails.
      if (frame.op != Op::none && !frame.expect_operand) return fail();
      if (c == '[') {
        open();
        continue;
      }
      if (c == '\\') {
        const char32_t e = at(pos + 1);
        if (auto set = class_escape(e)) {
          out += *set;
          pos += 2;
          note_operand(frame);
          continue;
        }
        if (e == 'p' || e == 'P') {
          ++pos;
          auto property = property_escape();
          if (!property) return fail();
          out += "[" + *property + "]";
          note_operand(frame);
          continue;
        }
      }
      auto first = class_set_character();
      if (!first) return fail();
      out += "[";
      append_literal(out, *first);
      // "a-z" is a range, but "a--b" is subtraction. A range is not allowed in a class with an
      // operator, and a reversed range such as "z-a" fails.
      if (at(pos) == '-' && at(pos + 1) != '-') {
        if (frame.op != Op::none) return fail();
        ++pos;
        auto last = class_set_character();
        if (!last || *last < *first) return fail();
        out += "-";
        append_literal(out, *last);
        frame.has_range = true;
      }
      out += "]";
      note_operand(frame);
    }
    quantifiable = true;
    return true;
  }

  bool run() {
    // An invalid group name found by the scan rejects the whole source before any text is written.
    if (!groups.valid) return fail();
    frames.push_back(Frame{});
    while (has(pos)) {
      const char32_t c = at(pos);
      bool ok = true;
      switch (c) {
        case '|':
          out += "|";
          ++pos;
          quantifiable = false;
          break;
        case '(':
          ok = open_group();
          break;
        case ')':
          ok = close_group();
          break;
        case '[':
          ok = character_class();
          break;
        case '\\':
          ++pos;
          ok = atom_escape();
          break;
        case '.':
          if (flags().dot_all) {
            out += kAnyCodePoint;
          } else {
            // Without the s flag, "." excludes the line terminators.
            out += "[^";
            out += kLineTerminators;
            out += ']';
          }
          ++pos;
          quantifiable = true;
          break;
        case '^':
          // With the m flag, "^" and "$" also match next to a line terminator. Otherwise they
          // become \A and \z, which anchor at the ends of the whole input.
          if (flags().multiline) {
            out += "(?:\\A|(?<=[";
            out += kLineTerminators;
            out += "]))";
          } else {
            out += "\\A";
          }
          ++pos;
          quantifiable = false;
          break;
        case '$':
          if (flags().multiline) {
            out += "(?=[";
            out += kLineTerminators;
            out += "]|\\z)";
          } else {
            out += "\\z";
          }
          ++pos;
          quantifiable = false;
          break;
        case '*':
        case '+':
        case '?':
        case '{':
          ok = quantifier();
          break;
        // A lone "}" or "]" fails.
        case '}':
        case ']':
          ok = fail();
          break;
        default:
          append_literal(out, c);
          ++pos;
          quantifiable = true;
      }
      if (!ok) return false;
    }
    // A frame left open means an unclosed "(", which fails.
    return frames.size() == 1 || fail();
  }
};

}  // namespace

// Counts groups even when their names are invalid.
size_t count_capturing_groups(std::string_view source) {
  return scan_groups(decode_utf8(source)).count;
}

PatternResult<std::string> translate_ecma_regexp(std::string_view source) {
  Translator translator;
  translator.in = decode_utf8(source);
  translator.groups = scan_groups(translator.in);
  // Every failure gives the same error, without a position.
  if (!translator.run()) {
    return UrlPatternError{UrlPatternErrorKind::invalid_regexp, "invalid regular expression"};
  }
  return std::move(translator.out);
}

}  // namespace urlkit::pattern_detail
