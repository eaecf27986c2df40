// application/x-www-form-urlencoded parsing and serialising.
#include <urlkit/url.h>

#include "percent_encoding.h"

namespace urlkit {
namespace {

// Replaces "+" with space, percent-decodes, and decodes UTF-8 with replacement.
std::string decode_form_component(std::string_view bytes) {
  // "+" becomes a space before percent-decoding, so an escaped "%2B" still decodes to a literal
  // "+".
  std::string plus_as_space(bytes);
  for (char& c : plus_as_space)
    if (c == '+') c = ' ';
  return utf8_decode_lossy(percent_decode(plus_as_space));
}

// "application/x-www-form-urlencoded percent-encode set" with spaceAsPlus.
void append_form_component(std::string& out, std::string_view value) {
  // Invalid UTF-8 is first replaced with U+FFFD, so the loop below encodes only well-formed
  // sequences.
  const std::string scalar = is_valid_utf8(value) ? std::string(value) : utf8_decode_lossy(value);
  for (char c : scalar) {
    if (c == ' ') {
      out.push_back('+');
    } else if (needs_encoding(c, kFormUrlencodedSet)) {
      append_percent_encoded_byte(out, static_cast<unsigned char>(c));
    } else {
      out.push_back(c);
    }
  }
}

}  // namespace

// "application/x-www-form-urlencoded parser".
std::vector<std::pair<std::string, std::string>> parse_form_urlencoded(std::string_view input) {
  std::vector<std::pair<std::string, std::string>> output;
  size_t start = 0;
  // "<=" lets the piece after the last "&" be handled too. The clamped amp then moves start to
  // size + 1, which ends the loop. For "a&" this gives "a", then an empty sequence that is
  // skipped.
  while (start <= input.size()) {
    const size_t amp = std::min(input.find('&', start), input.size());
    const std::string_view sequence = input.substr(start, amp - start);
    start = amp + 1;
    if (sequence.empty()) continue;
    const size_t eq = sequence.find('=');
    const std::string_view name = sequence.substr(0, eq);
    // Without "=", the whole sequence is the name and the value is empty: "x" yields ("x", "").
    const std::string_view value =
        eq == std::string_view::npos ? std::string_view() : sequence.substr(eq + 1);
    output.emplace_back(decode_form_component(name), decode_form_component(value));
  }
  return output;
}

// "application/x-www-form-urlencoded serializer" (UTF-8).
std::string serialize_form_urlencoded(
    const std::vector<std::pair<std::string, std::string>>& list) {
  std::string out;
  for (const auto& [name, value] : list) {
    // Every pair appends at least "=", so out is non-empty after the first pair and "&" goes only
    // between pairs.
    if (!out.empty()) out.push_back('&');
    append_form_component(out, name);
    out.push_back('=');
    append_form_component(out, value);
  }
  return out;
}

}  // namespace urlkit
