/*
 * Turns journal entries into a JSON array of objects with seq, kind and detail. Each string goes
 * through next_special twice: json_string_size measures its escaped form, then write_json_string
 * fills a buffer already sized to it, so the two must agree byte for byte. read_entries_json runs
 * both passes inside Journal::read, under the journal's lock. append_json_string runs them for one
 * string on the caller's buffer.
 */
#include <algorithm>
#include <charconv>
#include <deque>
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
    // movemask sets bit k for a special byte at offset k, and the lowest set bit is the first such
    // byte. For example, mask 0b1000 gives from + 3.
    if (int mask = _mm_movemask_epi8(special))
      return from + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#endif
  // The tail shorter than 16 bytes, or every byte when SSE2 is absent, is checked one byte at a
  // time.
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

// Writes the quoted, escaped text at `out`, which must have room for json_string_size(text) bytes.
// Returns the position just past the closing quote.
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
  // The string grows by exactly the escaped size, and the new tail is then filled in place from
  // the old end.
  out.resize(at + json_string_size(text));
  write_json_string(out.data() + at, text);
}

std::string read_entries_json(const Journal& journal, uint64_t after) {
  return journal.read([after](const std::deque<JournalEntry>& entries) {
    // Entries are in increasing seq order, as append numbers them, so this splits them at the
    // first seq greater than `after`. With seqs 5, 6, 7 and after = 5, the reply starts at 6.
    auto first = std::partition_point(entries.begin(), entries.end(),
                                      [after](const JournalEntry& e) { return e.seq <= after; });
    // Measured first, so the reply is written once into a buffer of exactly its size.
    std::size_t size = 2;
    // Twenty digits hold any uint64_t. The measuring pass formats each seq here only to count its
    // digits.
    char digits[20];
    for (auto entry = first; entry != entries.end(); ++entry) {
      if (entry != first) ++size;
      size += kSeqKey.size() + kKindKey.size() + kDetailKey.size() + 1;
      size += static_cast<std::size_t>(
          std::to_chars(digits, digits + sizeof digits, entry->seq).ptr - digits);
      size += json_string_size(entry->kind) + json_string_size(entry->detail);
    }
    std::string reply(size, '\0');
    char* out = reply.data();
    *out++ = '[';
    for (auto entry = first; entry != entries.end(); ++entry) {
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
  });
}

}  // namespace kirva_desktop_lib::journal
