#include <algorithm>
#include <charconv>
#include <cstdio>
#include <mutex>
#include <string>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "journal/commands.h"

namespace kirva_desktop_lib::journal {

namespace {

bool needs_escape(unsigned char c) {
  return c < 0x20 || c == '"' || c == '\\';
}

// The first byte at or after `from` that JSON writes escaped, or text.size(). Runs of plain
// text, by far the most of a journal, are skipped 16 bytes at a time.
std::size_t next_special(std::string_view text, std::size_t from) {
#ifdef __SSE2__
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i last_control = _mm_set1_epi8(0x1f);
  for (; from + 16 <= text.size(); from += 16) {
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + from));
    // Unsigned c <= 0x1f exactly when max(c, 0x1f) == 0x1f.
    __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(chunk, last_control), last_control);
    __m128i special = _mm_or_si128(
        control, _mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)));
    if (int mask = _mm_movemask_epi8(special))
      return from + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#endif
  for (; from < text.size(); ++from)
    if (needs_escape(static_cast<unsigned char>(text[from]))) return from;
  return text.size();
}

// The two-character escape of a byte, or 0 when it is written as \u00XX.
char short_escape(unsigned char c) {
  switch (c) {
    case '"':
      return '"';
    case '\\':
      return '\\';
    case '\b':
      return 'b';
    case '\t':
      return 't';
    case '\n':
      return 'n';
    case '\f':
      return 'f';
    case '\r':
      return 'r';
    default:
      return 0;
  }
}

std::size_t json_string_size(std::string_view text) {
  std::size_t size = text.size() + 2;
  for (std::size_t i = next_special(text, 0); i < text.size(); i = next_special(text, i + 1))
    size += short_escape(static_cast<unsigned char>(text[i])) ? 1 : 5;
  return size;
}

char* write_json_string(char* out, std::string_view text) {
  *out++ = '"';
  std::size_t run = 0;  // start of the run of bytes written as they are
  for (std::size_t i = next_special(text, 0); i < text.size(); i = next_special(text, i + 1)) {
    out = std::copy(text.data() + run, text.data() + i, out);
    run = i + 1;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    *out++ = '\\';
    if (char escape = short_escape(c)) {
      *out++ = escape;
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      const char rest[] = {'u', '0', '0', kHex[c >> 4], kHex[c & 0xf]};
      out = std::copy(rest, rest + sizeof rest, out);
    }
  }
  out = std::copy(text.data() + run, text.data() + text.size(), out);
  *out++ = '"';
  return out;
}

constexpr std::string_view kSeqKey = "{\"seq\":";
constexpr std::string_view kKindKey = ",\"kind\":";
constexpr std::string_view kDetailKey = ",\"detail\":";

char* write_text(char* out, std::string_view text) {
  return std::copy(text.begin(), text.end(), out);
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  std::size_t at = out.size();
  out.resize(at + json_string_size(text));
  write_json_string(out.data() + at, text);
}

std::string read_entries_json(Journal& journal, uint64_t after) {
  std::lock_guard guard(journal.lock);
  auto first = std::partition_point(journal.entries.begin(), journal.entries.end(),
                                    [after](const JournalEntry& e) { return e.seq <= after; });
  // Measured first, so the reply is written once into a buffer of exactly its size.
  std::size_t size = 2;
  char digits[20];
  for (auto entry = first; entry != journal.entries.end(); ++entry) {
    if (entry != first) ++size;
    size += kSeqKey.size() + kKindKey.size() + kDetailKey.size() + 1;
    size += static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, entry->seq).ptr -
                                     digits);
    size += json_string_size(entry->kind) + json_string_size(entry->detail);
  }
  std::string reply(size, '\0');
  char* out = reply.data();
  *out++ = '[';
  for (auto entry = first; entry != journal.entries.end(); ++entry) {
    if (entry != first) *out++ = ',';
    out = write_text(out, kSeqKey);
    out = std::to_chars(out, out + sizeof digits, entry->seq).ptr;
    out = write_text(out, kKindKey);
    out = write_json_string(out, entry->kind);
    out = write_text(out, kDetailKey);
    out = write_json_string(out, entry->detail);
    *out++ = '}';
  }
  *out++ = ']';
  return reply;
}

namespace {

// Shortest digits that read back as the same number, written out without exponent, with ".0"
// added to an integral value: 1.5, 2.0, 18446744073709552000.0.
std::string float_text(double value) {
  char buffer[64];
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  if (ec != std::errc()) return std::to_string(value);
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  std::string out;
  if (text.front() == '-') {
    out += '-';
    text.remove_prefix(1);
  }
  std::size_t e = text.find('e');
  if (e == std::string_view::npos) return out + std::string(text);  // inf, nan
  std::string digits;
  for (char c : text.substr(0, e))
    if (c != '.') digits += c;
  int exponent = std::stoi(std::string(text.substr(e + 1)));
  if (exponent < 0) {
    out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else if (static_cast<std::size_t>(exponent) + 1 >= digits.size()) {
    out += digits + std::string(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0') + ".0";
  } else {
    out += digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
           digits.substr(static_cast<std::size_t>(exponent) + 1);
  }
  return out;
}

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (ch == '\n') {
      out += "\\n";
    } else if (ch == '\r') {
      out += "\\r";
    } else if (ch == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      char escape[10];
      std::snprintf(escape, sizeof escape, "\\u{%x}", c);
      out += escape;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

}  // namespace

std::string describe_json_value(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case nlohmann::json::value_t::number_unsigned:
      return "integer `" + std::to_string(value.get<uint64_t>()) + "`";
    case nlohmann::json::value_t::number_integer:
      return "integer `" + std::to_string(value.get<int64_t>()) + "`";
    case nlohmann::json::value_t::number_float:
      return "floating point `" + float_text(value.get<double>()) + "`";
    case nlohmann::json::value_t::string:
      return "string " + quoted(value.get<std::string>());
    case nlohmann::json::value_t::array:
    case nlohmann::json::value_t::binary:
      return "sequence";
    case nlohmann::json::value_t::object:
      return "map";
    case nlohmann::json::value_t::discarded:
      break;
  }
  return "null";
}

}  // namespace kirva_desktop_lib::journal
