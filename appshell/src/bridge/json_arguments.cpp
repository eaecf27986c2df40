// Reads a call's JSON arguments. Page arguments are JSON text written by the engine, and their
// size is mostly long strings (a 216 KB detail is a normal journal line): this reader copies a
// string's plain runs whole instead of a character at a time, and builds the same value the
// JSON library would. Anything it does not take on (numbers, broken text) goes to the
// library's own reader, so both the values and the failures stay the library's.
#include "bridge/json_arguments.h"

#include <optional>
#include <string>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace appshell {
namespace {

using json = nlohmann::json;

// Thrown inside the reader when the text needs the library's reader.
struct NotMine {};

constexpr unsigned kReplacementCharacter = 0xfffd;

constexpr bool is_high_surrogate(unsigned unit) {
  return unit >= 0xd800 && unit <= 0xdbff;
}
constexpr bool is_low_surrogate(unsigned unit) {
  return unit >= 0xdc00 && unit <= 0xdfff;
}

// The four hex digits at `at`, or nothing when they are not four hex digits.
std::optional<unsigned> hex_unit(std::string_view text, size_t at) {
  if (at + 4 > text.size()) return std::nullopt;
  unsigned value = 0;
  for (size_t i = at; i < at + 4; ++i) {
    char c = text[i];
    unsigned digit = 0;
    if (c >= '0' && c <= '9')
      digit = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f')
      digit = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      digit = static_cast<unsigned>(c - 'A' + 10);
    else
      return std::nullopt;
    value = value << 4 | digit;
  }
  return value;
}

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  json document() {
    json value = read_value(0);
    skip_space();
    if (at_ != text_.size()) throw NotMine{};
    return value;
  }

 private:
  static constexpr int kMaxDepth = 512;

  void skip_space() {
    while (at_ < text_.size()) {
      char c = text_[at_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
      ++at_;
    }
  }

  char peek() {
    skip_space();
    if (at_ >= text_.size()) throw NotMine{};
    return text_[at_];
  }

  void expect(char c) {
    if (peek() != c) throw NotMine{};
    ++at_;
  }

  void expect_word(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) throw NotMine{};
    at_ += word.size();
  }

  json read_value(int depth) {
    if (depth > kMaxDepth) throw NotMine{};
    switch (peek()) {
      case '{':
        return read_object(depth);
      case '[':
        return read_array(depth);
      case '"':
        return read_string();
      case 't':
        expect_word("true");
        return true;
      case 'f':
        expect_word("false");
        return false;
      case 'n':
        expect_word("null");
        return nullptr;
      default:
        return read_number();
    }
  }

  json read_object(int depth) {
    expect('{');
    json object = json::object();
    if (peek() == '}') {
      ++at_;
      return object;
    }
    for (;;) {
      if (peek() != '"') throw NotMine{};
      std::string key = read_string();
      expect(':');
      object[std::move(key)] = read_value(depth + 1);  // a repeated key keeps its last value
      char next = peek();
      ++at_;
      if (next == '}') return object;
      if (next != ',') throw NotMine{};
    }
  }

  json read_array(int depth) {
    expect('[');
    json array = json::array();
    if (peek() == ']') {
      ++at_;
      return array;
    }
    for (;;) {
      array.push_back(read_value(depth + 1));
      char next = peek();
      ++at_;
      if (next == ']') return array;
      if (next != ',') throw NotMine{};
    }
  }

  // The library reads numbers (their kinds, limits and rounding are its own).
  json read_number() {
    size_t start = at_;
    while (at_ < text_.size()) {
      char c = text_[at_];
      if ((c < '0' || c > '9') && c != '-' && c != '+' && c != '.' && c != 'e' && c != 'E') break;
      ++at_;
    }
    if (at_ == start) throw NotMine{};
    json number = json::parse(text_.substr(start, at_ - start), nullptr, false);
    if (number.is_discarded()) throw NotMine{};
    return number;
  }

  // The first byte at or after `from` that ends a plain run: a quote, a backslash, a control
  // character or a byte outside ASCII (checked apart, as UTF-8).
  size_t plain_run_end(size_t from) const {
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(0x20);
    for (; from + 16 <= text_.size(); from += 16) {
      __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text_.data() + from));
      // Signed compare: bytes below 0x20 and bytes of 0x80 and above are both "less than" 0x20.
      __m128i stop = _mm_or_si128(
          _mm_cmplt_epi8(chunk, space),
          _mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)));
      if (int mask = _mm_movemask_epi8(stop))
        return from + static_cast<size_t>(__builtin_ctz(mask));
    }
