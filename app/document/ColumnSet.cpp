/*
 * Keeps columns in a list and maps each name to its position there, so making a column has to
 * update both or neither.
 */
#include "ColumnSet.h"

AttributeColumn &ColumnSet::column(const std::string &name, AttributeColumn::Kind kind) {
  const auto [it, added] = byName_.try_emplace(name, columns_.size());
  if (added) {
    try {
      columns_.push_back(std::make_unique<AttributeColumn>(name, kind));
    } catch (...) {
      // Otherwise the name would keep a position past the list's end.
      byName_.erase(it);
      throw;
    }
  }
  return *columns_[it->second];
}

const AttributeColumn *ColumnSet::find(const std::string &name) const {
  const auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : columns_[it->second].get();
}
