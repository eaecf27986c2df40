#include "journal/journal.h"

#include <algorithm>

namespace kirva_desktop_lib::journal {

namespace {

constexpr std::string_view kCodeName = "code";

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Whether `text` ends in "code" once its percent escapes are decoded, the way form data
// decoding reads a parameter name: the callback test decodes the name, so "cod%65=" names
// the code as surely as "code=" does. Read backwards one decoded byte at a time; an escape
// can never start inside another one ("%" is not a hex digit), so this agrees with decoding
// from the front.
bool ends_in_code_name(std::string_view text) {
  std::size_t end = text.size();
  for (std::size_t i = kCodeName.size(); i-- > 0;) {
    if (end == 0) return false;
    char decoded = text[end - 1];
    std::size_t width = 1;
    if (end >= 3 && text[end - 3] == '%') {
      int high = hex_value(text[end - 2]), low = hex_value(text[end - 1]);
      if (high >= 0 && low >= 0) {
        decoded = static_cast<char>(high * 16 + low);
        width = 3;
      }
    }
    if (decoded != kCodeName[i]) return false;
    end -= width;
  }
  return true;
}

// The position just after the first "=" of `text` whose name ends in "code" (literally or
// through escapes); npos when there is none.
std::size_t find_code_value(std::string_view text) {
  for (std::size_t eq = text.find('='); eq != std::string_view::npos; eq = text.find('=', eq + 1))
    if (ends_in_code_name(text.substr(0, eq))) return eq + 1;
  return std::string_view::npos;
}

}  // namespace

std::string redact_codes(std::string_view detail) {
  std::string result;
  result.reserve(detail.size());
  std::string_view rest = detail;
  for (;;) {
    std::size_t value_start = find_code_value(rest);
    if (value_start == std::string_view::npos) {
      result.append(rest);
      return result;
    }
    result.append(rest.substr(0, value_start));
    result.append(kRedactionMask);
    std::size_t amp = rest.find('&', value_start);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp);
  }
}

std::string_view cap_utf8(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  std::size_t n = max_bytes;
  // Step back over continuation bytes so that a character straddling the limit goes whole.
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

void Journal::append(std::string_view kind, std::string_view detail) {
  std::string masked = redact_codes(detail);
  std::string capped(cap_utf8(masked, kMaxDetailBytes));
  std::lock_guard guard(lock_);
  entries_.push_back(JournalEntry{++last_seq_, std::string(kind), std::move(capped)});
  while (entries_.size() > kMaxEntries) entries_.pop_front();
}

void Journal::clear() {
  std::lock_guard guard(lock_);
  entries_.clear();
}

std::vector<JournalEntry> Journal::entries_after(uint64_t after) const {
  std::lock_guard guard(lock_);
  auto first = std::partition_point(entries_.begin(), entries_.end(),
                                    [after](const JournalEntry& e) { return e.seq <= after; });
  return std::vector<JournalEntry>(first, entries_.end());
}

uint64_t Journal::last_seq() const {
  std::lock_guard guard(lock_);
  return last_seq_;
}

}  // namespace kirva_desktop_lib::journal