#endif
    for (; from < text_.size(); ++from) {
      unsigned char c = static_cast<unsigned char>(text_[from]);
      if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') return from;
    }
    return text_.size();
  }

  // One UTF-8 sequence of two to four bytes, well formed (no overlong form, no surrogate, not
  // above U+10FFFF), appended whole.
  void read_utf8(std::string& out) {
    auto byte = [&](size_t i) -> unsigned char {
      if (at_ + i >= text_.size()) throw NotMine{};
      return static_cast<unsigned char>(text_[at_ + i]);
    };
    unsigned char lead = byte(0);
    size_t length;
    unsigned char low = 0x80, high = 0xbf;  // bounds of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) {
      length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      length = 3;
      if (lead == 0xe0) low = 0xa0;
      if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      length = 4;
      if (lead == 0xf0) low = 0x90;
      if (lead == 0xf4) high = 0x8f;
    } else {
      throw NotMine{};
    }
    if (byte(1) < low || byte(1) > high) throw NotMine{};
    for (size_t i = 2; i < length; ++i)
      if (byte(i) < 0x80 || byte(i) > 0xbf) throw NotMine{};
    out.append(text_.data() + at_, length);
    at_ += length;
  }

  unsigned hex4() {
    std::optional<unsigned> unit = hex_unit(text_, at_);
    if (!unit) throw NotMine{};
    at_ += 4;
    return *unit;
  }

  static void append_code_point(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xc0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xe0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
      out += static_cast<char>(0xf0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (cp & 0x3f));
    }
  }

  // A \u escape. A high surrogate followed by a low one is one character; any other
  // surrogate is lone and becomes U+FFFD (see parse_json_arguments).
  void read_unicode_escape(std::string& out) {
    unsigned cp = hex4();
    if (is_low_surrogate(cp)) {
      cp = kReplacementCharacter;
    } else if (is_high_surrogate(cp)) {
      size_t after_high = at_;
      unsigned low = 0;
      if (text_.substr(at_, 2) == "\\u") {
        at_ += 2;
        low = hex4();
      }
      if (is_low_surrogate(low)) {
        cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
      } else {
        at_ = after_high;  // what follows is read on its own
        cp = kReplacementCharacter;
      }
    }
    append_code_point(out, cp);
  }

  void read_escape(std::string& out) {
    if (at_ >= text_.size()) throw NotMine{};
    char c = text_[at_++];
    switch (c) {
      case '"':
      case '\\':
      case '/':
        out += c;
        return;
      case 'b':
        out += '\b';
        return;
      case 'f':
        out += '\f';
        return;
      case 'n':
        out += '\n';
        return;
      case 'r':
        out += '\r';
        return;
      case 't':
        out += '\t';
        return;
      case 'u':
        read_unicode_escape(out);
        return;
      default:
        throw NotMine{};
    }
  }

  std::string read_string() {
    expect('"');
    std::string out;
    for (;;) {
      size_t end = plain_run_end(at_);
      out.append(text_.data() + at_, end - at_);
      at_ = end;
      if (at_ >= text_.size()) throw NotMine{};
      unsigned char c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        ++at_;
        return out;
      }
      if (c == '\\') {
        ++at_;
        read_escape(out);
      } else if (c >= 0x80) {
        read_utf8(out);
      } else {
        throw NotMine{};  // a control character
      }
    }
  }

  std::string_view text_;
  size_t at_ = 0;
};

}  // namespace

std::string replace_lone_surrogates(std::string_view text) {
  std::string out;
  size_t copied = 0;  // text before this is in `out` already
  size_t at = 0;
  while ((at = text.find('\\', at)) != std::string_view::npos) {
    if (at + 1 >= text.size() || text[at + 1] != 'u') {
      at += 2;  // another escape: its second character is never the start of one
      continue;
    }
    std::optional<unsigned> unit = hex_unit(text, at + 2);
    if (!unit) {
      at += 2;
      continue;
    }
    bool lone = is_low_surrogate(*unit);
    if (is_high_surrogate(*unit)) {
      std::optional<unsigned> next;
      if (text.substr(at + 6, 2) == "\\u") next = hex_unit(text, at + 8);
      if (next && is_low_surrogate(*next)) {
        at += 12;  // a pair, kept as it is
        continue;
      }
      lone = true;
    }
    if (lone) {
      out.append(text.substr(copied, at - copied)).append("\\ufffd");
      copied = at + 6;
    }
    at += 6;
  }
  if (copied == 0) return std::string(text);
  out.append(text.substr(copied));
  return out;
}

nlohmann::json parse_json_arguments(std::string_view text) {
  try {
    return Reader(text).document();
  } catch (const NotMine&) {
    std::string readable = replace_lone_surrogates(text);
    return json::parse(readable.begin(), readable.end(), nullptr, false);
  }
}

}  // namespace appshell
