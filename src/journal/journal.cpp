#include "journal/journal.h"

#include <algorithm>

namespace kirva_desktop_lib::journal {

namespace {
constexpr std::string_view kCodeMarker = "code=";
}

std::string redact_codes(std::string_view detail) {
  std::string result;
  result.reserve(detail.size());
  std::string_view rest = detail;
  for (;;) {
    std::size_t marker = rest.find(kCodeMarker);
    if (marker == std::string_view::npos) {
      result.append(rest);
      return result;
    }
    std::size_t value_start = marker + kCodeMarker.size();
    result.append(rest.substr(0, value_start));
    result.append(REDACTION_MASK);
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

void append_entry(Journal& journal, std::string_view kind, std::string_view detail) {
  std::string masked = redact_codes(detail);
  std::string capped(cap_utf8(masked, MAX_DETAIL_BYTES));
  std::lock_guard guard(journal.lock);
  journal.entries.push_back(JournalEntry{++journal.last_seq, std::string(kind), std::move(capped)});
  while (journal.entries.size() > MAX_ENTRIES) journal.entries.pop_front();
}

void clear_entries(Journal& journal) {
  std::lock_guard guard(journal.lock);
  journal.entries.clear();
}

std::vector<JournalEntry> entries_after(Journal& journal, uint64_t after) {
  std::lock_guard guard(journal.lock);
  auto first = std::partition_point(journal.entries.begin(), journal.entries.end(),
                                    [after](const JournalEntry& e) { return e.seq <= after; });
  return std::vector<JournalEntry>(first, journal.entries.end());
}

}  // namespace kirva_desktop_lib::journal
