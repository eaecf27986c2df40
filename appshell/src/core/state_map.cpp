/*
 * Keeps one shared value per type, keyed by type_index and found by a linear search. The first
 * insert of a type wins; later inserts of that type return false and leave it unchanged.
 */
#include <memory>
#include <typeindex>
#include <utility>

#include "appshell/app.h"

namespace appshell {

bool StateMap::insert_erased(std::type_index type, std::shared_ptr<void> value) {
  for (const auto& entry : values_) {
    if (entry.first == type) return false;
  }
  values_.emplace_back(type, std::move(value));
  return true;
}

void* StateMap::get_erased(std::type_index type) const {
  for (const auto& [stored_type, value] : values_) {
    if (stored_type == type) return value.get();
  }
  return nullptr;
}

}  // namespace appshell
