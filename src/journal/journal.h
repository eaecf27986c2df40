// The diagnostic journal: a bounded, in-memory list of short entries. Sign-in codes are masked
// before anything is stored, and each detail is capped. Nothing of it is written to disk.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kirva_desktop_lib::journal {

inline constexpr std::size_t MAX_ENTRIES = 400;
inline constexpr std::size_t MAX_DETAIL_BYTES = 500;
inline constexpr std::string_view REDACTION_MASK = "\u2022\u2022\u2022";

struct JournalEntry {
  uint64_t seq = 0;
  std::string kind;
  std::string detail;
};

// One lock over both fields, held for the length of one operation.
struct Journal {
  std::mutex lock;
  std::deque<JournalEntry> entries;  // oldest first
  uint64_t last_seq = 0;             // never reset, not even by clearing
};

// Replaces the value after every "code=" (up to the next "&") with REDACTION_MASK; a name
// spelt with percent escapes that decodes to something ending in "code" counts as "code".
std::string redact_codes(std::string_view detail);
// Cuts a UTF-8 text to at most `max_bytes` at a character boundary.
std::string_view cap_utf8(std::string_view text, std::size_t max_bytes);

void append_entry(Journal& journal, std::string_view kind, std::string_view detail);
void clear_entries(Journal& journal);
// Copies, oldest first, every entry whose seq is greater than `after`.
std::vector<JournalEntry> entries_after(Journal& journal, uint64_t after);

}  // namespace kirva_desktop_lib::journal
