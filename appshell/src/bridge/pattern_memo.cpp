/*
 * A list of text and answer pairs behind one mutex, filled until capacity and then overwritten
 * oldest first as a ring. find and remember lock separately, so two threads may match the same
 * text; remember then keeps only the first answer.
 */
#include "bridge/pattern_memo.h"

#include <algorithm>

namespace appshell {

// A capacity of 0 is raised to 1, so the ring's modulo never divides by zero.
PatternMemo::PatternMemo(size_t capacity) : capacity_(std::max<size_t>(capacity, 1)) {}

std::optional<bool> PatternMemo::find(std::string_view text) const {
  std::lock_guard lock(mutex_);
  for (const Answer& answer : answers_)
    if (answer.text == text) return answer.matched;
  return std::nullopt;
}

void PatternMemo::remember(std::string_view text, bool matched) {
  if (text.size() > kLongestText) return;
  std::lock_guard lock(mutex_);
  for (const Answer& answer : answers_)
    if (answer.text == text) return;  // another thread got there first
  if (answers_.size() < capacity_) {
    answers_.push_back(Answer{std::string(text), matched});
    return;
  }
  answers_[next_] = Answer{std::string(text), matched};
  // With capacity 3, the fourth text replaces slot 0, the fifth slot 1, the seventh slot 0 again.
  next_ = (next_ + 1) % capacity_;
}

size_t PatternMemo::size() const {
  std::lock_guard lock(mutex_);
  return answers_.size();
}

}  // namespace appshell
