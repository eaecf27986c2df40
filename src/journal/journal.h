// The diagnostic journal: a bounded, in-memory list of short entries. Sign-in codes are masked
// before anything is stored, and each detail is capped. Nothing of it is written to disk.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kirva_desktop_lib::journal {

inline constexpr std::size_t kMaxEntries = 400;
inline constexpr std::size_t kMaxDetailBytes = 500;
inline constexpr std::string_view kRedactionMask = "\u2022\u2022\u2022";

struct JournalEntry {
  uint64_t seq = 0;
  std::string kind;
  std::string detail;
};

// The entries, oldest first, and the last number given, behind one lock held for the length of
// one operation.
class Journal {
 public:
  // Stores an entry: sign-in codes masked, the detail capped at kMaxDetailBytes, numbered one
  // more than the last, the oldest dropped beyond kMaxEntries.
  void append(std::string_view kind, std::string_view detail);
  // Drops every entry; the numbering goes on.
  void clear();

  // A copy, oldest first, of every entry whose seq is greater than `after`.
  std::vector<JournalEntry> entries_after(uint64_t after) const;
  // The seq of the last entry ever stored, cleared or not; 0 before the first.
  uint64_t last_seq() const;
  // Runs `reader` on the entries, oldest first, under the lock; returns what it returns.
  template <class Reader>
  auto read(Reader&& reader) const {
    std::lock_guard guard(lock_);
    return std::forward<Reader>(reader)(entries_);
  }

 private:
  mutable std::mutex lock_;
  std::deque<JournalEntry> entries_;
  uint64_t last_seq_ = 0;  // never reset, not even by clearing
};

// Replaces the value after every "code=" (up to the next "&") with kRedactionMask; a name
// spelt with percent escapes that decodes to something ending in "code" counts as "code".
std::string redact_codes(std::string_view detail);
// Cuts a UTF-8 text to at most `max_bytes` at a character boundary.
std::string_view cap_utf8(std::string_view text, std::size_t max_bytes);

}  // namespace kirva_desktop_lib::journal
