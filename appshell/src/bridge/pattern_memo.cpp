#include "bridge/pattern_memo.h"

namespace appshell {

PatternMemo::PatternMemo(size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {
  arrival_.reserve(capacity_);
  answers_.reserve(capacity_);
}

std::optional<bool> PatternMemo::find(std::string_view text) const {
  std::lock_guard lock(mutex_);
  auto known = answers_.find(text);
  if (known == answers_.end()) return std::nullopt;
  return known->second;
}

void PatternMemo::remember(std::string_view text, bool matched) {
  if (text.size() > kLongestText) return;
  std::lock_guard lock(mutex_);
  if (answers_.find(text) != answers_.end()) return;  // another thread got there first
  if (arrival_.size() < capacity_) {
    arrival_.emplace_back(text);
  } else {
    answers_.erase(arrival_[next_]);
    arrival_[next_] = std::string(text);
    next_ = (next_ + 1) % capacity_;
  }
  answers_.emplace(std::string(text), matched);
}

size_t PatternMemo::size() const {
  std::lock_guard lock(mutex_);
  return answers_.size();
}

}  // namespace appshell
