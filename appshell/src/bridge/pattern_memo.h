// The answers a remote caller pattern gave, by address text. A pattern's answer for one text
// never changes, and matching a text against a compiled pattern costs far more than the rest
// of a call's checks, so each grant's pattern remembers the texts of the latest callers.
#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace appshell {

class PatternMemo {
 public:
  // Enough for every page origin a window meets in practice; past it the oldest answer goes.
  static constexpr size_t kDefaultCapacity = 64;
  // Longer texts are matched every time rather than held.
  static constexpr size_t kLongestText = 2048;

  explicit PatternMemo(size_t capacity = kDefaultCapacity);

  std::optional<bool> find(std::string_view text) const;
  // Keeps the answer for `text`, dropping the oldest one when the memo is full.
  void remember(std::string_view text, bool matched);
  size_t size() const;

 private:
  struct Answer {
    std::string text;
    bool matched = false;
  };

  size_t capacity_;
  mutable std::mutex mutex_;
  // Few texts in practice: a scan that compares lengths first beats hashing the text. Once
  // full, a ring: `next_` is the oldest answer, the next to be replaced.
  std::vector<Answer> answers_;
  size_t next_ = 0;
};

}  // namespace appshell
