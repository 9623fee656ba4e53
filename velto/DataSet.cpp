/*
 * Removes entries by name and lists the names, both keeping the order of the remaining entries.
 */
#include <velto/DataSet.h>

#include <algorithm>

namespace vlt {

// A name without an entry leaves the set unchanged.
void DataSet::remove(const std::string &name) {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [&](const auto &entry) { return entry.first == name; }),
                 entries_.end());
}

std::vector<std::string> DataSet::keys() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const auto &entry : entries_) names.push_back(entry.first);
  return names;
}

} // namespace vlt
